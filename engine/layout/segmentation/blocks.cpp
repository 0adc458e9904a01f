/*
 * Gathers the horizontal lines of state.outlines into blocks, in place. Each element with
 * characters first becomes a block holding one line, then the list is sorted by top edge, because
 * the reach tests end a scan at the first block that lies too low. Blocks are joined when a reach
 * test calls them partners and no ruled line, separator or frame edge stands between them. The
 * automatic and the fixed path differ in reach test and barrier limits and share the final
 * clean-up.
 */
#include "engine/layout/segmentation/blocks.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

// The union of two blocks, and the union shrunk by min(limit, 3 % of its
// width) left and right and min(limit, 3 % of its height) top and bottom:
// the rectangle the barrier tests look into.
struct BlockUnion {
  std::int64_t width;
  quvel::Rect shrunk;
};

// The returned width is that of the unshrunk union. With limit 40, a union 1000 wide is shrunk by
// 30 on each side and one 2000 wide by 40 instead of 60, so lines that only graze its border do
// not separate.
BlockUnion blockUnion(const Outline& a, const Outline& b, std::int64_t limit) {
  Outline u = a;
  uniteOutlineBox(u, b);
  const std::int64_t dx = std::min<std::int64_t>(limit, std::int64_t(outlineWidth(u)) * 3 / 100);
  const std::int64_t dy = std::min<std::int64_t>(limit, std::int64_t(outlineHeight(u)) * 3 / 100);
  return {outlineWidth(u),
          {static_cast<std::int32_t>(u.x1 + dx), static_cast<std::int32_t>(u.y1 + dy),
           static_cast<std::int32_t>(u.x2 - dx), static_cast<std::int32_t>(u.y2 - dy)}};
}

bool frameEdgeIn(const LayoutState& state, const quvel::Rect& r) {
  return outlineListMeetsRect(state.hFrameLines, r) || outlineListMeetsRect(state.vFrameLines, r);
}

// The barrier rules of one block-building step.
struct BlockBarriers {
  std::int64_t hLineLonger;      // a horizontal ruled line longer than this separates
  std::int64_t vLineTaller;      // a vertical ruled line taller than this separates
  std::int64_t separatorTaller;  // a virtual vertical separator taller than this separates
};

bool barrierBetween(const LayoutState& state, const quvel::Rect& u, const BlockBarriers& rules) {
  // A ruled line whose mark is 1 separates at any length; virtual separators have no such
  // exception.
  const auto longLine = [&](const Outline& l) { return outlineWidth(l) > rules.hLineLonger || l.mark == 1; };
  const auto tallLine = [&](const Outline& l) { return outlineHeight(l) > rules.vLineTaller || l.mark == 1; };
  const auto tallSeparator = [&](const Outline& l) { return outlineHeight(l) > rules.separatorTaller; };
  return hLineCrossesRect(state.hLines, u, longLine) || vLineCrossesRect(state.vLines, u, tallLine) ||
         vLineCrossesRect(state.vVirtualSeps, u, tallSeparator) || frameEdgeIn(state, u);
}

// Whether block b is a partner of block a: kTooHigh passes b over,
// kTooLow ends the visit.
enum class Reach { kPartner, kNot, kTooHigh, kTooLow };

Reach autoReach(const Outline& a, const Outline& b) {
  if (b.y2 < a.y1) return Reach::kTooHigh;
  if (b.y1 > a.y2) return Reach::kTooLow;
  // The depth runs from b's top edge to a's bottom edge. With a at rows 100 to 129 the third is
  // 10: b starting at row 120 gives 10 and goes on to the width test, b starting at 121 gives 9
  // and is refused.
  if (std::int64_t(a.y2) - b.y1 + 1 < outlineHeight(a) / 3) return Reach::kNot;
  return b.x2 >= a.x1 && b.x1 <= a.x2 ? Reach::kPartner : Reach::kNot;
}

