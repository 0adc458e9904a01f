/*
 * Turns a region's outline tree into layout fields and later fits table cells to a grid.
 * regionFlds picks one of two builders by the area code; both create fields through newAreaFld, so
 * they start from the area's attributes and sizes, and a block's lines and characters are then
 * written below its field. The two public builders call fitBlocks first, append to the caller's
 * list, then refit and sort the whole list, earlier fields included. makeTableCellFlds is a
 * separate step over finished fields: it needs state.cellGrid and borrows laidOut as a temporary
 * mark for cells already placed.
 */
#include "engine/layout/segmentation/fields_from_blocks.h"

#include <utility>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "engine/layout/measures/outline_tree.h"

namespace {

// Taken off each side, so a new cell keeps about the middle 40 percent: a grid cell from 0 to 99
// is 100 wide and gives 30 to 69.
constexpr std::int32_t kNewCellInsetPercent = 30;

// A field of the state's area: attributes, sizes, copies of the area's own
// child fields and boxes. Null when out of memory (nothing is left in the
// list then).
Fld* newAreaFld(const LayoutState& state, Fld** list) {
  Fld* f = createFld(list);
  if (f == nullptr) return nullptr;
  f->column = -1;
  f->attr = state.attrs;
  f->charWidth = static_cast<std::int16_t>(state.charWidth);
  f->charHeight = static_cast<std::int16_t>(state.charHeight);
  f->charGap = static_cast<std::int16_t>(state.hGap);
  f->refHeight = static_cast<std::int16_t>(state.lineHeight);
  if (copyFldListDeep(state.excludedFlds, &f->children) != kRecordOk ||
      copyRecgList(state.ownRecgs, &f->recg) != kRecordOk) {
    // createFld has already linked the field into the list, so a failed copy must take it out
    // again.
    freeFldBp(f);
    return nullptr;
  }
  return f;
}

void setRect(Fld* f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  f->x1 = x1, f->y1 = y1, f->x2 = x2, f->y2 = y2;
}

// One text line per line of the block, one box per character.
int writeLines(const LayoutState& state, const Outline& block, Fld* f) {
  // A block with no lines or too many still keeps its field, just without text lines, and counts
  // as success. An overlong line further down is skipped alone; the lines after it are still
  // written.
  if (block.children == nullptr || numberOfOutline(block.children) > kMaxFieldLines) return kRecordOk;
  for (const Outline* line : dorvane::listNodes(block.children)) {
    if (numberOfOutline(line->children) > kMaxLineBoxes) continue;
    TextLine* t = createTextLine(&f->lines);
    if (t == nullptr) return kRecordNoMemory;
    t->x1 = line->x1, t->y1 = line->y1, t->x2 = line->x2, t->y2 = line->y2;
    t->language = state.attrs.language;
    if (line->children == nullptr) continue;
    for (const Outline* c : dorvane::listNodes(line->children)) {
      Recg* r = createRecg(&t->recg);
      if (r == nullptr) return kRecordNoMemory;
      r->x1 = c->x1, r->y1 = c->y1, r->x2 = c->x2, r->y2 = c->y2;
      r->attribute = c->mark;
      r->segKind = 0;
    }
    // Left to right whatever the direction; for vertical writing writtenVertically sorts the same
    // boxes again by y.
    sortRecgByX(t->recg);
  }
  return kRecordOk;
}

// A text-like field from a block, numbered k, of the given kind.
int blockFld(const LayoutState& state, const Outline& block, std::int32_t k, std::uint8_t kind, Fld** list) {
  Fld* f = newAreaFld(state, list);
  if (f == nullptr) return kRecordNoMemory;
  setRect(f, block.x1, block.y1, block.x2, block.y2);
  f->fieldNo = k;
  // The block's own direction replaces the area's. laidOut carries the block's kind from here on,
  // which is why fillTable clears it before using it as a mark.
  f->attr.direction = block.aux;
  f->attr.kind = kind;
  f->laidOut = block.kind;
  // Cell-text fields keep the area's code; only plain text fields are narrowed.
  if (kind == kFldKindText && f->attr.code == kAreaCodeText) f->attr.code = kAreaCodeTextOnly;
  return writeLines(state, block, f);
}

// A table field numbered k over the rectangle.
Fld* tableFld(const LayoutState& state, const quvel::Rect& r, std::int32_t k, Fld** list) {
  Fld* f = newAreaFld(state, list);
  if (f == nullptr) return nullptr;
  setRect(f, r.x1, r.y1, r.x2, r.y2);
  f->fieldNo = k;
  f->attr.code = kAreaCodeAuto;
  f->attr.kind = kFldKindTable;
  return f;
}

// Row and column separator switches of a table region's mark word.
void applyRegionMark(Fld* f, std::int16_t mark) {
  // Mark 1 turns both searches off, 2 only the rows, 3 only the columns; other marks leave both
  // on.
  f->attr.findRows = (mark == 1 || mark == 2) ? 0 : 1;
  f->attr.findColumns = (mark == 1 || mark == 3) ? 0 : 1;
  f->attr.table = 1;
}

// k belongs to the caller and is raised before use, so numbering continues: with k at 3, two
// regions become 4 and 5. Region marks count only while the area's table switch is off; otherwise
// the switches copied from the area stay.
int tableRegionFlds(const LayoutState& state, std::int32_t& k, Fld** list) {
  for (const Outline* region : dorvane::listNodes(state.tables)) {
    Fld* f = tableFld(state, quvel::Rect{region->x1, region->y1, region->x2, region->y2}, ++k, list);
    if (f == nullptr) return kRecordNoMemory;
    f->attr.direction = region->aux;
    if (state.attrs.table == 0) applyRegionMark(f, region->mark);
  }
  return kRecordOk;
}

// Lists are circular with a sentinel, so a non-null list can still be empty: its sentinel then
// points to itself.
bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

int automaticAreaFlds(LayoutState& state, Fld** list) {
  std::int32_t k = 0;
  if (state.attrs.table != 0) {
    Fld* table = tableFld(state, state.areaRect, 1, list);
    if (table == nullptr) return kRecordNoMemory;
    table->attr.table = 1;
    k = 1;
    // Without blocks the table's cell list stays unset; fillTable copes with that by creating the
    // cells it needs.
    if (!hasNodes(state.outlines)) return kRecordOk;
    for (const Outline* block : dorvane::listNodes(state.outlines)) {
      if (blockFld(state, *block, ++k, kFldKindCellText, &table->cells) != kRecordOk) return kRecordNoMemory;
    }
    return kRecordOk;
  }
  if (hasNodes(state.tables)) return tableRegionFlds(state, k, list);
  return tableFld(state, state.areaRect, 1, list) != nullptr ? kRecordOk : kRecordNoMemory;
}

// One counter runs through blocks, pictures and tables: three blocks and two pictures take 1 to 5,
// and a following table region 6. The field over the whole area is made only when all three lists
// are empty.
int otherAreaFlds(LayoutState& state, Fld** list) {
  std::int32_t k = 0;
  if (hasNodes(state.outlines)) {
    for (const Outline* block : dorvane::listNodes(state.outlines)) {
      if (blockFld(state, *block, ++k, kFldKindText, list) != kRecordOk) return kRecordNoMemory;
    }
  } else if (!hasNodes(state.pictures) && !hasNodes(state.tables)) {
    Fld* f = newAreaFld(state, list);
    if (f == nullptr) return kRecordNoMemory;
    setRect(f, state.areaRect.x1, state.areaRect.y1, state.areaRect.x2, state.areaRect.y2);
    f->fieldNo = ++k;
    f->attr.code = kAreaCodeTextOnly;
    f->attr.kind = kFldKindText;
    return kRecordOk;
  }
  if (state.attrs.code != kAreaCodeTextOnly && hasNodes(state.pictures)) {
    for (const Outline* p : dorvane::listNodes(state.pictures)) {
      Fld* f = newAreaFld(state, list);
      if (f == nullptr) return kRecordNoMemory;
      setRect(f, p->x1, p->y1, p->x2, p->y2);
      f->fieldNo = ++k;
      f->attr.kind = kFldKindPicture;
    }
  }
  if (state.attrs.code == kAreaCodeText && hasNodes(state.tables)) return tableRegionFlds(state, k, list);
  return kRecordOk;
}

int regionFlds(LayoutState& state, Fld** list) {
  return state.attrs.code == kAreaCodeAuto ? automaticAreaFlds(state, list) : otherAreaFlds(state, list);
}

// A field of a region of vertical writing: its sizes, and its boxes top to
// bottom.
void writtenVertically(const LayoutState& state, Fld* f) {
  f->charGap = static_cast<std::int16_t>(state.vGap);
  f->refHeight = static_cast<std::int16_t>(state.columnWidth);
  if (f->lines == nullptr) return;
  for (TextLine* t : dorvane::listNodes(f->lines)) sortRecgByY(t->recg);
}

// The grid cell's size and place on a cell field.
void placeCell(Fld* cell, const CellGridCell& g, std::int32_t row, std::int32_t column) {
  cell->fieldNo = row;
  cell->column = column;
  cell->cellX = g.x1;
  cell->cellY = g.y1;
  // Grid corners are inclusive, hence the 1: from 10 to 19 is 10 wide.
  cell->cellWidth = g.x2 - g.x1 + 1;
  cell->cellHeight = g.y2 - g.y1 + 1;
  // Marks the cell as taken, so cellAt passes over it for later grid cells and the sweep in
  // fillTable keeps it.
  cell->laidOut = 1;
}

bool hasLines(const Fld* f) { return f->lines != nullptr && f->lines->next != f->lines; }

// The far edges are excluded: with g.x1 = 0 and g.x2 = 100, a centre at 99 matches and one at 100
// does not. Where the next grid cell starts at 100, that centre therefore belongs to one cell
// only.
Fld* cellAt(Fld* cells, const CellGridCell& g) {
  for (Fld* c : dorvane::listNodes(cells)) {
    const std::int32_t cx = (c->x1 + c->x2) / 2;
    const std::int32_t cy = (c->y1 + c->y2) / 2;
    if (c->laidOut == 0 && hasLines(c) && cx >= g.x1 && cx < g.x2 && cy >= g.y1 && cy < g.y2) return c;
  }
  return nullptr;
}

// Unlike newAreaFld, this copies neither child fields nor boxes. Only the field's rectangle is
// inset; placeCell records the full grid cell.
int newEmptyCell(const LayoutState& state, Fld** cells, const CellGridCell& g, std::int32_t i, std::int32_t j) {
  Fld* cell = createFld(cells);
  if (cell == nullptr) return kRecordNoMemory;
  const std::int32_t w = g.x2 - g.x1 + 1;
  const std::int32_t h = g.y2 - g.y1 + 1;
  setRect(cell, g.x1 + w * kNewCellInsetPercent / 100, g.y1 + h * kNewCellInsetPercent / 100,
          g.x2 - w * kNewCellInsetPercent / 100, g.y2 - h * kNewCellInsetPercent / 100);
  cell->attr = state.attrs;
  cell->attr.kind = kFldKindCellText;
  cell->charWidth = static_cast<std::int16_t>(state.charWidth);
  cell->charHeight = static_cast<std::int16_t>(state.charHeight);
  cell->charGap = static_cast<std::int16_t>(state.hGap);
  const bool vertical = state.attrs.direction == 1 || state.attrs.direction == 3;
  cell->refHeight = static_cast<std::int16_t>(vertical ? state.columnWidth : state.lineHeight);
  placeCell(cell, g, i, j);
  return kRecordOk;
}

// Cells in order of row x columns + column; stable.
void sortCells(Fld* cells, std::int32_t columns) {
  // Columns count from 1, so keys stay distinct: with 3 columns, row 1 column 3 gives 6 and row 2
  // column 1 gives 7.
  auto key = [columns](const Fld* f) { return static_cast<std::int64_t>(f->fieldNo) * columns + f->column; };
  // Insertion sort by relinking. next is saved before f moves, and the strict comparison keeps
  // equal keys in their old order.
  for (Fld* f = cells->next->next; f != cells;) {
    Fld* next = f->next;
    Fld* at = f->prev;
    while (at != cells && key(at) > key(f)) at = at->prev;
    if (at != f->prev) {
      dorvane::listUnlink(f);
      dorvane::listLinkAfter(at, f);
    }
    f = next;
  }
}

// Visits the grid row by row, matching or creating a cell for each place, then sweeps out the
// unmatched ones. When two text cells compete for one grid cell, the first in list order wins.
int fillTable(Fld* table, LayoutState& state, std::int32_t rows, std::int32_t columns) {
  if (table->cells != nullptr) {
    for (Fld* c : dorvane::listNodes(table->cells)) c->laidOut = 0;
  }
  for (std::int32_t i = 1; i <= rows; ++i) {
    for (std::int32_t j = 1; j <= columns; ++j) {
      const CellGridCell& g = state.cellGrid[(i - 1) * columns + (j - 1)];
      Fld* cell = table->cells != nullptr ? cellAt(table->cells, g) : nullptr;
      if (cell != nullptr) {
        placeCell(cell, g, i, j);
      } else if (newEmptyCell(state, &table->cells, g, i, j) != kRecordOk) {
        return kRecordNoMemory;
      }
    }
  }
  for (Fld* c = table->cells->next; c != table->cells; c = c->next) {
    // freeFldBp returns the preceding node, so the loop's step to c->next lands on the cell after
    // the deleted one. Survivors get the temporary mark cleared.
    if (c->laidOut == 0) c = freeFldBp(c);
    else c->laidOut = 0;
  }
  if (table->cells->next == table->cells) return kRecordOk;
  sortCells(table->cells, columns);
  return kRecordOk;
}

}  // namespace

