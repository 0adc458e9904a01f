// The result layout file built for pages of older OCR document files
// (result_layout_builder.h).

#include "app/document/result_layout_builder.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "app/document/page_layout_file.h"
#include "app/document/result_layout_file.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"
#include "records/records.h"

namespace quvel::app {
namespace {

// Builds the field list of one page from its cells, picture areas and page layout file, and writes
// it as a result layout file. BuildResultLayoutFile runs its steps on one vector in a fixed order:
// text fields, picture fields, the sort, the tables, then writeFields. Tables come after the sort
// because a table field must stay directly before its cells: writeFields gives a cell the group of
// the last field that opened one. An unreadable page layout file costs the page its tables, not
// its other fields.
constexpr std::uint8_t kCellSubstitute = 26;
constexpr int kSameLine = 9;  // tops this close are on one line
constexpr std::uint8_t kVerticalBit = 0x80;

bool skippedCell(const TextCell& cell) {
  const std::uint8_t code = cell.bytes[kCellCodeOffset];
  return cell.bytes[kCellLeadOffset] == 0 &&
         (code == kCellLineEnd || code == kCellTab || code == kCellLineFeed || code == kCellSubstitute);
}

bool fieldEndMarker(const TextCell& cell) {
  return cell.bytes[kCellLeadOffset] == 0 && cell.bytes[kCellCodeOffset] == kCellFieldEnd;
}

Fld fieldOf(std::uint8_t kind, const Rect& box) {
  Fld field{};
  field.x1 = box.x1;
  field.y1 = box.y1;
  field.x2 = box.x2;
  field.y2 = box.y2;
  field.attr.kind = kind;
  return field;
}

// The text fields that the field-end markers close.
void addTextFields(std::span<const TextCell> cells, std::span<const Rect> rects, std::vector<Fld>& fields) {
  // counted and widened differ when a cell's index lies outside rects: the field is still made,
  // but with a default Rect unless another cell widened the box.
  bool counted = false;
  bool widened = false;
  Rect box;
  for (const TextCell& cell : cells) {
    if (fieldEndMarker(cell)) {
      if (counted && static_cast<std::int8_t>(cell.bytes[3]) <= 0) {
        Fld field = fieldOf(kFldKindText, widened ? box : Rect{});
        field.attr.direction = (cell.bytes[kCellFlagOffset] & kVerticalBit) != 0 ? 1 : 0;
        fields.push_back(field);
      }
      // A table cell's marker adds no field but still resets both flags, so its text cannot widen
      // the next field's box. Cells after the last marker add nothing.
      counted = widened = false;
      continue;
    }
    if (skippedCell(cell)) continue;
    // Widened to int before the abs, so -32768 gives 32768, which 16 bits could not hold.
    const int index = std::abs(static_cast<int>(static_cast<std::int16_t>(readLe16(cell.bytes + kCellRectOffset))));
    if (index == 0) continue;
    counted = true;
    if (static_cast<std::size_t>(index) >= rects.size()) continue;
    const Rect& r = rects[static_cast<std::size_t>(index)];
    box = widened ? Rect{std::min(box.x1, r.x1), std::min(box.y1, r.y1), std::max(box.x2, r.x2), std::max(box.y2, r.y2)}
                  : r;
    widened = true;
  }
}

bool topsApart(std::int32_t a, std::int32_t b, int limit) {
  // Subtracts in 64 bits, as the difference of two 32-bit tops can overflow 32 bits.
  return std::llabs(static_cast<long long>(a) - b) > limit;
}

// Whether `a` goes before `b` in reading order.
bool readsBefore(const Fld& a, const Fld& b, bool vertical) {
  // Tops 100 and 109 share a line and the edge decides; with 100 and 110 the top decides.
  if (topsApart(a.y1, b.y1, kSameLine)) return a.y1 < b.y1;
  return vertical ? a.x2 > b.x2 : a.x1 < b.x1;
}

// A stable insertion sort: each field moves before those it reads before,
// one comparison at a time, as the pairwise rule is no strict weak order.
void sortFields(std::vector<Fld>& fields, bool vertical) {
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const Fld key = fields[i];
    std::size_t j = i;
    // The edge and top tests are strict, so a field never moves before a neighbour it ties with.
    while (j > 0 && readsBefore(key, fields[j - 1], vertical)) {
      fields[j] = fields[j - 1];
      --j;
    }
    fields[j] = key;
  }
}

std::int16_t resultBorderKind(int kind) {
  switch (kind) {
    case 1: return 1;
    case 2: return 9;
    default: return 4;
  }
}

Fld cellField(const TableCellRecord& cell) {
  Fld field = fieldOf(kFldKindCellText, cell.tableRect);
  field.fieldNo = cell.row;
  field.column = cell.column;
  field.cellX = cell.gridX;
  field.cellY = cell.gridY;
  field.cellWidth = cell.width;
  field.cellHeight = cell.height;
  for (int side = 0; side < 4; ++side) {
    field.border[side] = resultBorderKind(GetByteOfInt(cell.borders, side));
    field.borderThickness[side] = 1;
  }
  return field;
}

// Whether `table` goes before `field` in reading order.
bool tableBefore(const Fld& table, const Fld& field, bool vertical) {
  if (vertical) return topsApart(table.y1, field.y1, kSameLine) ? table.y1 < field.y1 : field.x2 < table.x2;
  return topsApart(table.y1, field.y1, kSameLine) ? table.y1 < field.y1 : table.x1 < field.x1;
}

void insertTable(std::vector<Fld>& fields, std::vector<Fld>& table, bool vertical) {
  if (table.empty()) return;
  // Tables placed earlier are in fields too. Their cells carry the table's rectangle, so a whole
  // earlier block gives the same answer here and a later table lands before or after it, not
  // between its cells.
  std::size_t at = 0;
  while (at < fields.size() && !tableBefore(table.front(), fields[at], vertical)) ++at;
  fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(at), table.begin(), table.end());
  table.clear();
}

