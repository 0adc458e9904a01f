#pragma once
// The region's block/line/character tree written out as layout fields:
// text fields with lines and boxes, table fields with their cells, picture
// fields, or one field over the area when nothing was found; and the
// filling of table cells from the cell grid.

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Lines of a block and characters of a line beyond this many are not
// written: such a line is halftone, not text.
inline constexpr int kMaxFieldLines = 5000;
inline constexpr int kMaxLineBoxes = 5000;

// Appends the region's fields to *fields (the sentinel is made when null),
// then fits the page's fields (resetFldListRect) and sorts them by top.
// Automatic areas give one table field: with the area's table switch on
// every block becomes a cell-text field of it, numbered from 2; else one
// table field per table region, or one over the area. Other areas give one
// text field per block (numbered from 1), one text field over the area when
// there is nothing at all, picture fields (unless the area is text only)
// and, for area code 0, table fields. Each field copies the area's
// attributes, its own child fields and boxes. 1, or -111 (fields already
// appended stay).
[[nodiscard]] int makeFldsFromBlocks(LayoutState& state, Fld** fields);

// The same for a region of vertical writing: a field's sizes are the
// character width and height, the vertical character gap and the column
// width; the boxes of a line run top to bottom; the page's fields end
// sorted by right edge, descending.
[[nodiscard]] int makeVFldsFromBlocks(LayoutState& state, Fld** fields);

// Fills every table field's cells from the state's cell grid: the first
// cell with text whose centre lies in a grid cell takes its row, column and
// cell rectangle, a grid cell without one gets a new empty cell inset by 30
// percent, cells left over go, and the cells are sorted row by row. 1 or
// -111.
[[nodiscard]] int makeTableCellFlds(Fld* fields, LayoutState& state);
