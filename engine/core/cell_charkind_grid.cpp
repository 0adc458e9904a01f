// Character kinds of table cells: grids, and their records in template
// data files.

#include "engine/core/cell_charkind_grid.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "records/circular_list.h"
#include "platform/base/byte_order.h"

namespace dorvane {

namespace {

// Template data file header: four i32 at 0; the text begins at 64.
constexpr long kHeaderValues = 4;
// The four header values take 16 bytes, but the text starts at 64 whatever they hold.
constexpr std::int64_t kTextOffset = 64;
constexpr std::int64_t kSmallRecordSize = 18;
constexpr std::int64_t kFieldRecordSize = 1738;
// Cell record: i16 table number, i16 rows, i16 columns, then the cells.
constexpr std::size_t kRecordHeadSize = 6;
// A cell is two 16-bit values, the mask and then the table index.
constexpr std::size_t kCellSize = 4;

// Decides which fields take a table number. numberedTable and forEachTableWithCells must both
// count with this test, or records would be matched to the wrong tables.
bool isNumberedTableField(const Fld* f) { return f->attr.code == kAreaCodeAuto || f->attr.kind == kFldKindTable; }

// The cell list is circular with a head node, so a head that points to itself means no cells.
bool hasCells(const Fld* f) { return f->cells != nullptr && f->cells->next != f->cells; }

// Also keeps products small: with the limit of 1000, a grid has at most 1000000 cells, or 4000000
// bytes, which fits in an int.
bool validSide(int n) { return n >= 1 && n <= kGridMaxSide; }

// Seeks to the start of the cell section. 1, 0 (a header that points past
// anything sensible), or kCellHeaderUnreadable.
int seekCellSection(std::FILE* file) {
  std::array<std::uint8_t, kHeaderValues * 4> header{};
  if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header.data(), 1, header.size(), file) != header.size()) {
    return kCellHeaderUnreadable;
  }
  std::int64_t v[kHeaderValues];
  for (long k = 0; k < kHeaderValues; ++k) {
    v[k] = static_cast<std::int32_t>(quvel::readLe32(header.data() + 4 * k));
    // A negative count or length could move the offset back into the header or text, so it is
    // refused.
    if (v[k] < 0) return 0;
  }
  // Header values 100, 2, 1, 3 give 64 + 100 + 18 * 3 + 1738 * 3 = 5432. The sum is made in 64
  // bits because large header values would overflow 32.
  const std::int64_t offset = kTextOffset + v[0] + kSmallRecordSize * (v[1] + v[2]) + kFieldRecordSize * v[3];
  // fseek takes a long, which has only 32 bits on some platforms. An offset past the end of the
  // file may still seek well; the next read then fails.
  if (offset > INT32_MAX) return 0;
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 ? 1 : 0;
}

struct RecordHead {
  int table = 0;
  int rows = 0;
  int columns = 0;
};

// Walks the section to the record of `tableNumber`, leaving the file at its
// cells. 1 found, 0 not found or broken, kCellHeaderUnreadable.
int findRecord(std::FILE* file, int tableNumber, RecordHead& head) {
  const int s = seekCellSection(file);
  if (s != 1) return s;
  for (;;) {
    std::array<std::uint8_t, kRecordHeadSize> bytes{};
    // The section carries no record count, so running out of bytes is the normal way to learn that
    // a table has no record.
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
    head.table = static_cast<std::int16_t>(quvel::readLe16(bytes.data()));
    head.rows = static_cast<std::int16_t>(quvel::readLe16(bytes.data() + 2));
    head.columns = static_cast<std::int16_t>(quvel::readLe16(bytes.data() + 4));
    // The fields are read as signed, and a negative table number ends the search.
    if (head.table < 0) return 0;
    // Sizes outside 1..1000 are a broken record, not a grid to allocate.
    if (!validSide(head.rows) || !validSide(head.columns)) return 0;
    if (head.table == tableNumber) return 1;
    // A record of 3 rows and 4 columns is skipped by 48 bytes, which lands on the next record's
    // head.
    const long skip = static_cast<long>(head.rows) * head.columns * static_cast<long>(kCellSize);
    if (std::fseek(file, skip, SEEK_CUR) != 0) return 0;
  }
}

