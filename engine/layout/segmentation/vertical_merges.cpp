/*
 * Merges the blocks of vertical writing in state.outlines and removes blocks and lines that look
 * like dots, slivers or parts of pictures. Except for the merge by grid cell, the join passes give
 * joinBlockPairs a yes-or-no rule on two blocks and a step that puts the lines of a joined block
 * back in right-to-left order. The rules weigh gap and size against what lies between or around
 * the pair, such as ruled lines, frames, separators, tables or other blocks. The delete passes ask
 * a verdict on one block or line at a time. An allocation failure ends a pass early, before its
 * final fitting of the block boxes.
 */
#include "engine/layout/segmentation/vertical_merges.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/segmentation/picture_verdict.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/text_box.h"
#include "engine/layout/segmentation/vertical_blocks.h"
#include "engine/layout/measures/vertical_tree.h"

using dorvane::listNodes;

namespace {

void sortLinesRightToLeft(Outline& block) { sortByRightDesc(block.children); }

// Removes the lines of every block for which verdict(block, line, &drop)
// sets drop, then fits the blocks.
template <class Verdict>
int deleteLinesBy(LayoutState& state, Verdict verdict) {
  if (state.outlines == nullptr) return kSegmentOk;
  for (Outline* b : listNodes(state.outlines)) {
    const int r = deleteNodesBy(b->children, [&](const Outline& l, bool* drop) { return verdict(*b, l, drop); });
    if (r != kSegmentOk) return r;
  }
  // Losing lines can leave a block's box too large, so the boxes are fitted once the last block is
  // done.
  fitBlocks(state.outlines);
  return kSegmentOk;
}

template <class Rule>
int joinVPairs(LayoutState& state, Rule rule) {
  return joinBlockPairs(state.outlines, rule, sortLinesRightToLeft);
}

std::int64_t pitchY(const LayoutState& s) { return linePitchOf(s); }

bool ruledLineIn(const LayoutState& s, const quvel::Rect& r) {
  return hLineCrossesRect(s.hLines, r) || vLineCrossesRect(s.vLines, r);
}

bool otherBlockOrTableIn(const LayoutState& s, const quvel::Rect& r, const Outline& a, const Outline& b) {
  return existOtherOutlineInRect(s.outlines, r, &a, &b) != 0 || outlineListMeetsRect(s.tables, r);
}

// The rows between two stacked boxes over the columns of both (the shared
// rows when they overlap), never lower than one pixel.
quvel::Rect stackedGapOverUnion(const Outline& a, const Outline& b) {
  quvel::Rect r = stackedGapBox(a, b);
  // Taking the columns of both boxes lets a rule find a line that runs under only one of them:
  // columns 100 to 300 and 250 to 500 give 100 to 500.
  r.x1 = std::min(a.x1, b.x1);
  r.x2 = std::max(a.x2, b.x2);
  return r;
}

bool withinAcross(const Outline& inner, const Outline& outer) { return inner.x1 >= outer.x1 && inner.x2 <= outer.x2; }

bool insideRect(const Outline& o, const quvel::Rect& r) {
  return o.x1 >= r.x1 && o.y1 >= r.y1 && o.x2 <= r.x2 && o.y2 <= r.y2;
}

quvel::Rect grown(const quvel::Rect& r, std::int32_t d) { return {r.x1 - d, r.y1 - d, r.x2 + d, r.y2 + d}; }

bool stackedJoin(const LayoutState& s, const Outline& p, const Outline& k) {
  if (!overlapsHorizontally(p, k)) return false;
  // With a pitch of 50 and a vPitchPercent of 120, g0 is 60 and the widest gap that still passes
  // is 58.
  const std::int64_t g0 = pitchY(s) * activeVLayoutThresholds.vPitchPercent / 100;
  if (std::int64_t(verticalGap(p, k)) + 1 >= g0) return false;
  const quvel::Rect between = stackedGapOverUnion(p, k);
  if (existHKeisenInRect(s.hLines, between) != 0 || frameEdgeCrossesRect(s.hFrameLines, s.vFrameLines, between))
    return false;
  // A lower or upper piece that stays within p's columns does not widen p, so the search for other
  // blocks and tables is skipped.
  if (withinAcross(k, p)) return true;
  quvel::Rect u = unionRect(p, k);
  // A tenth of the height is cut off at the top and at the bottom, so that a block or table that
  // only grazes the ends of the union does not prevent the join. A union 200 high is searched over
  // its middle 160 rows; below a height of 10 nothing is cut.
  const std::int32_t cut = static_cast<std::int32_t>(rectHeight(u) / 10);
  u.y1 += cut;
  u.y2 -= cut;
  return !otherBlockOrTableIn(s, u, p, k);
}

// Joins a short block k to p, which may have any height. With charHeight 40 and a pitch of 50, k
// may be up to 52 high and the gap up to 35. Unlike stackedJoin, it looks for obstacles in the
// whole union, not just between the two.
bool shortJoin(const LayoutState& s, const Outline& p, const Outline& k) {
  if (std::int64_t(outlineHeight(k)) * 100 > std::int64_t(s.charHeight) * 130) return false;
  if (!overlapsHorizontally(p, k) || std::int64_t(verticalGap(p, k)) * 100 > pitchY(s) * 70) return false;
  const quvel::Rect u = unionRect(p, k);
  if (hLineCrossesRect(s.hLines, u) || frameEdgeCrossesRect(s.hFrameLines, s.vFrameLines, u) ||
      hLineCrossesRect(s.hVirtualSeps, u) || vLineCrossesRect(s.vVirtualSeps, u))
    return false;
  // Other blocks matter only when k would widen p; thirdBlockSticksOut then decides with
  // charHeight as its measure.
  if (!withinAcross(k, p) && thirdBlockSticksOut(s.outlines, u, p, k, s.charHeight)) return false;
  return !outlineListMeetsRect(s.pictures, u);
}

bool dotLine(const LayoutState& s, const Outline& line) {
  const std::int32_t w = outlineWidth(line), h = outlineHeight(line);
  const std::int32_t tiny = activeVLayoutThresholds.vTinySize, dot = activeVLayoutThresholds.vDotSize;
  // A speck is a dot line whatever it holds; a larger line has to be narrow enough and is judged
  // by counting its dots.
  if (w <= tiny && h < 2 * tiny) return true;
  if (w > 2 * s.charWidth || line.children == nullptr) return false;
  std::int64_t dots = 0;
  for (const Outline* c : listNodes(line.children))
    if (outlineWidth(*c) <= dot && outlineHeight(*c) <= dot) ++dots;
  return dots > 6 * std::max<std::int64_t>(1, h / asDivisor(linePitchOf(s)));
}

bool countsForVTextBox(const LayoutState& s, const Outline& b) {
  const std::int32_t w = outlineWidth(b), h = outlineHeight(b);
  // The shorter side is the one measured: the height of a wide block against half a columnWidth,
  // the width of a tall or square one against half a charWidth.
  if (h < w) return h > s.columnWidth / 2;
  return w > s.charWidth / 2;
}

bool doubtfulVBlock(const LayoutState& s, const Outline& b) {
  const std::int32_t w = outlineWidth(b), h = outlineHeight(b);
  const bool thin = h < w ? h < s.columnWidth / 3 : w < s.charWidth / 3;
  // Sticking out of state.textRect on one side is enough to make a block doubtful, however large
  // it is.
  return !insideRect(b, s.textRect) || thin || w <= activeVLayoutThresholds.vTinySize;
}

// The tier of a y range: the index of the first y-separator at or below
// its bottom, or -1 when a separator lies strictly inside the range.
int tierOf(const LayoutState& s, std::int32_t y1, std::int32_t y2) {
  // The separators must run from top to bottom, since the first one at or below y2 ends the
  // search. With separators at 100 and 300, rows 120 to 280 give 1, rows 350 to 400 give 2 and
  // rows 80 to 150 give -1. A separator exactly on y1 or y2 does not cut the range.
  for (int i = 0; i < s.ySepCount; ++i) {
    const std::int32_t y = s.ySeps[i].y1;
    if (y > y1 && y < y2) return -1;
    if (y >= y2) return i;
  }
  return s.ySepCount;
}

bool ySepThrough(const LayoutState& s, const Outline& b) {
  for (int i = 0; i < s.ySepCount; ++i)
    if (s.ySeps[i].y1 > b.y1 && s.ySeps[i].y1 < b.y2) return true;
  return false;
}

bool sidewaysJoin(const LayoutState& s, const Outline& p, const Outline& k, int reach) {
  if (!overlapsVertically(p, k) || horizontalGap(p, k) > std::int64_t(reach) * s.charWidth) return false;
  const quvel::Rect u = unionRect(p, k);
  // The union may not cross a separator between tiers unless p already crosses one itself, in
  // which case the join adds no new kind of crossing.
  if (tierOf(s, u.y1, u.y2) < 0 && !ySepThrough(s, p)) return false;
  if (ruledLineIn(s, u)) return false;
  return !otherBlockOrTableIn(s, u, p, k) && !outlineListMeetsRect(s.pictures, u);
}

bool smallJoin(const LayoutState& s, const Outline& p, const Outline& k) {
  if (!similarShortBlocks(kVerticalLine, p, k)) return false;
  const quvel::Rect between = stackedGapOverUnion(p, k);
  if (hLineCrossesRect(s.hLines, between) || frameEdgeCrossesRect(s.hFrameLines, s.vFrameLines, between) ||
      otherBlockOrTableIn(s, between, p, k))
    return false;
  // The gap must stay under 2.3 pitches: with a pitch of 50, 113 passes and 114 does not.
  return (std::int64_t(verticalGap(p, k)) + 1) * 100 < pitchY(s) * 230;
}

std::int64_t overlapAcross(const Outline& a, const Outline& b) {
  // Both end columns count, so 10 to 50 and 40 to 90 share 11. Boxes without a common column give
  // zero or less, which fails the test in headingPiece.
  return std::int64_t(std::min(a.x2, b.x2)) - std::max(a.x1, b.x1) + 1;
}

// Recognises a low block k beside the end of a much taller p: over 70 percent of k's width lies in
// p's columns, k is lower than 1.3 times p's width and lower than half of p's height. The limit r
// on the gap comes from tierJoin.
bool headingPiece(const Outline& p, const Outline& k, std::int64_t g, std::int64_t r) {
  return overlapAcross(p, k) * 10 > std::int64_t(outlineWidth(k)) * 7 && g + 1 < r &&
         numberOfOutline(k.children) == 2 && std::int64_t(outlineHeight(k)) * 100 < std::int64_t(outlineWidth(p)) * 130 &&
         2 * std::int64_t(outlineHeight(k)) < outlineHeight(p);
}

bool tierJoin(const LayoutState& s, const Outline& p, const Outline& k) {
  if (!overlapsHorizontally(p, k)) return false;
  // A union of ordinary blocks may take up at most a sixth of the text height: a textRect from row
  // 0 to 2399 allows 400 rows.
  const std::int64_t h6 = (std::int64_t(s.textRect.y2) - s.textRect.y1 + 1) / 6;
  const std::int64_t r = pitchY(s) * 230 / 100, g = verticalGap(p, k);
  const quvel::Rect u = unionRect(p, k);
  const bool heading = headingPiece(p, k, g, r);
  // A heading piece is let off the height and tier limits, because p alone may already exceed
  // them. It must still pass the tests for lines, frames and other blocks below.
  if (!heading && (rectHeight(u) > h6 || tierOf(s, u.y1, u.y2) < 0)) return false;
  if (!heading && g + 1 > r) return false;
  const quvel::Rect between = stackedGapOverUnion(p, k);
  if (hLineCrossesRect(s.hLines, between) || hLineCrossesRect(s.hVirtualSeps, between) ||
      frameEdgeCrossesRect(s.hFrameLines, s.vFrameLines, between))
    return false;
  return !otherBlockOrTableIn(s, u, p, k);
}

// Does not look for other blocks inside the union, so a join may leave blocks overlapping;
// joinNearVBlocksSideways therefore merges overlapping blocks afterwards.
bool nearSidewaysJoin(const LayoutState& s, const Outline& p, const Outline& k) {
  if (!overlapsVertically(p, k) || horizontalGap(p, k) > s.charWidth) return false;
  const quvel::Rect u = unionRect(p, k);
  return !ruledLineIn(s, u) && !hLineCrossesRect(s.hVirtualSeps, u) &&
         !frameEdgeCrossesRect(s.hFrameLines, s.vFrameLines, u);
}

bool centreIn(const Outline& b, const CellGridCell& c) {
  const std::int32_t cx = b.x1 + (b.x2 - b.x1) / 2, cy = b.y1 + (b.y2 - b.y1) / 2;
  // The cell edges count as inside, so a centre on an edge shared by two cells falls in both, and
  // the cell with the lower index gets it first.
  return cx >= c.x1 && cx <= c.x2 && cy >= c.y1 && cy <= c.y2;
}

// Lines of a block of vertical writing tall enough for the line passes.
bool tallBlock(const LayoutState& s, const Outline& b) {
  // With charHeight 40, a block of 52 rows or more qualifies. The passes that delete thin or
  // narrow lines leave the lines of lower blocks alone.
  return std::int64_t(outlineHeight(b)) * 100 >= std::int64_t(s.charHeight) * 130;
}

}  // namespace

