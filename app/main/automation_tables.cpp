// The tables of a page as its cells show them (automation_tables.h).

#include "app/main/automation_tables.h"

#include <algorithm>
#include <cstdint>

namespace quvel::app {

short countCellTables(std::span<const TextCell> cells) {
  short tables = 0;
  for (const TextCell& cell : cells) {
    if (textCellKind(cell) == TextCellKind::FieldEnd && fieldEndRow(cell) == 1 && fieldEndColumn(cell) == 1) ++tables;
  }
  return tables;
}

TableExtent cellTableExtent(std::span<const TextCell> cells, int table) {
  TableExtent extent;
  int current = 0;  // the table the scan is in, 0 before the first
  int row = 0;
  int column = 0;
  for (const TextCell& cell : cells) {
    if (textCellKind(cell) != TextCellKind::FieldEnd) continue;
    // The column byte is signed: fields that are not table cells carry -1.
    const int nextColumn = static_cast<std::int8_t>(fieldEndColumn(cell));
    const int nextRow = fieldEndRow(cell);
    if (nextColumn < 0) continue;
    const bool follows = current > 0 && (nextRow > row || (nextRow == row && nextColumn > column));
    if (!follows) {
      if (nextColumn == 0) continue;
      if (current == table) break;
      ++current;
    }
    row = nextRow;
    column = nextColumn;
    if (current == table) {
      extent.rows = static_cast<short>(std::max<int>(extent.rows, row));
      extent.columns = static_cast<short>(std::max<int>(extent.columns, column));
    }
  }
  return extent;
}

}  // namespace quvel::app