int makeFldsFromBlocks(LayoutState& state, Fld** fields) {
  fitBlocks(state.outlines);
  const int result = regionFlds(state, fields);
  if (result != kRecordOk) return result;
  resetFldListRect(*fields);
  sortFldByY(*fields);
  return kRecordOk;
}

int makeVFldsFromBlocks(LayoutState& state, Fld** fields) {
  fitBlocks(state.outlines);
  // Remembers the old tail so that only newly appended fields are switched to vertical sizes and
  // order. If just the sentinel exists, prev is the sentinel itself and last->next is the first
  // new field.
  const Fld* last = *fields == nullptr ? nullptr : (*fields)->prev;
  const int result = regionFlds(state, fields);
  if (result != kRecordOk) return result;
  if (*fields == nullptr) return kRecordOk;
  for (Fld* f = last == nullptr ? (*fields)->next : last->next; f != *fields; f = f->next) {
    writtenVertically(state, f);
    if (f->cells == nullptr) continue;
    for (Fld* cell : dorvane::listNodes(f->cells)) writtenVertically(state, cell);
  }
  resetFldListRect(*fields);
  sortFldByRightDesc(*fields);
  return kRecordOk;
}

int makeTableCellFlds(Fld* fields, LayoutState& state) {
  if (fields == nullptr || state.cellGrid == nullptr) return kRecordOk;
  // n separators bound n - 1 cells: 4 in y and 3 in x give 3 rows and 2 columns, swapped to 2 rows
  // and 3 columns for directions 1 and 3.
  std::int32_t rows = state.ySepCount - 1;
  std::int32_t columns = state.xSepCount - 1;
  if (state.attrs.direction == 1 || state.attrs.direction == 3) std::swap(rows, columns);
  // fillTable indexes cellGrid up to rows * columns - 1, so counts exceeding the grid's size leave
  // the tables untouched.
  if (rows <= 0 || columns <= 0 || rows * columns > state.cellGridRows * state.cellGridColumns) return kRecordOk;
  for (Fld* f : dorvane::listNodes(fields)) {
    if (f->attr.kind != kFldKindTable) continue;
    if (fillTable(f, state, rows, columns) != kRecordOk) return kRecordNoMemory;
  }
  return kRecordOk;
}
