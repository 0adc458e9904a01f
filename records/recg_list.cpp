/*
 * Creates, frees, copies, moves and sorts lists of Recg boxes, mostly by giving the shared list
 * templates the set-up and free functions for this type. What it adds is the care of alternatives,
 * which hang from a box outside the list and are linked in a way that depends on segKind. Freeing
 * a whole list releases them first, while freeing a single box leaves them alone, and copies start
 * without any.
 */
#include "records/recg_list.h"

#include "records/record_lists.h"

using namespace dorvane;

namespace {

void initRecgSentinel(Recg* sentinel) {
  sentinel->x1 = sentinel->y1 = sentinel->x2 = sentinel->y2 = -1;
  sentinel->segKind = kSegPlain;
}

void initRecgNode(Recg* box) { box->segKind = kSegPlain; }

// Frees the alternatives hanging from a box of the list `sentinel`.
void freeRecgAlternatives(Recg* sentinel, Recg* box) {
  if (box->alternatives == nullptr) return;
  // Plain and chain boxes link their alternatives through the alternatives pointers, ring boxes
  // through next back to the box itself, so each needs its own walk.
  if (box->segKind == kSegPlain || box->segKind == kSegChain) {
    freeRecgDp(sentinel, box->alternatives);
    // freeRecgDp does not know the owner, so the pointer is cleared here; freeRecgF does that
    // itself.
    box->alternatives = nullptr;
  } else if (box->segKind == kSegRing) {
    freeRecgF(box->alternatives, box);
  }
}

}  // namespace

Recg* allocRecg() { return allocRecord<Recg>(); }

void freeRecg(Recg* box) { freeRecord(box); }

Recg* createRecg(Recg** list) {
  if (list == nullptr) return nullptr;
  return listAppendNew(list, initRecgSentinel, initRecgNode);
}

int numberOfRecgs(const Recg* list) { return listCount(list); }

Recg* freeRecgBp(Recg* box) { return listFreeNode(box, freeRecg); }

void freeRecgDp(Recg* stop, Recg* first) {
  for (Recg* p = first; p != nullptr && p != stop;) {
    // The link has to be read before the box that holds it is freed.
    Recg* next = p->alternatives;
    freeRecg(p);
    p = next;
  }
}

void freeRecgF(Recg* first, Recg* owner) {
  if (first == nullptr) return;
  // A ring that does not come back to its owner ends at null.
  for (Recg* p = first; p != nullptr && p != owner;) {
    Recg* next = p->next;
    freeRecg(p);
    p = next;
  }
  if (owner != nullptr) owner->alternatives = nullptr;
}

void freeRecgList(Recg** list) {
  if (list == nullptr || *list == nullptr) return;
  Recg* sentinel = *list;
  // This must come before listFreeAll, which frees boxes with freeRecg and would lose the only
  // pointers to their alternatives.
  for (Recg* box : listNodes(sentinel)) freeRecgAlternatives(sentinel, box);
  listFreeAll(list, freeRecg);
}

int addRecgList(Recg** source, Recg** target) {
  if (target == nullptr) return kRecordBadArgument;
  return listMoveInto(source, target, initRecgSentinel, freeRecg);
}

int appendRecgCopy(const Recg* box, Recg** list) {
  // The box is tested first, so a null box gives kRecordOk even with a null list.
  if (box == nullptr) return kRecordOk;
  if (list == nullptr) return kRecordBadArgument;
  Recg* copy = createRecg(list);
  if (copy == nullptr) return kRecordNoMemory;
  copyRecordData(copy, *box);
  // If two boxes shared alternatives, freeing both lists would free them twice.
  copy->alternatives = nullptr;
  return kRecordOk;
}

int copyRecgList(const Recg* source, Recg** target) {
  if (target == nullptr) return kRecordBadArgument;
  *target = nullptr;
  return listAppendCopies(source, target, appendRecgCopy);
}

int copyRecgListInto(const Recg* source, Recg** target) {
  if (target == nullptr) return kRecordBadArgument;
  // The source must not be the list in *target, because it is freed before copying starts.
  freeRecgList(target);
  return copyRecgList(source, target);
}

Recg* sortRecgByX(Recg* list) {
  return listStableSort(list, [](const Recg* a, const Recg* b) { return a->x1 < b->x1; });
}

Recg* sortRecgByY(Recg* list) {
  return listStableSort(list, [](const Recg* a, const Recg* b) { return a->y1 < b->y1; });
}
