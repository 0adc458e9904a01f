#pragma once
// The cell grid of a region: the cells that its y-separators and
// x-separators enclose.

#include "engine/layout/measures/layout_state.h"

// With Y y-separators and X x-separators (both at least 2; otherwise
// nothing is done), replaces the state's cell grid by (Y - 1) rows of
// (X - 1) cells, stored row by row. A cell's sides are the integer means of
// the crossing points of its bounding separators (x1 from its two left
// corners, y1 from its two top corners, and so on), put in order. 1, or
// -111 when the crossing table or the grid cannot be had.
[[nodiscard]] int makeCellGrid(LayoutState& state);

// The same cells stored column by column, rightmost column first, each
// column top to bottom: the cell of rows i .. i + 1 and columns j .. j + 1
// is entry (X - 2 - j) x (Y - 1) + i. cellGridRows and cellGridColumns
// keep their meaning (Y - 1 and X - 1).
[[nodiscard]] int makeVCellGrid(LayoutState& state);
