#pragma once
// The frames and numbers of the table cells of the engine's result, as the
// image view draws them over the page when the cell-number switch is on:
// each cell's rectangle in shown pixels, its colour by what the cell is,
// and its "row:column" label.

#include <string>
#include <vector>

#include "records/records.h"

namespace quvel::app {

// Red frame and red number for a cell of a merge group, red frame and blue
// number for a cell with text lines, grey (127, 127, 127) for the others.
enum class CellMarkKind { Merged, WithText, Plain };

struct TableCellMark {
  // Inclusive corners in shown pixels (from the image's top-left corner).
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  CellMarkKind kind = CellMarkKind::Plain;
  std::string label;  // "%d:%d": row, column
};

// The marks of every cell of every table field of `fields` (a result list
// with its sentinel; null gives none) at `divisor`. The coordinates are
// taken in 16 bits, then divided.
std::vector<TableCellMark> tableCellMarks(const Fld* fields, int divisor);

// The labels' font height (negative: the character height) at `divisor`.
constexpr int tableCellLabelHeight(int divisor) { return -(6 + 16 / divisor); }

}  // namespace quvel::app