std::vector<std::uint8_t> encodeCells(const CellCharKindGrid& grid) {
  std::vector<std::uint8_t> bytes;
  quvel::ByteWriter w(bytes);
  // Cells go out in the grid's own storage order, the order in which readCellCharKindRecord fills
  // them back in.
  for (const CellCharKind& c : grid.cells) {
    w.u16(c.mask);
    w.u16(c.tableIndex);
  }
  return bytes;
}

bool writeBytes(std::FILE* file, const std::vector<std::uint8_t>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Calls f(table, tableNumber) for each numbered table of the list that has
// cells, in list order, while f returns true. False when f stopped it.
template <typename F>
bool forEachTableWithCells(Fld* list, F f) {
  int number = 0;
  for (Fld* table : listNodes(list)) {
    if (!isNumberedTableField(table)) continue;
    // The number is used up before the cells are checked. With three tables of which the second
    // has no cells, f is called with 0 and 2, in step with numberedTable.
    const int tableNumber = number++;
    if (hasCells(table) && !f(table, tableNumber)) return false;
  }
  return true;
}

// Opens the template's data file; null when there is none.
std::FILE* openTemplateData(const std::string& dataFile, const char* mode) {
  if (dataFile.empty()) return nullptr;
  return std::fopen(dataFile.c_str(), mode);
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

Fld* numberedTable(Fld* list, int tableNumber) {
  if (list == nullptr || tableNumber < 0) return nullptr;
  int number = 0;
  for (Fld* f : listNodes(list)) {
    if (!isNumberedTableField(f)) continue;
    // Tables without cells count here too, and callers check for cells themselves.
    if (number++ == tableNumber) return f;
  }
  return nullptr;
}

int buildCellCharKindGrid(Fld* list, int tableNumber, CellCharKindGrid& grid) {
  grid = CellCharKindGrid{};
  // No list is a success with an empty grid, while a missing table or one without cells gives 0.
  if (list == nullptr) return 1;
  const Fld* table = numberedTable(list, tableNumber);
  if (table == nullptr || !hasCells(table)) return 0;
  int rows = 0;
  int columns = 0;
  // The grid's size comes from the highest row and column numbers, not from the number of cells,
  // so a first pass over the list is needed before allocating.
  for (const Fld* cell : listNodes(table->cells)) {
    rows = std::max(rows, cell->fieldNo);
    columns = std::max(columns, cell->column);
  }
  if (!validSide(rows) || !validSide(columns)) return 0;
  grid.rows = rows;
  grid.columns = columns;
  grid.cells.assign(static_cast<std::size_t>(rows * columns), CellCharKind{});
  for (const Fld* cell : listNodes(table->cells)) {
    // Positions count from 1 in the list and from 0 in the grid. Cells numbered below 1 have no
    // place; grid places without a cell keep the default, and of two cells at one place the later
    // wins.
    if (cell->fieldNo < 1 || cell->column < 1) continue;
    grid.at(cell->fieldNo - 1, cell->column - 1) = CellCharKind{cell->attr.charKindMask, cell->attr.charKindMask2};
  }
  return 1;
}

int storeCellCharKindGrid(Fld* list, int tableNumber, const CellCharKindGrid& grid) {
  Fld* table = numberedTable(list, tableNumber);
  if (table == nullptr || !hasCells(table) || grid.empty()) return 0;
  for (Fld* cell : listNodes(table->cells)) {
    // Cells outside the grid keep their present kinds, unlike in applyTableCellCharKinds, which
    // gives them the nearest edge entry.
    if (cell->fieldNo < 1 || cell->fieldNo > grid.rows || cell->column < 1 || cell->column > grid.columns) continue;
    const CellCharKind& c = grid.at(cell->fieldNo - 1, cell->column - 1);
    cell->attr.charKindMask = c.mask;
    cell->attr.charKindMask2 = c.tableIndex;
  }
  return 1;
}

int readCellCharKindRecord(std::FILE* file, int tableNumber, CellCharKindGrid& grid) {
  if (file == nullptr) return 0;
  RecordHead head;
  const int f = findRecord(file, tableNumber, head);
  if (f != 1) return f;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(head.rows * head.columns) * kCellSize);
  // The grid is changed only after all cells have been read, so a short record leaves the caller's
  // grid as it was.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
  quvel::ByteReader r(bytes);
  grid.rows = head.rows;
  grid.columns = head.columns;
  grid.cells.resize(static_cast<std::size_t>(head.rows * head.columns));
  for (CellCharKind& c : grid.cells) {
    c.mask = r.u16();
    c.tableIndex = r.u16();
  }
  return 1;
}

int updateCellCharKindRecord(std::FILE* file, int tableNumber, const CellCharKindGrid& grid) {
  if (file == nullptr) return 0;
  RecordHead head;
  const int f = findRecord(file, tableNumber, head);
  if (f != 1) return f;
  // The cells are overwritten in place, so the shape must match the stored record; another size
  // would run into the following records or leave old cells behind.
  if (head.rows != grid.rows || head.columns != grid.columns || grid.empty()) return 0;
  // A stream switching from reading to writing must seek in between.
  if (std::fseek(file, 0, SEEK_CUR) != 0 || !writeBytes(file, encodeCells(grid))) return 0;
  // Flushing makes an error in the buffered write show up in the result.
  return std::fflush(file) == 0 ? 1 : 0;
}

int writeCellCharKindRecords(std::FILE* file, Fld* list) {
  if (file == nullptr) return 0;
  if (list == nullptr) return 1;
  // Records are written from the stream's current position without seeking, so the caller must
  // have placed it at the cell section. A failure stops the loop and leaves the records already
  // written.
  return forEachTableWithCells(list, [&](Fld*, int tableNumber) {
    CellCharKindGrid grid;
    if (buildCellCharKindGrid(list, tableNumber, grid) != 1) return false;
    std::vector<std::uint8_t> bytes;
    quvel::ByteWriter w(bytes);
    w.i16(static_cast<std::int16_t>(tableNumber));
    w.i16(static_cast<std::int16_t>(grid.rows));
    w.i16(static_cast<std::int16_t>(grid.columns));
    w.bytes(encodeCells(grid));
    return writeBytes(file, bytes);
  }) ? 1 : 0;
}

int readCellCharKindGrid(const std::string& dataFile, int tableNumber, CellCharKindGrid& grid) {
  UniqueFile file(openTemplateData(dataFile, "rb"));
  return file ? readCellCharKindRecord(file.get(), tableNumber, grid) : 0;
}

int updateCellCharKindGrid(const std::string& dataFile, int tableNumber, const CellCharKindGrid& grid) {
  // This mode opens an existing file without emptying it, and fails rather than creating a new
  // one.
  UniqueFile file(openTemplateData(dataFile, "r+b"));
  return file ? updateCellCharKindRecord(file.get(), tableNumber, grid) : 0;
}

int applyTableCellCharKinds(Fld* list, const std::string& dataFile) {
  if (list == nullptr) return 1;
  UniqueFile file(openTemplateData(dataFile, "rb"));
  return forEachTableWithCells(list, [&](Fld* table, int tableNumber) {
    CellCharKindGrid grid;
    // The file is checked only when a table with cells turns up, so a list without any succeeds
    // even if the file is missing. Each search starts from the header again, so record order does
    // not matter. A failure here leaves earlier tables already changed.
    if (!file || readCellCharKindRecord(file.get(), tableNumber, grid) != 1) return false;
    for (Fld* cell : listNodes(table->cells)) {
      if (cell->fieldNo < 1 || cell->column < 1) continue;
      // Cells beyond the stored grid take its nearest edge entry: with 3 rows and 2 columns, a
      // cell at row 5, column 1 gets the kinds of row 3, column 1. A record that was read has at
      // least one row and column, so the index stays valid.
      const CellCharKind& c = grid.at(std::min(cell->fieldNo, grid.rows) - 1, std::min(cell->column, grid.columns) - 1);
      cell->attr.charKindMask = c.mask;
      cell->attr.charKindMask2 = c.tableIndex;
    }
    return true;
  }) ? 1 : 0;
}

}  // namespace dorvane
