#pragma once
// Finishing the tables of a layout: which separator borders each side of a
// cell, which cells are really one merged cell (their text gathered in the
// group's first cell), narrow cells at a table's left edge laid out again
// as vertical text, and whole tables laid out again as table areas.
//
// A table field (kind 102) holds its cells (kind 103) in `cells`; a cell's
// row is Fld::fieldNo and its column Fld::column, both from 1. In a table
// of direction 0 rows count from the top and columns from the left; in any
// other direction the row number counts columns from the right and the
// column number rows from the top.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Bits of a cell's border word, from the flag byte of the separator field
// bordering that side.
enum : std::int16_t {
  kBorderClass2 = 0x01,  // the separator has class bit 0x02
  kBorderClass4 = 0x02,  // class bit 0x04 (and not 0x02)
  kBorderClass8 = 0x04,  // class bit 0x08 (and neither of the others)
  kBorderDotted = 0x08,  // bit 0x10
  kBorderDrawn = 0x10,   // bit 0x20
  kBorderRuled = kBorderClass2 | kBorderClass4,
};

// The border word of a separator field's flag byte.
std::int16_t borderWordOf(std::uint8_t flags);

// Sets the four border words of every cell of every table with cells from
// the separators of the two lists lying over tables (flag 0x01), and each
// bordered side's thickness word from its separator. The margin (2 mm) and
// the reach (15 mm) come from the image's working resolution. Returns 1.
int setTableCellBorders(Fld* fields, Fld* hSeparators, Fld* vSeparators, CPICT_INFO* image);

// The per-cell work of setTableCellBorders: for a table of direction 0 and
// for any other direction. `table` is the table's rectangle widened by the
// margin and clipped to the image; rows and columns the highest numbers of
// the table's cells; n the table's number among the tables with cells;
// reach the distance looked beyond a cell without a neighbour.
struct CellBorderContext {
  const Fld* fields;
  const Fld* hSeparators;
  const Fld* vSeparators;
  const Fld* tableField;
  quvel::Rect table;
  std::int32_t rows;
  std::int32_t columns;
  int n;
  std::int32_t reach;
};
void setCellBordersH(Fld* cell, const CellBorderContext& c);
void setCellBordersV(Fld* cell, const CellBorderContext& c);

// Numbers groups of neighbouring cells that no ruled border separates and
// whose outer borders match (merge group, 0 none), and moves the text lines
// of every group into its first cell, whose lines are then re-formed.
// Tables with attribute bytes 20 and 21 both 1, or byte 23 set, get no
// groups. 1, or -111 (the groups numbered before stay).
int groupMergedCells(Fld* fields, CPICT_INFO* image);

// Tall, narrow cells at a table's left edge whose lines are all short are
// laid out again as vertical text, each replaced by the resulting cell.
// 1, or -111.
int relayoutNarrowLeftCells(Fld* fields, LayoutState& state);

// Lays every table field of out->list[1] out again as a table area. 1, or
// -111.
int relayoutTableFlds(LayoutFlds* out, LayoutState& state);
