// The table cells' marks (table_cell_marks.h).

#include "app/imageview/table_cell_marks.h"

#include <cstdint>
#include <cstdio>

#include "records/text_line_list.h"

namespace quvel::app {
namespace {

// Walks the circular field list and, for each table field, its circular cell list, turning every
// cell into a mark. Each list is read from the node after its sentinel until the sentinel comes
// round again. Coordinates are narrowed to 16 bits before the integer division, so 65546 at
// divisor 2 gives 5, not 32773.
int shown(std::int32_t value, int divisor) { return static_cast<std::int16_t>(value) / divisor; }

TableCellMark markOf(const Fld& cell, int divisor) {
  TableCellMark m;
  m.x1 = shown(cell.x1, divisor);
  m.y1 = shown(cell.y1, divisor);
  m.x2 = shown(cell.x2, divisor);
  m.y2 = shown(cell.y2, divisor);
  // The merge group is tested first, so a merged cell that also has text lines counts as Merged.
  m.kind = cell.mergeGroup != 0                  ? CellMarkKind::Merged
           : numberOfTextLines(cell.lines) > 0 ? CellMarkKind::WithText
                                                 : CellMarkKind::Plain;
  char label[32];
  std::snprintf(label, sizeof label, "%d:%d", cell.fieldNo, cell.column);
  m.label = label;
  return m;
}

}  // namespace

std::vector<TableCellMark> tableCellMarks(const Fld* fields, int divisor) {
  std::vector<TableCellMark> out;
  // Refusing divisors below 1 here keeps zero out of the division in shown().
  if (fields == nullptr || divisor < 1) return out;
  for (const Fld* f = fields->next; f != fields; f = f->next) {
    if (f->attr.kind != kFldKindTable || f->cells == nullptr) continue;
    for (const Fld* cell = f->cells->next; cell != f->cells; cell = cell->next) out.push_back(markOf(*cell, divisor));
  }
  return out;
}

}  // namespace quvel::app
