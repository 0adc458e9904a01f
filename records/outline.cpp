/*
 * Creates, counts and frees component records, where freeing a node also frees its whole tree of
 * children through freeOutlineList.
 */
#include "records/outline.h"

#include "records/record_lists.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;

namespace {

// Zeroed memory would read as kind 0, so createOutline runs this on the sentinel and on each new
// node; allocOutline alone does not.
void initOutline(Outline* node) { node->kind = kOutlineUnclassified; }

}  // namespace

Outline* allocOutline() { return allocRecord<Outline>(); }

void freeOutline(Outline* node) {
  if (node == nullptr) return;
  if (node->attachment != nullptr) FREE(node->attachment, kOutlineAttachmentBytes);
  freeOutlineList(&node->children);
  freeRecord(node);
}

Outline* createOutline(Outline** list) {
  if (list == nullptr) return nullptr;
  return listAppendNew(list, initOutline, initOutline);
}

Outline* freeOutlineBp(Outline* node) { return listFreeNode(node, freeOutline); }

void freeOutlineList(Outline** list) { listFreeAll(list, freeOutline); }

int numberOfOutline(const Outline* list) { return listCount(list); }
