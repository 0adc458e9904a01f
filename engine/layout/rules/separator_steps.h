#pragma once
// The separator step of the two segmentation drivers: both separator
// arrays emptied, filled in the driver's order, written out as separator
// fields and closed into the cell grid.
//
// Switches of the area (segmentAreaOf): findColumns (x-separators),
// findRows (y-separators); textColumns and tableColumns are the column
// counts asked for in fixed and in automatic areas. Each returns 1, or the
// first result below 1 of its steps (-111), ending there.

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Horizontal driver. Automatic areas: with findColumns, column candidates
// (tableColumns) and white columns; the ruled-line separators on both axes;
// with findRows, white rows; with findColumns, x-separators crossing
// blocks go; redundant x-separators go; with findRows, y-separators
// crossing blocks go; redundant y-separators go; then the separator fields
// and the cell grid. Other areas: only the column candidates (textColumns).
[[nodiscard]] int makeSeparatorsH(LayoutState& state, LayoutFlds& layout);

// Vertical driver. Automatic areas: with findRows, tier candidates
// (tableColumns) and white rows; the ruled-line separators, rows first;
// with findColumns, white columns; with findRows, y-separators crossing
// blocks go; redundant y-separators go; with findColumns, x-separators
// crossing blocks go; redundant x-separators go; then the separator fields
// and the cell grid stored column by column from the right. Other areas:
// only the tier candidates (textColumns).
[[nodiscard]] int makeSeparatorsV(LayoutState& state, LayoutFlds& layout);
