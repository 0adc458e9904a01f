/*
 * Joins text blocks that were cut apart, working in place on state.outlines. A pass hands
 * joinBlockPairs a rule that looks at one pair and answers pass, join or, in joinSmallBlocks, end
 * of scan; the rules only read boxes and barriers, and the joining itself is left to
 * joinBlockPairs. Passes that depend on top order sort the list first, and passes that refit boxes
 * do so after the joins, before anything reads those boxes again. The passes share nothing but the
 * LayoutState.
 */
#include "engine/layout/segmentation/block_merges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

// Frame edges are kept apart from s.hLines and s.vLines, so a rule that tests ruled lines still
// has to ask this as well.
bool frameEdgeCrosses(const LayoutState& s, const quvel::Rect& r) {
  return frameEdgeCrossesRect(s.hFrameLines, s.vFrameLines, r);
}

// Another block than a and b, or a table region, meets `r`.
bool blockOrTableIn(const LayoutState& s, const quvel::Rect& r, const Outline& a, const Outline& b) {
  // a and b are left out of the block search, as a box around both would meet them at once. Tables
  // have no such exception: one that meets `r` bars the join even where it lies under a or b.
  return existOtherOutlineInRect(s.outlines, r, &a, &b) != 0 || outlineListMeetsRect(s.tables, r);
}

// Compares heights only; `inner` may stick out left or right. A block at 110..140 is within one at
// 100..150.
bool within(const Outline& inner, const Outline& outer) {
  return inner.y1 >= outer.y1 && inner.y2 <= outer.y2;
}

void sortLines(Outline& block) { sortOutlineByY(block.children); }

bool shortPair(const LayoutState& s, const Outline& a, const Outline& b) {
  if (!similarShortBlocks(kHorizontalLine, a, b)) return false;
  const quvel::Rect box = commonHeightGapBox(a, b);
  if (vLineCrossesRect(s.vLines, box) || frameEdgeCrosses(s, box) || blockOrTableIn(s, box, a, b)) return false;
  // With a pitch of 34 the limit is 78.2, so a box 78 wide passes and one 79 wide does not.
  return rectWidth(box) < 2.3 * charPitchOf(s);
}

// joinSideBlocks: b is a side piece of a.
bool sidePiece(const LayoutState& s, const Outline& a, const Outline& b) {
  // The test is not symmetric: a is the main block and b the piece. For a 300 wide and 100 tall, a
  // piece 70 wide and 60 tall needs more than 42 of common height, and its width passes both
  // limits (70 < 130 and 140 < 300).
  return verticalOverlapOf(a, b) > 0.7 * outlineHeight(b) && horizontalGap(a, b) < 2.3 * charPitchOf(s) &&
         numberOfOutline(b.children) <= 2 && outlineWidth(b) < 1.3 * outlineHeight(a) &&
         2 * std::int64_t(outlineWidth(b)) < outlineWidth(a);
}

bool xSeparatorInside(const LayoutState& s, const quvel::Rect& u) {
  // Both comparisons are strict, so a separator that touches or passes an edge of `u` does not
  // count as inside.
  for (std::int32_t i = 0; i < s.xSepCount; ++i)
    if (s.xSeps[i].x1 > u.x1 && s.xSeps[i].x2 < u.x2) return true;
  return false;
}

// Only b is tried as the side piece of a. Any other pair falls under the stricter width, separator
// and gap limits below.
bool sideBlocksJoin(const LayoutState& s, const Outline& a, const Outline& b) {
  if (!overlapsVertically(a, b)) return false;
  const quvel::Rect u = unionRect(a, b);
  const quvel::Rect box = commonHeightGapBox(a, b);
  if (!sidePiece(s, a, b)) {
    if (rectWidth(u) * 3 > rectWidth(s.textRect) || xSeparatorInside(s, u)) return false;
    if (rectWidth(box) > 2.3 * charPitchOf(s)) return false;
  }
  if (vLineCrossesRect(s.vLines, box) || vLineCrossesRect(s.vVirtualSeps, box) || frameEdgeCrosses(s, box))
    return false;
  // Tests the whole union, not just the gap, because the joined box would also cover a block lying
  // above or below the gap.
  return !blockOrTableIn(s, u, a, b);
}

