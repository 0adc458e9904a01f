#pragma once
// The vertical segmentation driver: every segmentation step on one area of
// vertical writing, in the fixed order that turns its components into
// columns of characters, blocks and result fields read right to left.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Lays the area of `state` out into out->list[1] (text, picture, table and
// cell fields in reading order), [2] and [3] (separator fields of
// automatic areas) and [4] (restored text beside vertical rules). keep 100
// returns once the separator arrays and the cell grid are built, with the
// state filled; keep 1 returns after the fields and table cells are made,
// the state cleared; any other value runs the field post-steps (horizontal
// captions of a decided-vertical area laid out again as horizontal text)
// and the clean-up too. 1, or -111 when a step runs
// out of memory (the state is then left as it stands for the caller to
// clear).
[[nodiscard]] int segmentVertical(LayoutFlds* out, LayoutState& state, std::int16_t keep);

// The join distance of the line grouping of a vertical area: the band
// share of the line pitch, one and a half pitches when the character size
// was measured on pieces of characters (or five widths of the area's text
// columns when those are clear and reach further), the twenty-fold pitch for one
// field per area, and a distance no gap reaches when a fixed area asks for
// one column band.
std::int32_t verticalJoinDistance(const LayoutState& state);

// Joins two narrow lines side by side in each block when together they fit
// a column (joinNarrowVLinePieces). When the character size was measured on
// pieces of characters and the area's text columns are clear and wider
// than the measured column width, the join takes their width and a height
// of twenty such widths.
[[nodiscard]] int joinThinVLines(LayoutState& state);
