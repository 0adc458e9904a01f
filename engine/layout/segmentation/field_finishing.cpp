/*
 * Applies finishing passes to a page's separators and table fields, changing the records in place.
 * Separator passes fold duplicates together and flag those close to a table. Table passes derive
 * alignment codes from where a cell's text sits in its grid box, and enlarge table rectangles to
 * take in their cells. The passes share no state beyond the lists they are given, and a null list
 * makes each of them return successfully without doing anything.
 */
#include "engine/layout/segmentation/field_finishing.h"

#include <algorithm>
#include <cmath>

#include "records/circular_list.h"
#include "records/fld_list.h"

namespace {

constexpr std::uint8_t kOriginBits = kSeparatorClass2 | kSeparatorClass4 | kSeparatorClass8;
constexpr std::int32_t kTableReach = 24;

bool sameRect(const Fld* a, const Fld* b) { return a->x1 == b->x1 && a->y1 == b->y1 && a->x2 == b->x2 && a->y2 == b->y2; }

bool overlaps(const Fld* a, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return a->x1 <= x2 && a->x2 >= x1 && a->y1 <= y2 && a->y2 >= y1;
}

// The kind byte of a separator that absorbs another's.
std::uint8_t mergedSeparatorKind(std::uint8_t kept, std::uint8_t gone) {
  // Origin bits are exclusive in the result, the lowest one present in either byte winning, while
  // the three mark bits accumulate. Kept 0x08 with gone 0x05 gives 0x05: the mark 0x01 is carried
  // over and 0x04 replaces 0x08. Other bits of the absorbed separator are dropped.
  const std::uint8_t both = kept | gone;
  std::uint8_t kind = static_cast<std::uint8_t>(kept & ~kOriginBits);
  kind |= both & (kSeparatorFromArrays | kSeparatorDotted | kSeparatorDrawnLine);
  if (both & kSeparatorClass2) {
    kind |= kSeparatorClass2;
  } else if (both & kSeparatorClass4) {
    kind |= kSeparatorClass4;
  } else if (both & kSeparatorClass8) {
    kind |= kSeparatorClass8;
  }
  return kind;
}

Fld* firstSameRect(Fld* list, const Fld* separator) {
  for (Fld* q : dorvane::listNodes(list)) {
    if (q != separator && sameRect(q, separator)) return q;
  }
  return nullptr;
}

// The cell box of a cell: its own grid cell, or the union of the grid cells
// of its merge group.
void cellBox(const Fld* table, const Fld* cell, std::int32_t box[4]) {
  // Box edges are inclusive, hence the -1. Merge group 0 means the cell stands alone; otherwise
  // the union makes each member of a group align against the same merged area.
  box[0] = cell->cellX;
  box[1] = cell->cellY;
  box[2] = cell->cellX + cell->cellWidth - 1;
  box[3] = cell->cellY + cell->cellHeight - 1;
  if (cell->mergeGroup == 0) return;
  for (const Fld* other : dorvane::listNodes(table->cells)) {
    if (other->mergeGroup != cell->mergeGroup) continue;
    box[0] = std::min(box[0], other->cellX);
    box[1] = std::min(box[1], other->cellY);
    box[2] = std::max(box[2], other->cellX + other->cellWidth - 1);
    box[3] = std::max(box[3], other->cellY + other->cellHeight - 1);
  }
}

// All arguments are in character sizes. Text is centred if it sits near the middle with similar
// margins, or if both margins exceed 3 characters, however unequal: margins of 5 and 12 still
// pass.
bool centred(double offCentre, double nearMargin, double farMargin) {
  return (std::fabs(offCentre) <= 1.1 && std::fabs(nearMargin - farMargin) < 1.5) ||
         (std::fabs(nearMargin) > 3 && std::fabs(farMargin) > 3);
}

void alignOneCell(const Fld* table, Fld* cell) {
  // This also keeps the divisions by character size below from dividing by zero.
  if (cell->lines == nullptr || cell->lines->next == cell->lines || cell->charWidth == 0 || cell->charHeight == 0) {
    cell->hAlign = 0;
    cell->vAlign = 2;
    return;
  }
  std::int32_t box[4];
  cellBox(table, cell, box);
  const double w = cell->charWidth;
  const double h = cell->charHeight;
  const double a = (cell->x1 - box[0] + 1) / w;
  const double z = (box[2] - cell->x2 + 1) / w;
  // Positive f means the text sits left of the box centre, and positive g means above it. The
  // centres themselves are halved in integer arithmetic.
  const double f = ((box[0] + box[2]) / 2 - (cell->x1 + cell->x2) / 2) / w;
  const double d = (cell->y1 - box[1] + 1) / h;
  const double b = (box[3] - cell->y2 + 1) / h;
  const double g = ((box[1] + box[3]) / 2 - (cell->y1 + cell->y2) / 2) / h;
  const bool hCentred = centred(f, a, z);
  const bool vCentred = centred(g, d, b);
  if (cell->attr.direction != 0) {
    cell->hAlign = hCentred ? 1 : (f > -0.4 ? 0 : 2);
    cell->vAlign = vCentred ? 1 : (g > 0 ? 0 : 2);
  } else {
    // In horizontal writing a left margin under 0.8 characters means left-aligned before centring
    // is considered, so text filling its cell is not called centred. For a box 0 to 399, text 300
    // to 379 and width 20, a is 15.05, z is 1.05 and f is -7, which gives 2 (right).
    cell->hAlign = a < 0.8 ? 0 : (hCentred ? 1 : (f > 0 ? 0 : 2));
    cell->vAlign = vCentred ? 1 : (g > -0.4 ? 0 : 2);
  }
}

bool isTable(const Fld* f) { return f->attr.kind == kFldKindTable; }

}  // namespace

