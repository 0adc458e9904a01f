#pragma once
// Splitting of blocks that span columns, stacked paragraphs or cell borders
// (horizontal writing), and the row cut of tall European lines.
//
// A block's kind word is the "done" mark (1) during the column and row
// splits and is cleared (0) before and after them; a block whose first flag
// byte (aux) is not 0 is left alone. Gap lists are Outline lists of boxes
// owned by the caller. Sizes: w = charWidth, h = charHeight, p = w + hGap,
// pitch Y = h + vGap, H = lineHeight, S = lineGap, u = 1 mm. Each returns 1,
// or -111 when memory runs out (buffers and scratch lists freed).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/segmentation/leading_char_splits.h"
#include "platform/alloc/alloc_array.h"

// White columns of the block's characters (every character of a line
// overlapping the block strictly adds its height to the columns it
// covers): boxes of the block's height at least minWidth wide, appended to
// *out.
[[nodiscard]] int findWhiteColumnsInBlock(Outline** out, const Outline& block, std::int32_t minWidth);

// Cuts every line of the block at the first character whose centre lies
// right of x; the rest of the line goes into a new line of a new block
// (kind, mark, aux and pixel count copied) appended to state.outlines.
// Nothing happens when x lies outside the block.
[[nodiscard]] int splitBlockAtX(LayoutState& state, Outline& block, std::int32_t x);

// Automatic areas with a cell grid: a block is cut at the first wide white
// column near the left edge of a cell.
[[nodiscard]] int splitBlocksAtCells(LayoutState& state);

// Column gaps of the block counting only the lines after the first n, each
// narrowed by 30 percent of its width on each side. Nothing is found when
// n >= (lines - 1).
[[nodiscard]] int findColumnGapsInBlock(Outline** out, const Outline& block, const LayoutState& state, int n);
// The row twin (gaps span the block's width, shortened at top and bottom).
[[nodiscard]] int findRowGapsInBlock(Outline** out, const Outline& block, const LayoutState& state, int n);

// Cuts the block at its column gaps; the first n lines go whole into a
// block of their own.
[[nodiscard]] int splitBlockIntoColumns(LayoutState& state, Outline& block, const Outline* gaps, int n);

// The column split and the row split of the driver over all blocks at
// least 50 mm (columns) or 30 mm (rows) wide with at least 4 lines.
[[nodiscard]] int splitBlocksIntoColumns(LayoutState& state);
[[nodiscard]] int splitBlocksIntoRows(LayoutState& state);

// Moves the block's lines into new blocks cut at the gaps' centres; the
// block is left without lines.
[[nodiscard]] int splitBlockAtRows(LayoutState& state, Outline& block, const Outline* gaps);

// The row profile of a line: per pixel row of the line the sum of the
// widths of the characters covering it.
[[nodiscard]] int rowProfileOfLine(quvel::alloc::AllocArray<std::int32_t>& profile, const Outline& line);

// Rows (page y) where a tall line is to be cut, at most 100: 1 with the
// cuts (perhaps none), 0 when the profile shows no clear cut (no cuts).
[[nodiscard]] int findRowCuts(quvel::alloc::AllocArray<std::int32_t>& cuts,
                              const quvel::alloc::AllocArray<std::int32_t>& profile, const Outline& line,
                              const LayoutState& state);

// Cuts every character of the list taller than 1.3 H that holds a cut row
// with more than 1 mm above and below it; the lower part (from the row
// below the cut) becomes a new character after it.
[[nodiscard]] int cutTallChars(const LayoutState& state, const quvel::alloc::AllocArray<std::int32_t>& cuts,
                               Outline* chars);

// The brace split of horizontal lines (leading_char_splits.h).
[[nodiscard]] inline int splitBraceLines(LayoutState& state) {
  return splitLinesAfterLeadingChars(state, kHorizontalLine);
}
