/*
 * Pairs the allocation of contour records with their release and frees run groups, which go
 * through std::free instead, so the two kinds must not swap release functions.
 */
#include "engine/core/components.h"

#include <cstdlib>

#include "records/record_lists.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;

Contour* allocContour() { return allocRecord<Contour>(); }

void freeContour(Contour* contour) {
  if (contour == nullptr) return;
  // The points go first because the node holds the pointer to their list.
  listFreeAll(&contour->points, freeContourPoint);
  freeRecord(contour);
}

ContourPoint* allocContourPoint() { return allocRecord<ContourPoint>(); }

void freeContourPoint(ContourPoint* point) { freeRecord(point); }

// Run groups and their runs live on the process heap; a group's runs are
// one block.

RunGroup* freeRunGroupBp(RunGroup* group) {
  if (group == nullptr) return nullptr;
  RunGroup* prev = group->prev;
  listUnlink(group);
  std::free(group->runs);
  std::free(group);
  return prev;
}

void freeRunGroupList(RunGroup** list) {
  if (list == nullptr || *list == nullptr) return;
  // Each pass unlinks the first group, so the loop ends once the sentinel links to itself.
  RunGroup* sentinel = *list;
  while (sentinel->next != sentinel) freeRunGroupBp(sentinel->next);
  std::free(sentinel);
  *list = nullptr;
}