int mergeSameSeparatorFlds(Fld** separators) {
  if (separators == nullptr || *separators == nullptr) return kRecordOk;
  Fld* list = *separators;
  // With three equal separators A, B and C, A is folded into B and then B into C, so the last one
  // remains and has gathered the marks of all three.
  for (Fld* r = list->next; r != list; r = r->next) {
    Fld* q = firstSameRect(list, r);
    if (q == nullptr) continue;
    q->attr.kind = mergedSeparatorKind(q->attr.kind, r->attr.kind);
    r = freeFldBp(r);
  }
  // Merging always leaves a survivor, so this holds only for a list that was already empty on
  // entry.
  if (list->next == list) freeFldList(separators);
  return kRecordOk;
}

int markSeparatorsNearTables(Fld* separators, Fld* fields) {
  if (separators == nullptr || fields == nullptr) return kRecordOk;
  for (const Fld* t : dorvane::listNodes(fields)) {
    if (!isTable(t)) continue;
    for (Fld* s : dorvane::listNodes(separators)) {
      // The reach is inclusive: for a table starting at column 100, a separator ending at column
      // 76 is marked and one ending at 75 is not. Bits are only added.
      if (overlaps(s, t->x1 - kTableReach, t->y1 - kTableReach, t->x2 + kTableReach, t->y2 + kTableReach)) {
        s->attr.kind |= kSeparatorFromArrays;
      }
    }
  }
  return kRecordOk;
}

int alignCellText(Fld* fields, CPICT_INFO*) {
  if (fields == nullptr) return kRecordOk;
  for (Fld* t : dorvane::listNodes(fields)) {
    if (!isTable(t)) continue;
    if (t->cells != nullptr) {
      for (Fld* cell : dorvane::listNodes(t->cells)) alignOneCell(t, cell);
    }
  }
  // The switches are cleared for tables without cells too, which the alignment loop passes over.
  for (Fld* t : dorvane::listNodes(fields)) {
    if (!isTable(t)) continue;
    t->attr.findRows = 0;
    t->attr.findColumns = 0;
  }
  return kRecordOk;
}

int fitTablesToCells(Fld* fields) {
  if (fields == nullptr) return kRecordOk;
  for (Fld* t : dorvane::listNodes(fields)) {
    if (!isTable(t) || t->cells == nullptr) continue;
    for (const Fld* cell : dorvane::listNodes(t->cells)) {
      // Cells without text lines are skipped, so their rectangles cannot stretch the table. The
      // table only ever grows.
      if (cell->lines == nullptr || cell->lines->next == cell->lines) continue;
      t->x1 = std::min(t->x1, cell->x1);
      t->y1 = std::min(t->y1, cell->y1);
      t->x2 = std::max(t->x2, cell->x2);
      t->y2 = std::max(t->y2, cell->y2);
    }
  }
  return kRecordOk;
}
