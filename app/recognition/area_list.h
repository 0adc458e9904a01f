#pragma once
// Walking an area list (a circular list of Fld nodes behind a sentinel).

#include "platform/base/rect.h"
#include "records/records.h"

namespace quvel::app {

// Calls visit(area, 1-based position) for each area in order until it
// returns false. A null list has no areas.
template <typename F>
void forEachArea(Fld* head, F&& visit) {
  if (head == nullptr) return;
  int position = 1;
  for (Fld* p = head->next; p != head; p = p->next, ++position) {
    if (!visit(p, position)) return;
  }
}

inline Rect areaRect(const Fld& area) { return Rect{area.x1, area.y1, area.x2, area.y2}; }

}  // namespace quvel::app
