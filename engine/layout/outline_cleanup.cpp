#include "engine/layout/outline_cleanup.h"

#include <algorithm>

#include "engine/records/outline_lists.h"

namespace {

bool spansFit(const Outline& n, const Outline& m, std::int32_t minSpan, std::int32_t maxSpan) {
  const std::int32_t s1 = n.x2 - m.x1 + 1;
  const std::int32_t s2 = m.x2 - n.x1 + 1;
  return s1 >= minSpan && s2 >= minSpan && std::max(s1, s2) <= maxSpan;
}

// Horizontal overlap and M reaching down to N's top; the fourth side is
// the caller's (its scan bound, or tested explicitly).
bool overlapsAcross(const Outline& n, const Outline& m) { return n.x1 <= m.x2 && m.x1 <= n.x2 && n.y1 <= m.y2; }

// N takes M's box into its own and M's mark 1; M is freed.
void absorb(Outline& n, Outline* m) {
  n.x1 = std::min(n.x1, m->x1);
  n.y1 = std::min(n.y1, m->y1);
  n.x2 = std::max(n.x2, m->x2);
  n.y2 = std::max(n.y2, m->y2);
  if (m->mark == 1) n.mark = 1;
  freeOutlineBp(m);
}

}  // namespace

int mergeOverlappedOutline(Outline* list, std::int32_t yReach, std::int32_t minSpan, std::int32_t maxSpan) {
  if (list == nullptr || list->next == list) return 0;
  // The forward scan stops at the first node starting below N: it relies on
  // the top-edge order.
  sortOutlineByY(list);
  for (Outline* n = list->next; n != list; n = n->next) {
    for (Outline* m = n->next; m != list && m->y1 <= n->y2;) {
      if (overlapsAcross(*n, *m) && spansFit(*n, *m, minSpan, maxSpan)) {
        absorb(*n, m);
        m = n->next;
      } else {
        m = m->next;
      }
    }
    for (Outline* m = n->prev; m != list && n->y1 - m->y2 <= yReach;) {
      if (overlapsAcross(*n, *m) && m->y1 <= n->y2 && spansFit(*n, *m, minSpan, maxSpan)) {
        absorb(*n, m);
        m = n->prev;
      } else {
        m = m->prev;
      }
    }
  }
  sortOutlineByY(list);
  return numberOfOutline(list);
}

namespace {

bool inside(const Outline& inner, const Outline& outer) {
  return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

void absorbSmallOutlinePass(LayoutState& state) {
  Outline* tiny = state.tinyOutlines;
  Outline* outlines = state.outlines;
  if (tiny == nullptr || outlines == nullptr) return;
  for (Outline* t = tiny->next; t != tiny; t = t->next) {
    for (const Outline* o = outlines->next; o != outlines; o = o->next) {
      if (inside(*t, *o)) {
        t = freeOutlineBp(t);
        break;
      }
    }
  }
}

}  // namespace

void absorbSmallOutline(LayoutState& state) {
  absorbSmallOutlinePass(state);
  if (numberOfOutline(state.outlines) == 0) return;
  for (;;) {
    const int before = numberOfOutline(state.outlines);
    absorbSmallOutlinePass(state);
    if (numberOfOutline(state.outlines) == before) return;
  }
}
