#include "engine/layout/regions/outline_cleanup.h"

#include <algorithm>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/outline_lists.h"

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


void absorbSmallOutlinePass(LayoutState& state) {
  Outline* tiny = state.tinyOutlines;
  Outline* outlines = state.outlines;
  if (tiny == nullptr || outlines == nullptr) return;
  for (Outline* t = tiny->next; t != tiny; t = t->next) {
    for (const Outline* o = outlines->next; o != outlines; o = o->next) {
      if (outlineInside(*t, *o)) {
        t = freeOutlineBp(t);
        break;
      }
    }
  }
}

}  // namespace

void absorbSmallOutline(LayoutState& state) {
  // One pass does what the repeated passes would: a pass deletes only from
  // state.tinyOutlines and leaves state.outlines as it was, so the number
  // of its components never changes, and the repeat would test each tiny
  // component the first pass kept against the same boxes again (the pass
  // goes on from a deleted node's predecessor, so it passes over none).
  absorbSmallOutlinePass(state);
}

namespace {

bool overlaps(const Outline& o, const quvel::Rect& r) {
  return o.x2 >= r.x1 && o.x1 <= r.x2 && o.y2 >= r.y1 && o.y1 <= r.y2;
}

void deleteOverlapping(Outline* list, const quvel::Rect& r) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next)
    if (overlaps(*o, r)) o = freeOutlineBp(o);
}

void deleteOutside(Outline* list, const quvel::Rect& r) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next)
    if (o->x2 < r.x1 || o->x1 > r.x2 || o->y2 < r.y1 || o->y1 > r.y2) o = freeOutlineBp(o);
}

// The number of later components of the frame's counting size inside F,
// counted until the first component starting below F (the list is in
// top-edge order: none after it lies inside F).
std::int32_t countInsideFrame(const Outline* list, const Outline& f, std::int32_t cw, std::int32_t ch) {
  std::int32_t count = 0;
  for (const Outline* b = f.next; b != list; b = b->next) {
    if (b->y1 > f.y2) break;  // none from here on lies inside F
    if (outlineWidth(*b) < cw * 20 / 100 && outlineHeight(*b) < ch * 20 / 100) continue;
    if (outlineInside(*b, f)) ++count;
  }
  return count;
}

}  // namespace

int deleteInnerSmallOutline(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) <= 1) return 0;
  sortOutlineByY(list);
  const std::int32_t cw = state.charWidth, ch = state.charHeight;
  for (Outline* a = list->next; a != list; a = a->next) {
    if (outlineWidth(*a) > 3 * cw || outlineHeight(*a) > 3 * ch) continue;
    // In top-edge order no component from the first one starting below A
    // on lies inside A, whatever its size: the walk ends there.
    for (Outline* b = a->next; b != list; b = b->next) {
      if (b->y1 > a->y2) break;
      if (outlineWidth(*b) > cw * 70 / 100 || outlineHeight(*b) > ch * 70 / 100) continue;
      if (outlineInside(*b, *a)) b = freeOutlineBp(b);
    }
  }
  return numberOfOutline(list);
}

int deleteFrameOutline(LayoutState& state) {
  Outline* list = state.outlines;
  const std::int32_t cw = state.charWidth, ch = state.charHeight;
  if (numberOfOutline(list) == 0 || cw == 0 || ch == 0) return 0;
  sortOutlineByY(list);
  for (Outline* f = list->next; f != list; f = f->next) {
    const std::int32_t w = outlineWidth(*f), h = outlineHeight(*f);
    if (w < 3 * cw && h < 3 * ch) continue;
    std::int32_t limit = std::max(w / cw, h / ch) * 30 / 100;
    if (limit <= 4) limit = 5;
    if (countInsideFrame(list, *f, cw, ch) > limit) f = freeOutlineBp(f);
  }
  return numberOfOutline(list);
}

int deleteOutlineOnOwnRecgs(LayoutState& state) {
  const Recg* boxes = state.ownRecgs;
  if (boxes == nullptr) return 1;
  const std::int32_t dx = state.areaRect.x1, dy = state.areaRect.y1;
  for (const Recg* r = boxes->next; r != boxes; r = r->next)
    deleteOverlapping(state.outlines, quvel::Rect{r->x1 + dx, r->y1 + dy, r->x2 + dx, r->y2 + dy});
  return 1;
}

int deleteOutlineOutsideArea(LayoutState& state) {
  deleteOutside(state.outlines, state.areaRect);
  deleteOutside(state.tinyOutlines, state.areaRect);
  return 1;
}

void joinCharacterPieces(LayoutState& state) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  mergeOverlappedOutline(state.outlines, state.vGap, t.mergeMinSize, t.mergeMaxSize);
  absorbSmallOutline(state);
}

void tidyClassifiedOutlines(LayoutState& state, bool joinPieces) {
  deleteInnerSmallOutline(state);
  if (joinPieces) joinCharacterPieces(state);
  deleteFrameOutline(state);
}