int joinStackedVBlocks(LayoutState& state) {
  const int r = joinVPairs(state, [&](const Outline& p, const Outline& k) { return joinIf(stackedJoin(state, p, k)); });
  if (r == kSegmentOk) fitBlocks(state.outlines);
  return r;
}

int joinShortVBlocks(LayoutState& state) {
  const int r = joinVPairs(state, [&](const Outline& p, const Outline& k) { return joinIf(shortJoin(state, p, k)); });
  if (r == kSegmentOk) fitBlocks(state.outlines);
  return r;
}

int deleteDotVLines(LayoutState& state) {
  return deleteLinesBy(state, [&](const Outline&, const Outline& line, bool* drop) {
    *drop = dotLine(state, line);
    return kSegmentOk;
  });
}

int findVTextBox(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  return findTextBoxWith(state, area.automatic || area.keepAll, countsForVTextBox, doubtfulVBlock);
}

int deleteVBlocksNearPictures(LayoutState& state) {
  if (state.pictures == nullptr) return kSegmentOk;
  const std::int32_t a = state.columnWidth / 2;
  return deleteNodesBy(state.outlines, [&](const Outline& b, bool* drop) -> int {
    bool near = false;
    // The block has to fit wholly inside the grown box of one single picture; lying partly near
    // two of them is not enough.
    for (const Outline* p : listNodes(state.pictures)) near = near || insideRect(b, grown(outlineRect(*p), a));
    if (!near) return kSegmentOk;
    // Only a block larger than the margin both ways is worth asking the classifier about. With
    // columnWidth 60 the margin is 30: a block 31 by 31 is classified, one 30 wide is dropped at
    // once.
    if (outlineWidth(b) > a && outlineHeight(b) > a) return classifiedAsPicture(state, outlineRect(b), drop);
    *drop = true;
    return kSegmentOk;
  });
}