void addTables(const std::string& fltPath, std::vector<Fld>& fields) {
  PageLayout layout;
  std::vector<std::uint8_t> bytes;
  if (readRegularFile(fltPath, kMaxPageLayoutFileSize, bytes) != RegularFileError::kNone) return;
  // Only the cells are read: an upgraded file may end after them or after
  // its areas.
  ByteReader r(bytes);
  const std::uint16_t count = r.u16();
  // A count of 3 keeps 2 + 3 * kTableCellRecordSize bytes. A file too short for its count is
  // passed whole, and readPageLayout decides on it.
  std::vector<std::uint8_t> cellsOnly(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(bytes.size(), 2 + count * kTableCellRecordSize)));
  if (!r.ok() || !readPageLayout(cellsOnly, layout)) return;
  std::vector<Fld> table;
  bool vertical = false;
  std::int16_t number = 0;
  for (const TableCellRecord& cell : layout.cells) {
    if (cell.table != number) {
      // The finished table goes in before vertical is reset, as its own flag decides its place. At
      // the first table the vector is still empty and nothing is inserted.
      insertTable(fields, table, vertical);
      number = cell.table;
      table.push_back(fieldOf(kFldKindTable, cell.tableRect));
      vertical = false;
    }
    if (table.empty()) continue;
    // One such cell is enough: width 10 with height 21 makes the table vertical, height 20 does
    // not.
    if (2 * cell.width < cell.height) vertical = true;
    table.push_back(cellField(cell));
  }
  insertTable(fields, table, vertical);
}

// Numbers the groups while writing: text, table, two cells and a picture get 1, 2, 2, 2 and 3. The
// leading count is written as 0 and filled in once the records are known.
bool writeFields(const std::string& flaPath, const std::vector<Fld>& fields) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u16(0);
  std::uint16_t group = 0;
  std::size_t count = 0;
  for (const Fld& field : fields) {
    const std::uint8_t kind = field.attr.kind;
    if (kind == kFldKindText || kind == kFldKindPicture || kind == kFldKindTable) {
      ++group;
    } else if (kind != kFldKindCellText) {
      continue;
    }
    w.u16(group);
    WriteFldRecord(w, field);
    ++count;
  }
  // Groups never outnumber records, so this limit also keeps a wrapped group number out of a
  // written file.
  if (count > std::numeric_limits<std::uint16_t>::max()) return false;
  writeLe16(out.data(), static_cast<std::uint16_t>(count));
  quvel::PendingFile file;
  return file.open(flaPath) && file.append(out) && file.commit(out.size());
}

}  // namespace

int BuildResultLayoutFile(std::span<const TextCell> cells, std::span<const Rect> rects,
                          std::span<const PictureAreaRecord> pictureAreas, const std::string& fltPath,
                          const std::string& flaPath) {
  std::vector<Fld> fields;
  if (!rects.empty()) addTextFields(cells, rects, fields);
  std::size_t vertical = 0;
  for (const Fld& f : fields) vertical += f.attr.direction == 1 ? 1 : 0;
  // Taken before the pictures join, so text fields alone decide. The half is rounded down: 2
  // vertical of 3 is enough, 1 of 2 is not.
  const bool mostlyVertical = vertical > fields.size() / 2;
  for (const PictureAreaRecord& area : pictureAreas) {
    if (area.right >= 0) fields.push_back(fieldOf(kFldKindPicture, {area.left, area.top, area.right, area.bottom}));
  }
  sortFields(fields, mostlyVertical);
  addTables(fltPath, fields);
  if (fields.empty() || flaPath.empty()) return 0;
  return writeFields(flaPath, fields) ? 1 : 0;
}

}  // namespace quvel::app
