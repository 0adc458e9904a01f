#pragma once
// Splitting of vertical blocks that span tiers or stacked paragraphs, and
// the refinement of their lines: ruby beside a base line, and the ruled
// lines switched off outside a rectangle.
//
// Only blocks whose direction byte (first flag byte, aux) is 1 are split.
// A block's kind word is the done mark (1) during the splits and is
// cleared before and after them. Lines of a block run right to left. Gap
// lists are Outline lists owned by the caller. Pitch Y = vGap +
// charHeight; vLineWidth = columnWidth, vLineSpacing = columnGap.
// Each returns 1, or -111 when memory runs out.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/segmentation/leading_char_splits.h"
#include "records/keisen.h"

// Cuts the block at its row gaps: with n > 0 the first n lines form a new
// block; for each gap (top to bottom) a new block (kind 1, mark and
// direction copied) gets one line per line of the block holding the
// characters wholly above the gap; characters at least 0.8 mm tall that
// straddle the gap are removed. The block keeps what lies below the last
// gap. Then fitBlocks.
[[nodiscard]] int splitBlockIntoRows(LayoutState& state, Outline& block, const Outline* gaps, int n);

// Vertical blocks at least 40 mm tall with at least 4 lines are cut at
// their row gaps (findRowGapsInBlock with n = 0, else 1, else 2 when the
// gap holds the block's middle).
[[nodiscard]] int splitVBlocksIntoRows(LayoutState& state);

// Vertical blocks at least 30 mm tall with more than 3 lines are cut at
// their column gaps wider than 3 x (columnGap + columnWidth).
[[nodiscard]] int splitVBlocksIntoColumns(LayoutState& state);

// Moves the block's lines into new blocks (kind 1, mark and direction
// copied), taking the gaps right to left and, for each, the lines at the
// start of the list that lie right of the gap's middle; the rest go into
// one last block. The block is left without lines.
[[nodiscard]] int splitBlockAtColumns(LayoutState& state, Outline& block, const Outline* gaps);

// In every vertical block, a line narrower than columnWidth x
// vNarrowLinePercent / 100 holding at most 40 characters gets ruby byte
// (aux2) 2 when a wider base line (over 160 % of its width) follows it to
// the left overlapping it vertically, else 1; with the ruby-removal switch
// of a fixed area the ruby line is deleted instead. Then fitBlocks.
[[nodiscard]] int markRubyVLines(LayoutState& state);

// The heading split of vertical lines (leading_char_splits.h).
[[nodiscard]] inline int splitHeadingVLines(LayoutState& state) {
  return splitLinesAfterLeadingChars(state, kVerticalLine);
}

// White rows of the block's characters (every character of a line
// overlapping the block strictly adds its width to the rows it covers):
// boxes of the block's width at least minHeight high, appended to *out.
[[nodiscard]] int findWhiteRowsInBlock(Outline** out, const Outline& block, std::int32_t minHeight);

// Cuts every line of the block (characters sorted by top) at the first
// character whose vertical centre lies below y; the rest goes into a new
// line of a new block (kind, mark, direction and pixel count copied)
// appended to state.outlines. Nothing happens when y lies outside the
// block.
[[nodiscard]] int splitBlockAtY(LayoutState& state, Outline& block, std::int32_t y);

// Automatic areas with a cell grid and at least two separators each way:
// a block is cut at the middle of its first wide white row that lies
// within 1.5 x charHeight of the top edge of a cell.
[[nodiscard]] int splitVBlocksAtCellRows(LayoutState& state);
