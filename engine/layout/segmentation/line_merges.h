#pragma once
// Merge passes over the lines inside each block of horizontal writing:
// pieces of one line stacked over each other (automatic areas), pieces
// side by side at slightly different heights, and thin pieces next to each
// other in the line order; and, for both directions, lines lying inside
// another line of their block.
//
// Sizes: w = charWidth, H = lineHeight, S = lineGap. Each returns 1, or
// -111 when memory runs out; empty lists return 1.

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"

// Automatic areas: in each block, a line takes in every line overlapping
// it across whose union with it is at most 1.25 H high, unless a line of
// `vLines` (vertical lines sorted left to right) crosses the rows between
// them.
[[nodiscard]] int joinStackedLinesInBlocks(LayoutState& state, const Outline* vLines);

// In each block, a line L takes in a line M beside it (not overlapping
// across, at most w apart) whose union with L is at most 1.7 times as high
// as either, unless a line of `hLines` (horizontal lines sorted top to
// bottom) crosses the box between them or another line of the block
// reaches into the union's middle rows.
[[nodiscard]] int joinSideLinesInBlocks(LayoutState& state, const Outline* hLines);

// In each block, a line and the next one whose union is less than 1.3 A
// high (A the taller of the lines before and after the pair, or H) are
// joined when the union is narrower than 3H, or when they overlap both
// ways and the first is more than 3.5 times as tall as the part of the
// second below it. Blocks end sorted by top.
[[nodiscard]] int joinThinLines(LayoutState& state);

// In each block, a line lying wholly inside another line of the block (a
// stroke piece, dot or speck the grouping left apart from the characters
// around it) becomes part of that line, and so does a piece of one
// character that shares a stretch of a longer line along, lies within it
// across and sticks out past its first or last character; the line's
// characters are put in order along `axis` again. Blocks end with their
// lines in reading order across (by top; by right edge descending for
// vertical text).
[[nodiscard]] int absorbLinesInsideLines(LayoutState& state, const LineAxis& axis);