int deleteVBlocksInPictures(LayoutState& state) {
  if (state.pictures == nullptr) return kSegmentOk;
  for (const Outline* p : listNodes(state.pictures)) {
    // A picture with mark 552 causes no deletion here, whatever lies inside it.
    if (p->mark == 552) continue;
    const int r = deleteNodesBy(state.outlines, [&](const Outline& b, bool* drop) {
      // The comparisons are strict, so a block that touches the picture's edge stays, as does one
      // that measures at least columnWidth both ways.
      const bool inside = b.x1 > p->x1 && b.y1 > p->y1 && b.x2 < p->x2 && b.y2 < p->y2;
      *drop = inside && (outlineWidth(b) < state.columnWidth || outlineHeight(b) < state.columnWidth);
      return kSegmentOk;
    });
    if (r != kSegmentOk) return r;
  }
  return kSegmentOk;
}

int joinAllNearVBlocks(LayoutState& state) {
  const int r = joinVPairs(state, [&](const Outline& p, const Outline& k) {
    // Both gaps are compared with a fixed 1000, not with a size taken from the state, so this
    // limit does not follow the size of the characters.
    const bool near = horizontalGap(p, k) < 1000 && verticalGap(p, k) < 1000;
    return joinIf(near && !ruledLineIn(state, unionRect(p, k)));
  });
  if (r == kSegmentOk) fitBlocks(state.outlines);
  return r;
}

