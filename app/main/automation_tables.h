#pragma once
// The tables of a page as its cells show them, for the automation object:
// how many tables the page holds (TableNum) and the extent of one table
// (RowNum and ColNum of the table the client chose with CurTable).
//
// A table cell ends with a field-end marker that carries its row and
// column, both from 1; a field that is not a table carries a negative
// column (0xFF).

#include <span>

#include "records/text_cells.h"

namespace quvel::app {

// The number of tables: field-end markers of row 1 and column 1, the
// first cell of every table.
short countCellTables(std::span<const TextCell> cells);

struct TableExtent {
  short rows = 0;
  short columns = 0;
  friend bool operator==(const TableExtent&, const TableExtent&) = default;
};

// The largest row and column of table `table` (1-based, in page order);
// 0, 0 when there is no such table. Scanning the field-end markers, one
// with a column above 0 opens a table; the markers after it with a column
// of 0 or more belong to that table while their (row, column) pair
// increases, and one with a smaller row, or the same row and a column not
// larger, opens the next table. Markers of other fields are passed over.
TableExtent cellTableExtent(std::span<const TextCell> cells, int table);

}  // namespace quvel::app
