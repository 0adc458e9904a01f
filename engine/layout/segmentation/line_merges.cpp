#include "engine/layout/segmentation/line_merges.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/direction_settings.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

std::int64_t unionHeight(const Outline& a, const Outline& b) { return rectHeight(unionRect(a, b)); }

// Runs the pair scan over the lines of every block, lines sorted by top
// before and after. A join leaves the other lines in order, so the scan
// of a line's partners stays in top order.
template <class Rule>
int joinLinePairsInBlocks(LayoutState& state, Rule rule) {
  for (Outline* b : listNodes(state.outlines)) {
    if (b->children == nullptr) continue;
    sortOutlineByY(b->children);
    const auto lineRule = [&](const Outline& l, const Outline& m) { return rule(b->children, l, m); };
    if (joinBlockPairs(b->children, lineRule) != kSegmentOk) return kSegmentNoMemory;
    sortOutlineByY(b->children);
  }
  return kSegmentOk;
}

// Another line of the block reaching into the union of l and m pulled in
// by 10 % of its height at the top and bottom.
bool lineInMiddleRows(const Outline* lines, const Outline& l, const Outline& m) {
  const quvel::Rect u = unionRect(l, m);
  const std::int64_t cut = rectHeight(u) * 10 / 100;
  const std::int64_t top = u.y1 + cut, bottom = u.y2 - cut;
  for (const Outline* t : listNodes(lines)) {
    if (t->y1 > bottom) break;
    if (t == &l || t == &m) continue;
    if (t->x2 >= u.x1 && t->x1 <= u.x2 && t->y2 >= top) return true;
  }
  return false;
}

// The larger height of the lines before and after the pair (l, l->next).
std::int64_t neighbourHeight(const Outline* lines, const Outline& l, std::int64_t fallback) {
  const Outline* before = l.prev != lines ? l.prev : nullptr;
  const Outline* after = l.next->next != lines ? l.next->next : nullptr;
  if (before == nullptr && after == nullptr) return fallback;
  std::int64_t a = 0;
  if (before != nullptr) a = outlineHeight(*before);
  if (after != nullptr) a = std::max<std::int64_t>(a, outlineHeight(*after));
  return a;
}

bool thinPair(const LayoutState& state, const Outline* lines, const Outline& l, const Outline& n) {
  const std::int64_t h = state.lineHeight;
  if (unionHeight(l, n) >= 1.3 * neighbourHeight(lines, l, h)) return false;
  if (rectWidth(unionRect(l, n)) < 3 * h) return true;
  const std::int64_t below = std::max(0, n.y2 - l.y2);
  return overlapsHorizontally(l, n) && overlapsVertically(l, n) && outlineHeight(l) > 3.5 * below;
}

// Joins every thin pair of the block, starting again at its first line
// after each join.
int joinThinLinesOfBlock(const LayoutState& state, Outline& block) {
  Outline* lines = block.children;
  if (lines == nullptr) return kSegmentOk;
  for (Outline* l = lines->next; l != lines && l->next != lines;) {
    if (!thinPair(state, lines, *l, *l->next)) {
      l = l->next;
      continue;
    }
    if (joinOutlineInto(*l, l->next) != kSegmentOk) return kSegmentNoMemory;
    l = lines->next;
  }
  return kSegmentOk;
}

}  // namespace

int joinStackedLinesInBlocks(LayoutState& state, const Outline* vLines) {
  if (!segmentAreaOf(state).automatic) return kSegmentOk;
  const double reach = 1.25 * state.lineHeight;
  return joinLinePairsInBlocks(state, [&](const Outline*, const Outline& l, const Outline& m) {
    if (m.y2 - l.y1 > reach) return PairRule::kEndScan;
    if (!overlapsHorizontally(l, m) || unionHeight(l, m) > reach) return PairRule::kPass;
    return joinIf(!vLineCrossesRect(vLines, stackedGapBox(l, m)));
  });
}

int joinSideLinesInBlocks(LayoutState& state, const Outline* hLines) {
  const std::int64_t s = state.lineGap, w = state.charWidth;
  return joinLinePairsInBlocks(state, [&](const Outline* lines, const Outline& l, const Outline& m) {
    if (m.y1 > l.y2 + s) return PairRule::kEndScan;
    if (overlapsHorizontally(l, m) || horizontalGap(l, m) > w) return PairRule::kPass;
    const std::int64_t extent = unionHeight(l, m);
    if (extent > 1.7 * outlineHeight(l) || extent > 1.7 * outlineHeight(m)) return PairRule::kPass;
    if (hLineCrossesRect(hLines, commonHeightGapBox(l, m))) return PairRule::kPass;
    return joinIf(!lineInMiddleRows(lines, l, m));
  });
}

int joinThinLines(LayoutState& state) {
  for (Outline* b : listNodes(state.outlines))
    if (joinThinLinesOfBlock(state, *b) != kSegmentOk) return kSegmentNoMemory;
  sortOutlineByY(state.outlines);
  return kSegmentOk;
}

namespace {

// Whether line e is a piece of one character of line q: no longer along
// than q is thick, no thicker than q, within q's extent across and sharing
// a stretch of it along. A faxed or broken character at a line's first or
// last character leaves such pieces sticking out past the line's end: the
// line join refuses a short piece that lies across inside a line it
// overlaps, and outlineInside misses it.
bool pieceOfLine(const Outline& e, const Outline& q, const LineAxis& axis) {
  const std::int32_t thickness = axis.thickness(q);
  if (axis.length(e) > thickness || axis.thickness(e) > thickness || axis.length(q) <= thickness) return false;
  return axis.acrossStart(e) >= axis.acrossStart(q) && axis.acrossEnd(e) <= axis.acrossEnd(q) &&
         axis.overlapAlong(e, q);
}

// Joins every line of `lines` that is a piece of another line into it.
int absorbPiecesOfLines(Outline* lines, const LineAxis& axis) {
  for (Outline* e = lines->next; e != lines; e = e->next) {
    for (Outline* q : listNodes(lines)) {
      if (q == e || !pieceOfLine(*e, *q, axis)) continue;
      Outline* before = e->prev;
      if (joinOutlineInto(*q, e) != kSegmentOk) return kSegmentNoMemory;
      e = before;
      break;
    }
  }
  return kSegmentOk;
}

}  // namespace

int absorbLinesInsideLines(LayoutState& state, const LineAxis& axis) {
  for (Outline* b : listNodes(state.outlines)) {
    if (b->children == nullptr) continue;
    sortAcrossByLeadingEdge(b->children, axis);
    const int before = numberOfOutline(b->children);
    if (absorbInnerOutline(b->children, axis) != kSegmentOk) return kSegmentNoMemory;
    if (absorbPiecesOfLines(b->children, axis) != kSegmentOk) return kSegmentNoMemory;
    if (numberOfOutline(b->children) == before) continue;
    for (Outline* l : listNodes(b->children))
      if (l->children != nullptr) sortAlong(l->children, axis);
  }
  return kSegmentOk;
}