// The first block found with its centre in a cell takes in the others centred there. The joins are
// made directly, without a pair rule, so neither ruled lines nor gaps are looked at and the lines
// are sorted here, once per cell.
int joinVBlocksInCells(LayoutState& state) {
  if (state.cellGrid == nullptr || state.outlines == nullptr) return kSegmentOk;
  const std::int64_t cells = std::int64_t(state.cellGridRows) * state.cellGridColumns;
  for (std::int64_t i = 0; i < cells; ++i) {
    const CellGridCell& cell = state.cellGrid[i];
    Outline* first = nullptr;
    for (Outline* b = state.outlines->next; b != state.outlines; b = b->next) {
      if (!centreIn(*b, cell)) continue;
      if (first == nullptr) {
        first = b;
        continue;
      }
      // b leaves the list when it is joined, so its predecessor is kept for the loop to go on
      // from.
      Outline* prev = b->prev;
      if (joinOutlineInto(*first, b) != kSegmentOk) return kSegmentNoMemory;
      b = prev;
    }
    if (first != nullptr) sortLinesRightToLeft(*first);
  }
  return kSegmentOk;
}

int joinSmallVBlocks(LayoutState& state) {
  // Lines are joined inside their blocks first, with none of the three optional lists given, so
  // that the pair rule compares blocks whose lines are already whole.
  if (joinVLinesInBlocks(state, nullptr, nullptr, nullptr) != kSegmentOk) return kSegmentNoMemory;
  const int r = joinVPairs(state, [&](const Outline& p, const Outline& k) { return joinIf(smallJoin(state, p, k)); });
  if (r != kSegmentOk) return r;
  fitBlocks(state.outlines);
  sortByRightDesc(state.outlines);
  return kSegmentOk;
}

