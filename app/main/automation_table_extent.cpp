// The tables of a page's cells (automation_table_extent.h).

#include "app/main/automation_table_extent.h"

#include "app/document/page_layout_file.h"

#include <algorithm>
#include <cstdint>

namespace quvel::app {
namespace {

// Picks the field-end markers out of a page's cells and reads row and column from their bytes 2
// and 3. Counting looks for row 1, column 1; the extent scan tells tables apart by whether the
// (row, column) pair still grows. The border lookup is separate and takes one byte of a packed
// integer.
bool isFieldEndMarker(const TextCell& cell) { return cell.bytes[0] == 0 && cell.bytes[1] == kCellFieldEnd; }
int markerRow(const TextCell& cell) { return cell.bytes[2]; }
// Read as signed, 0xFF becomes -1, a field outside tables; unsigned it would pass for column 255.
int markerColumn(const TextCell& cell) { return static_cast<std::int8_t>(cell.bytes[3]); }

// Border kinds kept as they are: thin, double, thick, styled.
constexpr int kFirstBorderKind = 1;
constexpr int kLastBorderKind = 4;

}  // namespace

int countCellTables(std::span<const TextCell> cells) {
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const TextCell& cell) {
    return isFieldEndMarker(cell) && markerRow(cell) == 1 && markerColumn(cell) == 1;
  }));
}

void cellTableExtent(std::span<const TextCell> cells, int table, int& rows, int& columns) {
  rows = 0;
  columns = 0;
  int number = 0;
  bool inTable = false;
  int lastRow = 0;
  int lastColumn = 0;
  for (const TextCell& cell : cells) {
    if (!isFieldEndMarker(cell)) continue;
    const int row = markerRow(cell);
    const int column = markerColumn(cell);
    if (column < 0) {
      inTable = false;
      continue;
    }
    // After (1,1), (1,2), (2,1) another (1,1) does not grow, so table 2 starts there.
    const bool grows = row > lastRow || (row == lastRow && column > lastColumn);
    if (inTable && !grows) inTable = false;
    if (!inTable) {
      if (column <= 0) continue;
      inTable = true;
      ++number;
    }
    lastRow = row;
    lastColumn = column;
    // number is at least 1 here, so a table of 0 or less matches nothing.
    if (number == table) {
      rows = std::max(rows, row);
      columns = std::max(columns, column);
    }
  }
}

int cellBorderKind(std::int32_t borders, CellSide side) {
  const int kind = GetByteOfInt(borders, static_cast<int>(side));
  return kind >= kFirstBorderKind && kind <= kLastBorderKind ? kind : 0;
}

}  // namespace quvel::app
