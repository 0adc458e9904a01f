#include "engine/layout/regions/outline_cleanup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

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


// The boxes of a list filed by the cells of a coarse grid that they cover,
// so that the boxes that may hold a given box are found without a walk of
// the whole list: a box holding another holds its top-left corner, so it
// covers that corner's cell. Boxes over many cells are kept apart and
// tested for every question.
class BoxCells {
 public:
  // False when memory runs out or the boxes spread too far for a grid.
  bool file(const Outline* list) {
    try {
      for (const Outline* o = list->next; o != list; o = o->next) boxes_.push_back(outlineRect(*o));
      if (boxes_.empty()) return true;
      left_ = top_ = INT32_MAX;
      std::int32_t right = INT32_MIN, bottom = INT32_MIN;
      for (const quvel::Rect& b : boxes_) {
        left_ = std::min(left_, b.x1), top_ = std::min(top_, b.y1);
        right = std::max(right, b.x2), bottom = std::max(bottom, b.y2);
      }
      columns_ = cellOf(right, left_) + 1;
      rows_ = cellOf(bottom, top_) + 1;
      if (std::int64_t{columns_} * rows_ > kMostGridCells) return false;
      // Each cell's boxes as one run of firsts_ (by counts, then places).
      firsts_.assign(std::size_t(columns_) * std::size_t(rows_) + 1, 0);
      forEachCell([&](std::size_t cell, std::uint32_t) { ++firsts_[cell + 1]; });
      for (std::size_t k = 1; k < firsts_.size(); ++k) firsts_[k] += firsts_[k - 1];
      filed_.resize(firsts_.back());
      std::vector<std::uint32_t> next(firsts_.begin(), firsts_.end() - 1);
      forEachCell([&](std::size_t cell, std::uint32_t box) { filed_[next[cell]++] = box; });
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Whether a filed box holds `inner` (outlineInside).
  bool holds(const Outline& inner) const {
    auto holdsInner = [&](std::uint32_t box) {
      const quvel::Rect& b = boxes_[box];
      return inner.x1 >= b.x1 && inner.y1 >= b.y1 && inner.x2 <= b.x2 && inner.y2 <= b.y2;
    };
    if (std::any_of(large_.begin(), large_.end(), holdsInner)) return true;
    if (boxes_.empty() || inner.x1 < left_ || inner.y1 < top_) return false;
    const std::int32_t column = cellOf(inner.x1, left_), row = cellOf(inner.y1, top_);
    if (column >= columns_ || row >= rows_) return false;
    const std::size_t cell = std::size_t(row) * std::size_t(columns_) + std::size_t(column);
    return std::any_of(filed_.begin() + firsts_[cell], filed_.begin() + firsts_[cell + 1], holdsInner);
  }

 private:
  // Cells of 64 pixels; a box over more than 64 cells is kept apart.
  static constexpr std::int32_t kCellShift = 6;
  static constexpr std::int64_t kMostCells = 64;
  // A grid past this many cells (boxes spread over a page of some 64,000
  // pixels a side) is not made.
  static constexpr std::int64_t kMostGridCells = std::int64_t{1} << 20;

  static std::int32_t cellOf(std::int32_t at, std::int32_t origin) {
    return static_cast<std::int32_t>((std::int64_t{at} - origin) >> kCellShift);
  }

  // Calls visit(cell, box) for every cell of every box not kept apart, and
  // keeps apart the boxes over too many cells (on the first walk).
  template <class Visit>
  void forEachCell(Visit visit) {
    const bool first = !walked_;
    walked_ = true;
    for (std::uint32_t box = 0; box < boxes_.size(); ++box) {
      const quvel::Rect& b = boxes_[box];
      const std::int32_t c1 = cellOf(b.x1, left_), c2 = cellOf(b.x2, left_);
      const std::int32_t r1 = cellOf(b.y1, top_), r2 = cellOf(b.y2, top_);
      if (std::int64_t{c2 - c1 + 1} * (r2 - r1 + 1) > kMostCells) {
        if (first) large_.push_back(box);
        continue;
      }
      for (std::int32_t r = r1; r <= r2; ++r)
        for (std::int32_t c = c1; c <= c2; ++c) visit(std::size_t(r) * std::size_t(columns_) + std::size_t(c), box);
    }
  }

  std::vector<quvel::Rect> boxes_;
  std::vector<std::uint32_t> large_;   // boxes over more than kMostCells cells
  std::vector<std::uint32_t> firsts_;  // cell k's boxes: filed_[firsts_[k] .. firsts_[k + 1])
  std::vector<std::uint32_t> filed_;
  std::int32_t left_ = 0, top_ = 0, columns_ = 0, rows_ = 0;
  bool walked_ = false;
};

void absorbSmallOutlinePass(LayoutState& state) {
  Outline* tiny = state.tinyOutlines;
  Outline* outlines = state.outlines;
  if (tiny == nullptr || outlines == nullptr) return;
  BoxCells cells;
  if (cells.file(outlines)) {
    for (Outline* t = tiny->next; t != tiny; t = t->next)
      if (cells.holds(*t)) t = freeOutlineBp(t);
    return;
  }
  // Without the memory for the cells, every box is asked.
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
