#pragma once
// Splitting of blocks that span columns, stacked paragraphs or cell borders,
// and the row cut of tall European lines. The driver's two block splits
// serve both writing directions: the cut across the lines (the columns of
// horizontal text, the tiers of vertical text) and the cut between them.
//
// A block's kind word is the "done" mark (1) during the driver's splits and
// is cleared (0) before and after them; they take only the blocks whose
// first flag byte (aux) is the direction's (0 horizontal, 1 vertical). Gap lists are Outline lists of boxes
// owned by the caller. Sizes: w = charWidth, h = charHeight, p = w + hGap,
// pitch Y = h + vGap, H = lineHeight, S = lineGap, u = 1 mm. Each returns 1,
// or -111 when memory runs out (buffers and scratch lists freed).

#include <cstdint>

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/segmentation/leading_char_splits.h"
#include "platform/alloc/alloc_array.h"

// White gaps of the block's characters that cut across the lines of `axis`
// (columns of horizontal text, rows of vertical text; every character of a
// line overlapping the block strictly along the lines adds its thickness
// across them to the positions it covers): boxes across the whole block at
// least minLength long along the lines, appended to *out.
[[nodiscard]] int findWhiteCutsInBlock(Outline** out, const Outline& block, std::int32_t minLength,
                                       const LineAxis& axis);

// Cuts every line of the block at the first character whose centre along
// the lines lies after `at` (characters put in order along the lines); the
// rest of the line goes into a new line of a new block (kind, mark, aux and
// pixel count copied) appended to state.outlines. Nothing happens when
// `at` lies outside the block.
[[nodiscard]] int splitBlockAcrossLinesAt(LayoutState& state, Outline& block, std::int32_t at,
                                          const LineAxis& axis);

// Automatic areas with a cell grid and at least two separators each way:
// a block (of horizontal text: lying inside the image) is cut at the
// middle of its first white cut across the lines, at least half the
// character gap along them long and long enough against the cuts' robust
// average, that lies within 1.5 character sizes of a cell's leading edge
// along the lines (left edge; top edge of vertical text).
[[nodiscard]] int splitBlocksAtCells(LayoutState& state, const LineAxis& axis);

// Column gaps of the block counting only the lines after the first n, each
// narrowed by 30 percent of its width on each side. Nothing is found when
// n >= (lines - 1).
[[nodiscard]] int findColumnGapsInBlock(Outline** out, const Outline& block, const LayoutState& state, int n);
// The row twin (gaps span the block's width, shortened at top and bottom).
[[nodiscard]] int findRowGapsInBlock(Outline** out, const Outline& block, const LayoutState& state, int n);

// Cuts the block at its gaps across the lines of `axis`: with n > 0 the
// first n lines form a new block; for each gap (in order along the lines)
// a new block (kind 1, mark and direction copied) gets one line per line
// of the block holding the characters wholly before the gap; characters at
// least 0.8 mm tall that straddle the gap are removed. The block keeps what
// lies after the last gap. Then fitBlocks.
[[nodiscard]] int splitBlockAcrossLines(LayoutState& state, Outline& block, const Outline* gaps, int n,
                                        const LineAxis& axis);

// The driver's split across the lines: blocks at least 50 mm (horizontal)
// or 40 mm (vertical) long along their lines with at least 4 lines are cut
// at their gaps across the lines (the gaps of all lines, else of all but
// the first, else of all but the first two when such a gap holds the
// block's middle).
[[nodiscard]] int splitBlocksAcrossLines(LayoutState& state, const LineAxis& axis);

// The driver's split between the lines: blocks at least 30 mm long along
// their lines with at least 4 lines are cut at their gaps between lines
// thicker than 3 x (the line spacing + the line thickness).
[[nodiscard]] int splitBlocksBetweenLines(LayoutState& state, const LineAxis& axis);

// Moves the block's lines into new blocks (kind 1, mark and direction
// copied), taking the gaps in reading order and, for each, the lines at
// the start of the list whose top edge (left edge of vertical text) lies
// at or before the gap's middle in reading order; the rest go into one
// last block. The block is left without lines.
[[nodiscard]] int splitBlockBetweenLines(LayoutState& state, Outline& block, const Outline* gaps,
                                         const LineAxis& axis);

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
