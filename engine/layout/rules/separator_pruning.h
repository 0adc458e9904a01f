#pragma once
// Removal of x-separators (y-separators) that cut through blocks, that a
// neighbouring ruled-line separator makes redundant, or that split the
// ruled cells of a table. All return 1.

#include "engine/layout/measures/layout_state.h"

// With more than 2 x-separators and at least 2 y-separators: every
// x-separator but the last that is neither given (flag 1) nor a ruled line
// or border goes when the blocks whose middle part (their width less 20 %
// on each side) contains it, per y-separator gap, exceed 20 %. Never fewer
// than 2 are left.
int deleteVSeparatorCrossingLines(LayoutState& state);

// The twin on rows: blocks' middle parts along y, counted per x-separator gap.
int deleteHSeparatorCrossingLines(LayoutState& state);

// With more than 2 x-separators, from the second on: of two neighbours
// with no block centre between them, not both ruled lines and the first
// not given, the one beside a ruled-line separator goes. When the area's
// switch for using its own rectangle is on, nothing goes; instead borders
// are added at the text box's right and left edges where the outer
// separators stand more than 1 mm inside them.
int deleteRedundantVSeparator(LayoutState& state);

// The twin on rows, from the first separator on; borders at the bottom
// and the top.
int deleteRedundantHSeparator(LayoutState& state);

// In a table area (attribute byte 19) whose x-separators hold at least 3
// ruled lines that run along 90 % of the text box or more: every white-gap
// or candidate x-separator (not given) whose nearest ruled-line neighbours
// on both sides are such lines goes. The table rules its columns; a gap
// inside a ruled column is a gap in the cells' text (a short cell, a
// character too faint to print), not a column.
int deleteVSeparatorInsideRuledColumns(LayoutState& state);

// The twin on rows, for the rows of vertical writing.
int deleteHSeparatorInsideRuledRows(LayoutState& state);
