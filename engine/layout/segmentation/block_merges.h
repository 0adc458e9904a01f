#pragma once
// Merge passes over the blocks of horizontal writing: block fragments
// side by side, small and short blocks beside a larger one, blocks of one
// column, blocks one above the other, and overlapping blocks.
//
// Every pass refuses a join that a barrier separates: ruled lines
// (state.hLines sorted by top, state.vLines by left edge), frame edges of
// pictures, virtual separators, table regions (state.tables), picture
// components or a third block, each pass with its own choice and limits.
// Sizes: w = charWidth, h = charHeight, p = charWidth + hGap, H =
// lineHeight, u = 1 mm. Each returns 1, or -111 when memory runs out;
// empty lists return 1.

#include "engine/layout/measures/layout_state.h"

// Non-European text: blocks overlapping vertically with a gap below
// p x bandPitchPercent / 100 (x 1.2 in automatic areas) are joined unless
// a vertical ruled line or a frame edge crosses the box between them, or
// (when the second block reaches above or below the first) another block
// or a table region meets their union narrowed by 10 % of its width on
// each side. Blocks are sorted by top first.
[[nodiscard]] int joinBlocksSideways(LayoutState& state);

// Non-automatic areas: a block at most 3w wide and tall overlapping a
// block vertically within 2.3 p across joins it unless a vertical ruled
// line, a frame edge, a virtual separator or a picture component crosses
// their union, or, when it reaches above or below the other, a third
// block lies near the union without staying in it widened by w.
[[nodiscard]] int joinSmallBlocks(LayoutState& state);

// Non-automatic, non-European areas: after joinLinesInBlocks without
// barriers, blocks of one or two lines of about the same height (ratio
// 0.7 to 1 / 0.7) overlapping vertically are joined when their text
// heights match, the box between them is narrower than 2.3 p and no ruled
// line, frame edge, block or table region is in it.
[[nodiscard]] int joinShortBlocks(LayoutState& state);

// Non-automatic, non-European areas: a side piece (at most two lines,
// narrow, mostly beside a block within 2.3 p) joins the block it stands
// beside; another block only when the union is at most a third of the
// text box wide, holds no x-separator and the gap is at most 2.3 p. No
// vertical ruled line, vertical virtual separator or frame edge may cross
// the gap, and no other block or table region meet the union. The joined
// block's lines are joined again (joinLinesInBlock).
[[nodiscard]] int joinSideBlocks(LayoutState& state);

// With at least two x-separators: blocks with lines overlapping vertically
// between the same two neighbouring x-separators and at most 8 mm apart
// are joined unless a vertical ruled line, a virtual vertical separator
// (non-automatic areas, or with the x-separator switch), a frame edge
// crosses the gap or another block or a table region meets the union.
[[nodiscard]] int joinBlocksInColumns(LayoutState& state);

// Non-automatic areas: blocks overlapping across and within h of each
// other vertically are joined unless a ruled line, a virtual vertical
// separator or a frame edge crosses their union; then
// mergeOverlappedBlocks.
[[nodiscard]] int joinVerticalNeighbourBlocks(LayoutState& state);

// Two overlapping blocks are joined when their union is at most 1.1 times
// the larger of the second block and the first as it was before its scan.
[[nodiscard]] int mergeOverlappedBlocks(LayoutState& state);
