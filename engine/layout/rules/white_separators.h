#pragma once
// White-gap separators: x-separators in the empty columns between blocks,
// y-separators in the empty rows between them.
//
// The block projection of a box counts, per pixel column (row), the
// heights (widths) of the blocks of state.outlines that overlap the box;
// columns (rows) at most a fiftieth of the fullest one count as empty.
// Each returns 1, or -111 when the projection or a result node cannot be
// had (buffers freed).

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/base/rect.h"

// Appends to *out one box per run of empty columns of `box`, as tall as
// the box. Blocks are narrowed by 5 % of the character width on both
// sides first, unless that leaves nothing.
[[nodiscard]] int findWhiteColumnsInBox(Outline** out, const LayoutState& state, const quvel::Rect& box);

// The twin on rows: boxes as wide as `box`; blocks are shortened by 20 % of
// the character height at the top and the bottom, unless that leaves
// nothing.
[[nodiscard]] int findWhiteRowsInBox(Outline** out, const LayoutState& state, const quvel::Rect& box);

// Adds a white-gap separator (kind 10, flag 2) at the middle of every empty
// column run of the text box that is wider than the least gap and has a
// block ending left of its middle and one starting right of it; then
// thins pairs closer than the pruning distance with no block between.
// Least gap: 80 % of the character pitch in horizontal writing, half the
// vertical line spacing in vertical writing; pruning distance: 80 % of the
// pitch, at most 4 mm.
[[nodiscard]] int addVWhiteSeparator(LayoutState& state);

// The twin on rows. Least run height (strictly exceeded) and pruning
// distance: 80 % and 60 % (at most 3 mm) of the line pitch in vertical
// writing, 20 % and 40 % (at most 1 mm) of the character height in
// horizontal writing.
[[nodiscard]] int addHWhiteSeparator(LayoutState& state);