// The x positions of the x-separators, left to right.
std::vector<std::int32_t> xSeparatorPositions(const LayoutState& s) {
  // Sorted in a copy, since the state is const here and sameColumn needs neighbouring entries to
  // be neighbouring separators.
  std::vector<std::int32_t> xs;
  for (std::int32_t i = 0; i < s.xSepCount; ++i) xs.push_back(s.xSeps[i].x1);
  std::sort(xs.begin(), xs.end());
  return xs;
}

bool sameColumn(const std::vector<std::int32_t>& xs, const Outline& a, const Outline& b) {
  const std::int32_t left = std::min(a.x1, b.x1), right = std::max(a.x2, b.x2);
  // Written as i + 1 < size so that an empty list does not wrap around. With positions 100, 500
  // and 900, a pair spanning 520..880 shares a column and one spanning 480..880 does not; a pair
  // left of 100 or right of 900 is in no column.
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    if (xs[i] < left && xs[i + 1] > right) return true;
  return false;
}

}  // namespace

int joinBlocksSideways(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (area.european || state.outlines == nullptr) return kSegmentOk;
  // Integer arithmetic: a pitch of 40 at 150 percent gives 60, and 72 in an automatic area.
  std::int64_t reach = std::int64_t(charPitchOf(state)) * scaledLayoutThresholds.bandPitchPercent / 100;
  if (area.automatic) reach = reach * 120 / 100;
  sortOutlineByY(state.outlines);
  const auto rule = [&](const Outline& a, const Outline& b) {
    if (!overlapsVertically(a, b) || horizontalGap(a, b) >= reach) return PairRule::kPass;
    const quvel::Rect u = unionRect(a, b);
    // Takes the full height of the union rather than the common height, so a line beside only one
    // of the two blocks also bars the join.
    const quvel::Rect box = facingGapBox(a, b, u.y1, u.y2);
    if (vLineCrossesRect(state.vLines, box) || frameEdgeCrosses(state, box)) return PairRule::kPass;
    // When b stays within a's height the join makes a no taller, and the search for a third block
    // is skipped.
    if (!within(b, a)) {
      const std::int64_t cut = rectWidth(u) * 10 / 100;
      const quvel::Rect narrowed{static_cast<std::int32_t>(u.x1 + cut), u.y1, static_cast<std::int32_t>(u.x2 - cut),
                                 u.y2};
      if (blockOrTableIn(state, narrowed, a, b)) return PairRule::kPass;
    }
    return PairRule::kJoin;
  };
  return joinBlockPairs(state.outlines, rule, sortLines);
}

int joinSmallBlocks(LayoutState& state) {
  if (segmentAreaOf(state).automatic || state.outlines == nullptr) return kSegmentOk;
  sortOutlineByY(state.outlines);
  const std::int64_t small = 3 * std::int64_t(state.charWidth);
  const double reach = 2.3 * charPitchOf(state);
  const auto rule = [&](const Outline& a, const Outline& b) {
    // Holds only because the list was sorted by top: once b starts below a's bottom, the blocks
    // after it do too.
    if (b.y1 > a.y2) return PairRule::kEndScan;
    if (outlineWidth(b) > small || outlineHeight(b) > small) return PairRule::kPass;
    if (!overlapsVertically(a, b) || horizontalGap(a, b) > reach) return PairRule::kPass;
    const quvel::Rect u = unionRect(a, b);
    // The barriers are tested against the union, so a line running through either block bars the
    // join as well as one in the gap.
    if (vLineCrossesRect(state.vLines, u) || frameEdgeCrosses(state, u) || hLineCrossesRect(state.hVirtualSeps, u) ||
        vLineCrossesRect(state.vVirtualSeps, u) || outlineListMeetsRect(state.pictures, u))
      return PairRule::kPass;
    if (!within(b, a) && thirdBlockSticksOut(state.outlines, u, a, b, state.charWidth)) return PairRule::kPass;
    return PairRule::kJoin;
  };
  if (joinBlockPairs(state.outlines, rule, sortLines) != kSegmentOk) return kSegmentNoMemory;
  sortOutlineByY(state.outlines);
  return kSegmentOk;
}

