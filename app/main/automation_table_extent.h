#pragma once
// The tables of a page's cells as the automation object counts them: every
// table cell ends with a field-end marker holding its row and column (a
// field that is no table cell carries a negative column); and the border
// kinds of a table cell.

#include <cstdint>
#include <span>

#include "records/text_cells.h"

namespace quvel::app {

// The number of tables: the markers of every table's first cell (row 1,
// column 1).
int countCellTables(std::span<const TextCell> cells);

// The largest row and column of table `table` (1-based, in the order of
// the cells). A marker with a column above 0 opens a table; the markers
// after it with a column of 0 or more belong to it while their (row,
// column) pair grows, and one that does not grow opens the next table; a
// field that is no table cell ends the table. Both 0 when there is no such
// table.
void cellTableExtent(std::span<const TextCell> cells, int table, int& rows, int& columns);

// The sides of a cell's packed border kinds (the byte of each).
enum class CellSide : std::uint8_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };
// The kind of one side: 1 thin, 2 double, 3 thick, 4 styled line; 0 for
// any other value.
int cellBorderKind(std::int32_t borders, CellSide side);

}  // namespace quvel::app
