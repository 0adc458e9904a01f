/*
 * Finds the separator that borders each side of a table cell, then uses those borders to decide
 * which neighbouring cells are really one. setTableCellBorders fills the border words that
 * groupMergedCells compares, so it has to run first. Grouping pairs cells along the row numbers,
 * then along the column numbers, tidies the group numbers, and finally moves the text of each
 * group into one cell. The two relayout functions work separately from this and hand narrow
 * left-hand cells or whole tables to the field relayout. The lists walked here are rings with a
 * head node that holds no data, so a walk ends on returning to the head.
 */
#include "engine/layout/segmentation/table_cells.h"

#include <algorithm>
#include <vector>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/rules/crossing_tests.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/field_relayout.h"
#include "engine/layout/segmentation/text_field_lines.h"

namespace {

using dorvane::layout::kNoMemory;
enum Side { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

// A ring whose head points to itself is empty, so callers that pass this test may read cells->next
// as a real cell.
bool hasCells(const Fld* f) {
  return f->attr.kind == kFldKindTable && f->cells != nullptr && f->cells->next != f->cells;
}

// The highest numbers stand in for the table's size. Numbers may have gaps, so a position within
// these limits need not have a cell.
void highestNumbers(const Fld* table, std::int32_t* rows, std::int32_t* columns) {
  *rows = *columns = 0;
  for (const Fld* c = table->cells->next; c != table->cells; c = c->next) {
    *rows = std::max(*rows, c->fieldNo);
    *columns = std::max(*columns, c->column);
  }
}

// A separator that may border a cell of the table: it lies over a table,
// and a dotted one only where the table accepts dotted borders.
bool counts(const Fld* s, std::uint8_t acceptDotted) {
  const std::uint8_t flags = s->attr.kind;
  if ((flags & kSeparatorFromArrays) == 0) return false;
  return !((flags & kSeparatorDotted) != 0 && acceptDotted == 0);
}

int segmentTest(bool vertical, const Fld* s, const quvel::Rect& r) {
  return vertical ? isVKeisenCrossRect(s->x1, s->y1, s->x2, s->y2, r)
                  : isHKeisenCrossRect(s->x1, s->y1, s->x2, s->y2, r);
}

// The inner measures of a cell's grid rectangle.
struct CellFrame {
  std::int32_t cx, cy, xl, xr, yt, yb;
};

// Cuts the rounded share `inset` off each end, so that lines touching only a corner of the cell do
// not count. With x = 10, w = 100 and inset 0.3, tx is 30 and the inner span is 40 to 79, centred
// on cx = 59.
CellFrame frameOf(const Fld* cell, double inset) {
  const std::int32_t x = cell->cellX, y = cell->cellY, w = cell->cellWidth, h = cell->cellHeight;
  const std::int32_t b = y + h - 1;
  const auto tx = static_cast<std::int32_t>(inset * w + 0.5);
  const auto ty = static_cast<std::int32_t>(inset * h + 0.5);
  return {(w + 2 * x - 1) / 2, (b + y) / 2, x + tx, x + w - tx - 1, y + ty, b - ty};
}

// The edge rule of a side without neighbour cells: the separator lies
// wholly beyond the cell's centre on that side and overlaps the inner part.
bool edgeBorders(const Fld* s, Side side, const CellFrame& f) {
  switch (side) {
    case kTop: return s->y1 < f.cy && s->y2 < f.cy && s->x1 <= f.xr && s->x2 >= f.xl;
    case kBottom: return s->y1 > f.cy && s->y2 > f.cy && s->x1 <= f.xr && s->x2 >= f.xl;
    case kRight: return s->x1 > f.cx && s->x2 > f.cx && s->y1 <= f.yb && s->y2 >= f.yt;
    case kLeft: return s->x1 < f.cx && s->x2 < f.cx && s->y1 <= f.yb && s->y2 >= f.yt;
  }
  return false;
}

// The first counting separator that borders the side, or null.
const Fld* findBorder(const Fld* separators, std::uint8_t acceptDotted, Side side, bool edge, const quvel::Rect& q,
                      const CellFrame& f, const quvel::Rect& table) {
  if (separators == nullptr) return nullptr;
  const bool vertical = side == kLeft || side == kRight;
  const int beyond = vertical ? kRectLeftOfVLine : kRectAboveHLine;
  // The walk stops at the first separator past the rectangle, which relies on the list being
  // sorted from top to bottom, or from left to right for vertical separators.
  for (const Fld* s = separators->next; s != separators; s = s->next) {
    if (!counts(s, acceptDotted)) continue;
    // The table test comes first because the edge rule sets no outer limit: without it a line far
    // outside the table could border an edge cell.
    const int t = segmentTest(vertical, s, table);
    if (t == beyond) return nullptr;
    if (t != kLineCrossesRect) continue;
    if (edge) {
      if (edgeBorders(s, side, f)) return s;
      continue;
    }
    const int r = segmentTest(vertical, s, q);
    if (r == beyond) return nullptr;
    if (r == kLineCrossesRect) return s;
  }
  return nullptr;
}

std::int32_t centreY(const quvel::Rect& r) { return (r.y1 + r.y2) / 2; }
std::int32_t centreX(const quvel::Rect& r) { return (r.x1 + r.x2) / 2; }

// Neighbour cell (row, column) of table n, if any.
bool neighbour(const CellBorderContext& c, std::int32_t row, std::int32_t column, quvel::Rect* r) {
  return getTableCellRect(column, r, c.fields, c.n, row) == 1;
}

// Without a separator only the class bits are cleared; the dotted and drawn bits and the thickness
// keep their values, so the caller zeroes the words beforehand.
void setSide(Fld* cell, Side side, const Fld* s) {
  if (s == nullptr) {
    cell->border[side] &= ~(kBorderClass2 | kBorderClass4 | kBorderClass8);
    return;
  }
  cell->border[side] = borderWordOf(s->attr.kind);
  cell->borderThickness[side] = s->lineThickness;
}

// The neighbours of one cell's four sides: (row[side], column[side]), and
// whether the side is the table's edge in the numbering.
struct Neighbours {
  std::int32_t row[4];
  std::int32_t column[4];
  bool edge[4];
};

// For each side, searches a strip running from the cell's centre to the neighbour's centre, as
// wide as the cell's inner part. At a table edge the strip is not used and the edge rule decides
// from the frame alone.
void setBorders(Fld* cell, const CellBorderContext& c, double inset, const Neighbours& nb) {
  const CellFrame f = frameOf(cell, inset);
  const std::uint8_t acceptH = c.tableField->attr.hDottedSeparators;
  const std::uint8_t acceptV = c.tableField->attr.vDottedSeparators;
  for (const Side side : {kTop, kRight, kBottom, kLeft}) {
    quvel::Rect n{};
    // A side inside the table may still have no neighbour, because numbers can have gaps. The
    // strip then ends `reach` beyond the inner frame.
    const bool found = !nb.edge[side] && neighbour(c, nb.row[side], nb.column[side], &n);
    quvel::Rect q{};
    switch (side) {
      case kTop: q = {f.xl, found ? centreY(n) : f.yt - c.reach, f.xr, f.cy}; break;
      case kRight: q = {f.cx, f.yt, found ? centreX(n) : f.xr + c.reach, f.yb}; break;
      case kBottom: q = {f.xl, f.cy, f.xr, found ? centreY(n) : f.yb + c.reach}; break;
      case kLeft: q = {found ? centreX(n) : f.xl - c.reach, f.yt, f.cx, f.yb}; break;
    }
    const bool vertical = side == kLeft || side == kRight;
    const Fld* s = findBorder(vertical ? c.vSeparators : c.hSeparators, vertical ? acceptV : acceptH, side,
                              nb.edge[side], q, f, c.table);
    setSide(cell, side, s);
  }
}

// ---- Merged cells

struct TableCells {
  Fld* table;
  std::int32_t rows;
  std::int32_t columns;
  // Searches the whole ring and returns the first match, or null for a gap in the numbering, which
  // callers have to check.
  Fld* at(std::int32_t row, std::int32_t column) const {
    for (Fld* c = table->cells->next; c != table->cells; c = c->next)
      if (c->fieldNo == row && c->column == column) return c;
    return nullptr;
  }
  template <class F>
  void each(F f) const {
    for (Fld* c = table->cells->next; c != table->cells; c = c->next) f(c);
  }
};

// Both cells must carry the same ruled class bit on the shared side. Words 0x09 and 0x01 share
// 0x01 and separate the cells; 0x01 and 0x02 share nothing and do not.
bool shareRuled(std::int16_t a, std::int16_t b) { return (a & b & kBorderRuled) != 0; }

// Cells of one column in a group.
int countInColumn(const TableCells& t, std::int16_t group, std::int32_t column) {
  int n = 0;
  t.each([&](Fld* c) { n += (c->mergeGroup == group && c->column == column) ? 1 : 0; });
  return n;
}

// Pairs along the row numbers.
void joinAlongRows(const TableCells& t, int* groups) {
  const AreaAttributes& a = t.table->attr;
  const bool horizontal = a.direction == 0;
  // Row numbers run across the page in a vertical table, so there the column attribute decides
  // whether this pass is skipped.
  if (a.useAreaRect == 0 && (horizontal ? a.findRows : a.findColumns) != 0) return;
  for (std::int32_t i = 1; i <= t.columns; ++i) {
    for (std::int32_t k = 1; k < t.rows; ++k) {
      Fld* d = t.at(k, i);
      Fld* e = t.at(k + 1, i);
      if (d == nullptr || e == nullptr) continue;
      const bool separated = horizontal ? shareRuled(d->border[kBottom], e->border[kTop])
                                        : shareRuled(d->border[kLeft], e->border[kRight]);
      if (separated) continue;
      // The whole words must be equal, dotted and drawn bits included, so a solid side never
      // matches a dotted one. Thickness is not compared.
      const bool match = horizontal
                             ? d->border[kRight] == e->border[kRight] && d->border[kLeft] == e->border[kLeft]
                             : d->border[kTop] == e->border[kTop] && d->border[kBottom] == e->border[kBottom];
      if (!match) continue;
      // If d already has a group, the pair just before gave it the latest number, so *groups is
      // still right. Rows 1, 2 and 3 joining in turn all get the same number.
      if (d->mergeGroup == 0) ++*groups;
      d->mergeGroup = e->mergeGroup = static_cast<std::int16_t>(*groups);
    }
  }
}

// In a horizontal table a pair with a group goes on only when that group
// starts in the pair's row.
bool groupStartsInRow(const TableCells& t, const Fld* d, const Fld* e, std::int32_t row) {
  if (d->mergeGroup == 0 && e->mergeGroup == 0) return true;
  for (Fld* c = t.table->cells->next; c != t.table->cells; c = c->next) {
    if (c->mergeGroup == 0) continue;
    // The first cell in list order that belongs to either group decides. A group over rows 1 and 2
    // is therefore weighed against its neighbour in row 1 and not again in row 2.
    if (c->mergeGroup == d->mergeGroup || c->mergeGroup == e->mergeGroup) return c->fieldNo == row;
  }
  return false;
}

// Joins only what keeps a group rectangular. A pair in which only e has a group is left alone.
void joinPair(const TableCells& t, Fld* d, Fld* e, std::int32_t column, int* groups) {
  const std::int16_t g = d->mergeGroup, h = e->mergeGroup;
  if (g == 0 && h == 0) {
    ++*groups;
    d->mergeGroup = e->mergeGroup = static_cast<std::int16_t>(*groups);
  } else if (g != 0 && h != 0) {
    // Two groups join only when equally tall in the touching columns: two cells beside two are
    // joined, two beside three are not. The number h is then left without cells until
    // cleanUpGroups removes it.
    if (countInColumn(t, g, column) != countInColumn(t, h, column + 1)) return;
    t.each([&](Fld* c) {
      if (c->mergeGroup == h) c->mergeGroup = g;
    });
  } else if (g != 0 && countInColumn(t, g, column) == 1) {
    // A single cell may extend a group only where that group has one cell in the column; beside a
    // group of two it would leave a notch.
    e->mergeGroup = g;
  }
}

// Pairs along the column numbers.
void joinAlongColumns(const TableCells& t, int* groups) {
  const AreaAttributes& a = t.table->attr;
  const bool horizontal = a.direction == 0;
  if (a.useAreaRect == 0 && (horizontal ? a.findColumns : a.findRows) != 0) return;
  for (std::int32_t k = 1; k <= t.rows; ++k) {
    for (std::int32_t l = 1; l < t.columns; ++l) {
      Fld* d = t.at(k, l);
      Fld* e = t.at(k, l + 1);
      if (d == nullptr || e == nullptr || (d->mergeGroup != 0 && d->mergeGroup == e->mergeGroup)) continue;
      if (horizontal) {
        if (shareRuled(d->border[kRight], e->border[kLeft])) continue;
        if (d->border[kTop] != e->border[kTop] || d->border[kBottom] != e->border[kBottom]) continue;
        if (!groupStartsInRow(t, d, e, k)) continue;
      } else {
        if (shareRuled(d->border[kBottom], e->border[kTop])) continue;
        if (d->border[kRight] != e->border[kRight] || d->border[kLeft] != e->border[kLeft]) continue;
      }
      joinPair(t, d, e, l, groups);
    }
  }
}

// Removes group k: its cells get 0 and the groups above move down.
void removeGroup(const TableCells& t, std::int16_t k, int* groups) {
  // Moving the higher numbers down keeps them running from 1 to *groups without a gap.
  t.each([&](Fld* c) {
    if (c->mergeGroup == k) {
      c->mergeGroup = 0;
    } else if (c->mergeGroup > k) {
      --c->mergeGroup;
    }
  });
  --*groups;
}

void cleanUpGroups(const TableCells& t, int* groups) {
  // k stays put after a removal, because the next group has just moved down to that number. If
  // group 2 of 3 goes, the old group 3 is examined as 2.
  for (std::int16_t k = 1; k <= *groups;) {
    int cells = 0, withText = 0;
    Fld* only = nullptr;
    t.each([&](Fld* c) {
      if (c->mergeGroup != k) return;
      ++cells;
      only = c;
      withText += numberOfTextLines(c->lines) > 0 ? 1 : 0;
    });
    // In a table of direction 1, a group with text in two or more cells is dissolved, so their
    // texts stay apart. Groups emptied by joinPair go here too.
    if (cells == 0 || (cells > 1 && t.table->attr.direction == 1 && withText >= 2)) {
      removeGroup(t, k, groups);
      continue;
    }
    // The number stays in use without a cell; gatherGroupText finds nothing for it and passes on.
    if (cells == 1) only->mergeGroup = 0;
    ++k;
  }
}

// The text of every group goes to its first cell.
int gatherGroupText(const TableCells& t, int groups) {
  for (std::int16_t l = 1; l <= groups; ++l) {
    Fld* first = nullptr;
    bool moved = false;
    for (Fld* c = t.table->cells->next; c != t.table->cells; c = c->next) {
      if (c->mergeGroup != l) continue;
      if (first == nullptr) {
        first = c;
        continue;
      }
      if (c->lines == nullptr) continue;
      moved = moved || numberOfTextLines(c->lines) > 0;
      if (addTextLineList(&c->lines, &first->lines) != 1) return kNoMemory;
      // The last cell whose lines were added sets the direction, which then chooses how the lines
      // are re-formed.
      first->attr.direction = c->attr.direction;
    }
    // Lines are re-formed only if text was really added; otherwise the first cell's lines stay as
    // they are.
    if (!moved) continue;
    const int r = first->attr.direction != 0 ? mergeOverlappingVLines(first) : mergeOverlappingLines(first);
    if (r == kNoMemory) return kNoMemory;
  }
  return 1;
}

// With charWidth 30 and charHeight 32, the cell must be at least 64 high, end no more than 120
// right of the table's left edge, and have no line wider than 45. A line list with no lines in it
// passes.
bool isNarrowLeftCell(const Fld* cell, std::int32_t left) {
  if (cell->y2 - cell->y1 + 1 < 200 * cell->charHeight / 100) return false;
  if (cell->x2 > left + 400 * cell->charWidth / 100) return false;
  if (cell->lines == nullptr) return false;
  for (const TextLine* l = cell->lines->next; l != cell->lines; l = l->next)
    if (l->x2 - l->x1 + 1 > 150 * cell->charWidth / 100) return false;
  return true;
}

}  // namespace

// The class bits exclude one another and the first one found wins, while dotted and drawn are
// added on top: flags 0x16 give 0x01 | 0x08 = 0x09.
std::int16_t borderWordOf(std::uint8_t flags) {
  std::int16_t word = 0;
  if ((flags & kSeparatorClass2) != 0) {
    word |= kBorderClass2;
  } else if ((flags & kSeparatorClass4) != 0) {
    word |= kBorderClass4;
  } else if ((flags & kSeparatorClass8) != 0) {
    word |= kBorderClass8;
  }
  if ((flags & kSeparatorDotted) != 0) word |= kBorderDotted;
  if ((flags & kSeparatorDrawnLine) != 0) word |= kBorderDrawn;
  return word;
}

void setCellBordersH(Fld* cell, const CellBorderContext& c) {
  const std::int32_t r = cell->fieldNo, k = cell->column;
  // The entries follow the order of Side: top, right, bottom, left.
  const Neighbours nb{{r - 1, r, r + 1, r}, {k, k + 1, k, k - 1}, {r == 1, k == c.columns, r == c.rows, k == 1}};
  setBorders(cell, c, 0.3, nb);
}

void setCellBordersV(Fld* cell, const CellBorderContext& c) {
  const std::int32_t r = cell->fieldNo, k = cell->column;
  // Rows count from the right here, so the cell to the right has the lower row number and the cell
  // above the lower column number. For row 2, column 3, the right neighbour is row 1, column 3.
  const Neighbours nb{{r, r - 1, r, r + 1}, {k - 1, k, k + 1, k}, {k == 1, r == 1, k == c.columns, r == c.rows}};
  setBorders(cell, c, 0.2, nb);
}

int setTableCellBorders(Fld* fields, Fld* hSeparators, Fld* vSeparators, CPICT_INFO* image) {
  if (fields == nullptr || image == nullptr) return 1;
  const double dpi = image->workResolution;
  // At a resolution of 400 the margin comes to 32 pixels and the reach to 240.
  const auto margin = static_cast<std::int32_t>(dpi * 20 * 4 / 100 / 10);
  const auto reach = static_cast<std::int32_t>(dpi * 150 * 4 / 100 / 10);
  int n = 0;
  for (const Fld* t = fields->next; t != fields; t = t->next) {
    if (!hasCells(t)) continue;
    // Only tables with cells are counted, and getTableCellRect is given this number to find the
    // table, so both must count alike.
    ++n;
    CellBorderContext c{fields, hSeparators, vSeparators, t, {}, 0, 0, n, reach};
    c.table = {std::max(0, t->x1 - margin), std::max(0, t->y1 - margin), std::min(image->width - 1, t->x2 + margin),
               std::min(image->height - 1, t->y2 + margin)};
    highestNumbers(t, &c.rows, &c.columns);
    for (Fld* cell = t->cells->next; cell != t->cells; cell = cell->next) {
      std::fill(std::begin(cell->border), std::end(cell->border), std::int16_t{0});
      if (t->attr.direction == 0) {
        setCellBordersH(cell, c);
      } else {
        setCellBordersV(cell, c);
      }
    }
  }
  return 1;
}

int groupMergedCells(Fld* fields, CPICT_INFO*) {
  if (fields == nullptr) return 1;
  // Old numbers are cleared in all fields first, so that tables skipped below do not keep stale
  // groups.
  for (Fld* f = fields->next; f != fields; f = f->next) {
    f->mergeGroup = 0;
    if (f->attr.kind != kFldKindTable || f->cells == nullptr) continue;
    for (Fld* c = f->cells->next; c != f->cells; c = c->next) c->mergeGroup = 0;
  }
  for (Fld* f = fields->next; f != fields; f = f->next) {
    if (!hasCells(f)) continue;
    if ((f->attr.findRows == 1 && f->attr.findColumns == 1) || f->attr.cellConnection == 1) continue;
    TableCells t{f, 0, 0};
    highestNumbers(f, &t.rows, &t.columns);
    int groups = 0;
    // This pass has to come first: the column pass compares the heights of the groups it has
    // built.
    joinAlongRows(t, &groups);
    joinAlongColumns(t, &groups);
    cleanUpGroups(t, &groups);
    if (gatherGroupText(t, groups) == kNoMemory) return kNoMemory;
  }
  return 1;
}

int relayoutNarrowLeftCells(Fld* fields, LayoutState& state) {
  if (fields == nullptr) return 1;
  for (Fld* t = fields->next; t != fields; t = t->next) {
    if (!hasCells(t)) continue;
    std::int32_t left = t->cells->next->x1;
    // The left edge is taken over all cells before any is laid out again, so replacements cannot
    // shift it.
    for (const Fld* c = t->cells->next; c != t->cells; c = c->next) left = std::min(left, c->x1);
    for (Fld* c = t->cells->next; c != t->cells;) {
      // The successor is read first because the relayout replaces the cell.
      Fld* next = c->next;
      if (isNarrowLeftCell(c, left) && relayoutCellFld(c, state) == kNoMemory) return kNoMemory;
      c = next;
    }
  }
  return 1;
}

int relayoutTableFlds(LayoutFlds* out, LayoutState& state) {
  Fld* fields = out->list[kLayoutFields];
  if (fields == nullptr) return 1;
  for (Fld* f = fields->next; f != fields;) {
    // The successor is read before the call, since the relayout may take this field out of the
    // list.
    Fld* next = f->next;
    if (f->attr.kind == kFldKindTable && relayoutTableFld(f, out, state) == kNoMemory) return kNoMemory;
    f = next;
  }
  return 1;
}