int joinShortBlocks(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic || area.european || state.outlines == nullptr) return kSegmentOk;
  // Broken lines are joined first, as their fragments would count as extra lines when shortPair
  // looks for short blocks.
  if (joinLinesInBlocks(state, nullptr, nullptr, nullptr) != kSegmentOk) return kSegmentNoMemory;
  const auto rule = [&](const Outline& a, const Outline& b) { return joinIf(shortPair(state, a, b)); };
  if (joinBlockPairs(state.outlines, rule) != kSegmentOk) return kSegmentNoMemory;
  // Boxes are refitted before the sort, which reads their tops.
  fitBlocks(state.outlines);
  sortOutlineByY(state.outlines);
  return kSegmentOk;
}

int joinSideBlocks(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic || area.european || state.outlines == nullptr) return kSegmentOk;
  // relink returns nothing to joinBlockPairs, so a failure inside it is kept here and checked
  // after the scan.
  bool failed = false;
  const auto rule = [&](const Outline& a, const Outline& b) { return joinIf(sideBlocksJoin(state, a, b)); };
  const auto relink = [&](Outline& a) {
    sortLines(a);
    if (joinLinesInBlock(state, a, state.vLines, state.vVirtualSeps, nullptr) != kSegmentOk) failed = true;
  };
  if (joinBlockPairs(state.outlines, rule, relink) != kSegmentOk || failed) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int joinBlocksInColumns(LayoutState& state) {
  // Fewer than two separators enclose no column, so sameColumn could not hold for any pair.
  if (state.xSepCount < 2 || state.outlines == nullptr) return kSegmentOk;
  const SegmentArea area = segmentAreaOf(state);
  const bool separatorsBar = !area.automatic || area.findColumns;
  const std::vector<std::int32_t> xs = xSeparatorPositions(state);
  const double reach = 8 * segmentUnitOf(state);
  const auto rule = [&](const Outline& a, const Outline& b) {
    if (!outlineHasChildren(a) || !outlineHasChildren(b) || !overlapsVertically(a, b)) return PairRule::kPass;
    if (!sameColumn(xs, a, b) || horizontalGap(a, b) > reach) return PairRule::kPass;
    const quvel::Rect box = commonHeightGapBox(a, b);
    if (vLineCrossesRect(state.vLines, box) || frameEdgeCrosses(state, box)) return PairRule::kPass;
    if (separatorsBar && vLineCrossesRect(state.vVirtualSeps, box)) return PairRule::kPass;
    return joinIf(!blockOrTableIn(state, unionRect(a, b), a, b));
  };
  if (joinBlockPairs(state.outlines, rule) != kSegmentOk) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int joinVerticalNeighbourBlocks(LayoutState& state) {
  if (segmentAreaOf(state).automatic || state.outlines == nullptr) return kSegmentOk;
  const auto rule = [&](const Outline& a, const Outline& b) {
    if (verticalGap(a, b) > state.charHeight || !overlapsHorizontally(a, b)) return PairRule::kPass;
    const quvel::Rect u = unionRect(a, b);
    // Horizontal virtual separators are not consulted here, unlike in joinSmallBlocks.
    return joinIf(!vLineCrossesRect(state.vLines, u) && !hLineCrossesRect(state.hLines, u) &&
                  !vLineCrossesRect(state.vVirtualSeps, u) && !frameEdgeCrosses(state, u));
  };
  if (joinBlockPairs(state.outlines, rule) != kSegmentOk) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  // Joined blocks have grown and may now overlap others, so the overlap pass comes last, on
  // refitted boxes.
  return mergeOverlappedBlocks(state);
}

int mergeOverlappedBlocks(LayoutState& state) {
  // The first block's area as it was when its scan started.
  const Outline* scanned = nullptr;
  std::int64_t firstArea = 0;
  const auto rule = [&](const Outline& a, const Outline& b) {
    // A new first block is recognised by its address, and its area is then held for the whole
    // scan. Otherwise each join would raise the limit for the next one and a block could grow step
    // by step. With a first area of 1000 and a second of 300, a union of 1100 joins and 1101 does
    // not.
    if (&a != scanned) scanned = &a, firstArea = outlineArea(a);
    if (!outlinesOverlap(a, b)) return PairRule::kPass;
    return joinIf(rectArea(unionRect(a, b)) * 10 <= std::max(outlineArea(b), firstArea) * 11);
  };
  return joinBlockPairs(state.outlines, rule);
}