// k is the widest gap allowed, counted in character widths: with k = 2 and charWidth 48, blocks up
// to 96 apart can join. The boxes are not fitted again here.
int joinVBlocksSideways(LayoutState& state, int k) {
  return joinVPairs(state, [&](const Outline& a, const Outline& b) { return joinIf(sidewaysJoin(state, a, b, k)); });
}

int joinVBlocksInTier(LayoutState& state) {
  // The step after a join cannot return an error, so a failure is kept in this flag. From then on
  // the rule refuses every pair, and the pass returns kSegmentNoMemory without fitting the blocks.
  bool failed = false;
  const int r = joinBlockPairs(
      state.outlines, [&](const Outline& p, const Outline& k) { return joinIf(!failed && tierJoin(state, p, k)); },
      [&](Outline& p) {
        sortLinesRightToLeft(p);
        // A join can bring pieces of one line together from two stacked blocks, so the lines of
        // the grown block are joined again, with the ruled and virtual horizontal lines passed
        // along.
        if (joinVLinesOfBlock(state, p, state.hLines, state.hVirtualSeps, nullptr) != kSegmentOk) failed = true;
      });
  if (r != kSegmentOk || failed) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int joinNearVBlocksSideways(LayoutState& state) {
  const int r =
      joinVPairs(state, [&](const Outline& p, const Outline& k) { return joinIf(nearSidewaysJoin(state, p, k)); });
  if (r != kSegmentOk) return r;
  fitBlocks(state.outlines);
  return mergeOverlappedVBlocks(state);
}

int mergeOverlappedVBlocks(LayoutState& state) {
  const int r = joinVPairs(state, [](const Outline& p, const Outline& k) {
    if (!outlinesOverlap(p, k)) return PairRule::kPass;
    // Overlapping blocks merge only when the union is at most a tenth larger than the bigger one.
    // Next to a block of area 10000, a union of 11000 is accepted and one of 11001 is not.
    return joinIf(rectArea(unionRect(p, k)) * 10 <= std::max(outlineArea(p), outlineArea(k)) * 11);
  });
  if (r == kSegmentOk) fitBlocks(state.outlines);
  return r;
}

int joinAllVBlocks(LayoutState& state) {
  const int r = joinVPairs(state, [&](const Outline& p, const Outline& k) {
    return joinIf(!ruledLineIn(state, unionRect(p, k)));
  });
  if (r == kSegmentOk) fitBlocks(state.outlines);
  return r;
}

int deleteThinPictureVLines(LayoutState& state) {
  const double thin = segmentUnitOf(state) * 0.3;
  return deleteLinesBy(state, [&](const Outline& b, const Outline& l, bool* drop) -> int {
    // Being thin one way is enough: with a unit of 40, a line under 12 wide or under 12 high goes
    // to the classifier, which decides whether it is dropped.
    if (!tallBlock(state, b) || (outlineWidth(l) >= thin && outlineHeight(l) >= thin)) return kSegmentOk;
    return classifiedAsPicture(state, outlineRect(l), drop);
  });
}

namespace {

bool narrowLine(const Outline& l, double narrow) {
  // A line without characters is not called narrow, so the narrow-line pass keeps it.
  if (l.children == nullptr) return false;
  for (const Outline* c : listNodes(l.children)) {
    if (outlineWidth(*c) > narrow) return false;
  }
  return true;
}

bool dotSized(const Outline& c, std::int32_t limit) { return outlineWidth(c) <= limit && outlineHeight(c) <= limit; }

// The larger may be at most one and a half times the smaller: 10 and 15 match, 10 and 16 do not.
bool likeSized(std::int32_t a, std::int32_t b) { return std::max(a, b) * 2 <= std::min(a, b) * 3; }

// e is the twin of dot d in a colon on its side: of about its size, level
// with it (overlapping by two thirds of the lower one's height), beside it
// with a white gap of at most two dot widths, the two no wider than a
// character.
bool colonTwin(const Outline& d, const Outline& e, std::int32_t charWidth) {
  if (!likeSized(outlineWidth(d), outlineWidth(e)) || !likeSized(outlineHeight(d), outlineHeight(e))) return false;
  const std::int32_t down = std::min(d.y2, e.y2) - std::max(d.y1, e.y1) + 1;
  if (down * 3 < std::min(outlineHeight(d), outlineHeight(e)) * 2) return false;
  // For dots at columns 100 to 105 and 112 to 117 the gap is 6, within the limit of 12, and the
  // span is 17, which must be below charWidth. Touching or overlapping dots give less than 1 and
  // fail.
  const std::int32_t gap = std::max(d.x1, e.x1) - std::min(d.x2, e.x2) - 1;
  const std::int32_t dotWidth = std::max(outlineWidth(d), outlineWidth(e));
  return gap >= 1 && gap <= dotWidth * 2 && std::max(d.x2, e.x2) - std::min(d.x1, e.x1) < charWidth;
}

// The only character of `line` beside the rows of d, when it is d's colon
// twin; null otherwise.
Outline* twinInLine(Outline& line, const Outline& d, std::int32_t charWidth) {
  Outline* twin = nullptr;
  for (Outline* c : listNodes(line.children)) {
    if (c->y2 < d.y1 || c->y1 > d.y2) continue;
    // A second character in these rows, or a first one that does not match, means the dot stands
    // beside ordinary text, so the whole line is refused.
    if (twin != nullptr || !colonTwin(d, *c, charWidth)) return nullptr;
    twin = c;
  }
  return twin;
}

// d's colon twin in a line of the block that stays; null when none.
Outline* twinInBlock(Outline& block, const Outline& d, double narrow, std::int32_t charWidth, Outline** twinLine) {
  for (Outline* other : listNodes(block.children)) {
    // Narrow lines are about to be deleted, so a twin there would be lost too. This also leaves
    // out the line d itself comes from.
    if (narrowLine(*other, narrow)) continue;
    if (Outline* twin = twinInLine(*other, d, charWidth)) {
      *twinLine = other;
      return twin;
    }
  }
  return nullptr;
}

// The dots of a line that would be dropped as narrow may be the left dots
// of colons on their side whose right dots went to the next line: each
// twin's box takes its dot in, so that the colon is read whole.
void joinColonDotsInto(const LayoutState& state, Outline& block, double narrow) {
  // With charWidth 48 the limit is 16, the fraction being cut off.
  const std::int32_t limit = state.charWidth * 35 / 100;
  for (Outline* l : listNodes(block.children)) {
    if (!narrowLine(*l, narrow)) continue;
    for (const Outline* d : listNodes(l->children)) {
      Outline* twinLine = nullptr;
      Outline* twin = dotSized(*d, limit) ? twinInBlock(block, *d, narrow, state.charWidth, &twinLine) : nullptr;
      if (twin == nullptr) continue;
      // The line's box grows with the character's so that it still encloses it. Only lines that
      // are not narrow are changed, and growing cannot make them narrow, so the deletion that
      // follows reaches the same verdicts.
      uniteOutlineBox(*twin, *d);
      uniteOutlineBox(*twinLine, *d);
    }
  }
}

}  // namespace

int deleteNarrowVLines(LayoutState& state) {
  if (state.outlines == nullptr) return kSegmentOk;
  const double narrow = segmentUnitOf(state) * 0.7;
  for (Outline* b : listNodes(state.outlines)) {
    // This has to run before the deletion, while the dots of the narrow lines still exist to be
    // taken into their twins.
    if (tallBlock(state, *b) && b->children != nullptr) joinColonDotsInto(state, *b, narrow);
  }
  return deleteLinesBy(state, [&](const Outline& b, const Outline& l, bool* drop) {
    if (!tallBlock(state, b)) return kSegmentOk;
    *drop = narrowLine(l, narrow);
    return kSegmentOk;
  });
}
