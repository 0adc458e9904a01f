#pragma once
// One finished field laid out again by the layout main (the page's, handed
// down in the layout state's page context) and the result put in its
// place, and the rectangle of a table cell.
//
// The operations rely only on the layout's three output lists (fields,
// horizontal and vertical separators) and on -111. A layout that fails
// otherwise (for instance while the layout main is missing) leaves the
// field as it was and its result is returned.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"
#include "platform/base/rect.h"

// Lays the field out again as an area of its own (column counts and the
// language-by-recognition switch cleared); the result fields replace it in
// its list, none leaves it removed. The field is freed. 1, -111 or the
// layout's failing result.
int relayoutFld(Fld* field, LayoutState& state);

// The same for a field of a vertical region that holds horizontal text:
// only the first column count and the language-by-recognition switch are
// cleared, so the field is laid out with its own (horizontal) direction.
int relayoutFldHorizontally(Fld* field, LayoutState& state);

// Every text field of out->list[1] of a fixed area whose direction byte is
// 0 is laid out again horizontally (relayoutFldHorizontally), then every
// field of the list is numbered 1, 2, 3 ... in list order. 1 or -111; a
// layout that fails otherwise leaves its field as it was.
int relayoutHorizontalTextFlds(LayoutFlds* out, LayoutState& state);

// Lays a table cell out again as an automatic table area of one field; the
// first resulting cell with text replaces the cell (which is freed), else
// the cell stays. 1, -111 or the layout's failing result.
int relayoutCellFld(Fld* cell, LayoutState& state);

// Lays a table out again as an automatic table area: the resulting
// separators join the page's separator lists (renumbered there, without
// lines or boxes) and the resulting fields replace the table, none leaves it
// removed. 1, -111 or the layout's failing result.
int relayoutTableFld(Fld* table, LayoutFlds* page, LayoutState& state);

// The rectangle (left, top, right, bottom) of the cell at the column and
// row in the n-th table field that has cells (from 1). 1 when found, else
// 0 (also for a null list or a row or column below 1).
int getTableCellRect(std::int32_t column, quvel::Rect* rect, const Fld* list, int n, std::int32_t row);