struct FixedReach {
  std::int64_t e;
  Reach operator()(const Outline& a, const Outline& b) const {
    // Overlapping blocks give negative distances and pass both tests. With e = 30 and a ending at
    // row 100, b may start at row 130 but not at 131.
    if (std::int64_t(a.y1) - b.y2 > e) return Reach::kTooHigh;
    if (std::int64_t(b.y1) - a.y2 > e) return Reach::kTooLow;
    if (b.x2 < a.x1 || b.x1 > a.x2) return Reach::kNot;
    const bool tall0 = a.kind == kLineClassThick, tall1 = b.kind == kLineClassThick;
    const bool other0 = a.kind == kLineClassNormal || a.kind == kLineClassThin;
    const bool other1 = b.kind == kLineClassNormal || b.kind == kLineClassThin;
    if ((tall0 && other1) || (tall1 && other0)) return Reach::kNot;
    return Reach::kPartner;
  }
};

// Joins into each block every partner without a barrier between them;
// the visit starts again from the first block after each join.
template <class Partner, class Barrier>
int gatherBlocks(LayoutState& state, Partner partner, Barrier barrier) {
  return joinBlockPairs(state.outlines, [&](const Outline& a, const Outline& b) {
    const Reach r = partner(a, b);
    if (r == Reach::kTooLow) return PairRule::kEndScan;
    // kTooHigh and kNot refuse only this pair and the scan goes on. The barrier lists are searched
    // for partners alone.
    return joinIf(r == Reach::kPartner && !barrier(a, b));
  });
}

int finishBlocks(LayoutState& state) {
  sortOutlineTree(state.outlines, 2);
  if (absorbInnerBlocks(state, kHorizontalLine) != kSegmentOk) return kSegmentNoMemory;
  sortOutlineTree(state.outlines, 2);
  return deleteInnerChars(state);
}

}  // namespace

// The characters are handed over, not copied. When the node cannot be had they are hung back on
// the element, so none are lost; elements done before keep their new level.
int addLineLevel(LayoutState& state) {
  for (Outline* e : listNodes(state.outlines)) {
    if (!outlineHasChildren(*e)) continue;
    Outline* chars = e->children;
    e->children = nullptr;
    Outline* line = createOutline(&e->children);
    if (line == nullptr) {
      freeOutlineList(&e->children);
      e->children = chars;
      return kSegmentNoMemory;
    }
    line->x1 = e->x1, line->y1 = e->y1, line->x2 = e->x2, line->y2 = e->y2;
    line->kind = e->kind;
    line->children = chars;
  }
  return kSegmentOk;
}

int makeBlocksAuto(LayoutState& state) {
  if (numberOfOutline(state.outlines) == 0) return kSegmentOk;
  if (addLineLevel(state) != kSegmentOk) return kSegmentNoMemory;
  sortOutlineByY(state.outlines);
  const std::int64_t big = state.lineHeight;
  const auto barrier = [&](const Outline& a, const Outline& b) {
    const BlockUnion u = blockUnion(a, b, big);
    // In a union 500 wide, a horizontal line longer than 50 separates. The vertical limits follow
    // a's height, not the union's.
    const BlockBarriers rules{u.width * 10 / 100, 2 * std::int64_t(outlineHeight(a)), 4 * std::int64_t(outlineHeight(a))};
    return barrierBetween(state, u.shrunk, rules);
  };
  if (gatherBlocks(state, autoReach, barrier) != kSegmentOk) return kSegmentNoMemory;
  return finishBlocks(state);
}

int makeBlocksFixed(LayoutState& state) {
  if (numberOfOutline(state.outlines) == 0) return kSegmentOk;
  if (addLineLevel(state) != kSegmentOk) return kSegmentNoMemory;
  sortOutlineByY(state.outlines);
  std::int64_t e = std::int64_t(state.lineGap) * scaledLayoutThresholds.lineGapPercent / 100;
  if (segmentAreaOf(state).european) e = e * 125 / 100;
  // The lower bound comes last, so a line gap of 0 still leaves a reach of 1.5 mm.
  e = std::max<std::int64_t>(e, static_cast<std::int64_t>(segmentUnitOf(state) * 1.5));
  const std::int64_t third = state.lineHeight / 3;
  const auto barrier = [&](const Outline& a, const Outline& b) {
    const BlockUnion u = blockUnion(a, b, third);
    const BlockBarriers rules{std::max<std::int64_t>(u.width * 50 / 100, 2 * e), 5 * e, 5 * e};
    return barrierBetween(state, u.shrunk, rules);
  };
  if (gatherBlocks(state, FixedReach{e}, barrier) != kSegmentOk) return kSegmentNoMemory;
  return finishBlocks(state);
}
