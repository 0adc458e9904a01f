#include "engine/core/components.h"

#include <cstdlib>

#include "engine/core/record_lists.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;

namespace {

void initOutline(Outline* node) { node->kind = kOutlineUnclassified; }

}  // namespace

Outline* allocOutline() { return allocRecord<Outline>(); }

void freeOutline(Outline* node) {
  if (node == nullptr) return;
  if (node->attachment != nullptr) FREE(node->attachment, kOutlineAttachmentBytes);
  freeOutlineList(&node->children);
  freeRecord(node);
}

Contour* allocContour() { return allocRecord<Contour>(); }

void freeContour(Contour* contour) {
  if (contour == nullptr) return;
  listFreeAll(&contour->points, freeContourPoint);
  freeRecord(contour);
}

ContourPoint* allocContourPoint() { return allocRecord<ContourPoint>(); }

void freeContourPoint(ContourPoint* point) { freeRecord(point); }

Outline* createOutline(Outline** list) {
  if (list == nullptr) return nullptr;
  return listAppendNew(list, initOutline, initOutline);
}

Outline* freeOutlineBp(Outline* node) { return listFreeNode(node, freeOutline); }

void freeOutlineList(Outline** list) { listFreeAll(list, freeOutline); }

int numberOfOutline(const Outline* list) { return listCount(list); }

// Run groups and their runs live on the process heap.

RunGroup* freeRunGroupBp(RunGroup* group) {
  if (group == nullptr) return nullptr;
  RunGroup* prev = group->prev;
  listUnlink(group);
  for (RowRun* run = group->runs; run != nullptr;) {
    RowRun* next = run->next;
    std::free(run);
    run = next;
  }
  std::free(group);
  return prev;
}

void freeRunGroupList(RunGroup** list) {
  if (list == nullptr || *list == nullptr) return;
  RunGroup* sentinel = *list;
  while (sentinel->next != sentinel) freeRunGroupBp(sentinel->next);
  std::free(sentinel);
  *list = nullptr;
}
