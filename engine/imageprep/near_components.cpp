/*
 * Sorts a circular list with a sentinel head by top edge, then lets each node in turn swallow its
 * near neighbours, first those below, then those above. The growing node itself stays in the list,
 * so the outer walk can step on from it.
 */
#include "engine/imageprep/near_components.h"

#include "records/box_corners.h"
#include "records/outline_lists.h"

namespace {

// Edges are inclusive: x2 = 10 and x1 = 11 stay apart with b = 0 but meet with b = 1.
bool overlaps(const Outline& n, const Outline& q, std::int32_t b) {
  return n.x1 - b <= q.x2 && q.x1 <= n.x2 + b && n.y1 - b <= q.y2 && q.y1 <= n.y2 + b;
}

void absorb(Outline& n, Outline* q) {
  dorvane::uniteCorners(n, *q);
  freeOutlineBp(q);
}

void mergeForward(Outline* list, Outline& n, std::int32_t reach, std::int32_t b) {
  for (Outline* q = n.next; q != list;) {
    if (q->y1 - n.y2 > reach) return;
    if (overlaps(n, *q, b)) {
      absorb(n, q);
      q = n.next;
    } else {
      q = q->next;
    }
  }
}

void mergeBackward(Outline* list, Outline& n, std::int32_t reach, std::int32_t b) {
  for (Outline* r = n.prev; r != list;) {
    if (n.y1 - r->y2 > reach) return;
    if (overlaps(n, *r, b)) {
      absorb(n, r);
      r = n.prev;
    } else {
      r = r->prev;
    }
  }
}

}  // namespace

int mergeNearComponents(Outline* list, std::int32_t reach, std::int32_t tolerance) {
  if (list == nullptr) return kComponentOk;
  sortOutlineByY(list);
  for (Outline* n = list->next; n != list; n = n->next) {
    mergeForward(list, *n, reach, tolerance);
    mergeBackward(list, *n, reach, tolerance);
  }
  return kComponentOk;
}
