// Character kinds of table cells: grids, template data files and the two
// dialogs, without a screen.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/core/cell_charkind_grid.h"
#include "engine/core/charkind_dialogs.h"
#include "engine/core/tests/charkind_test_util.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "platform/base/byte_order.h"

namespace {

using namespace dorvane;
using charkindtest::CharKindEnvironment;
using charkindtest::fileBytes;
using charkindtest::shownMessages;
using charkindtest::writeTitles;

// A field list owned by the test.
struct FieldList {
  // Starts null. createFld and freeFldList both take the address of this pointer, so creating the
  // first field gives the list its start.
  Fld* list = nullptr;
  ~FieldList() { freeFldList(&list); }

  // Sets only the kind and the area code. The returned pointer is for further changes; the list
  // keeps ownership.
  Fld* add(std::uint8_t kind) {
    Fld* f = createFld(&list);
    f->attr.kind = kind;
    f->attr.code = kAreaCodeText;
    return f;
  }
  // A table field with rows x columns cells; cell (r, c) has mask r * 10 + c.
  Fld* addTable(int rows, int columns) {
    // The cells hang in a list of their own at t->cells, not in the page list. Rows and columns
    // count from 1 here, while CellCharKindGrid counts from 0: cell (2, 3) is grid.at(1, 2).
    Fld* t = add(kFldKindTable);
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= columns; ++c) {
        Fld* cell = createFld(&t->cells);
        cell->attr.kind = kFldKindCellText;
        // In a cell record fieldNo holds the row.
        cell->fieldNo = r;
        cell->column = c;
        // The mask tells where a value came from, for example 31 for row 3, column 1. That stays
        // unambiguous up to nine columns.
        cell->attr.charKindMask = static_cast<std::uint16_t>(r * 10 + c);
      }
    }
    return t;
  }
};

Fld* cellAt(Fld* table, int row, int column) {
  // A linear search by 1-based row and column. The tests dereference the result at once, so ask
  // only for cells that addTable has made.
  for (Fld* c : listNodes(table->cells)) {
    if (c->fieldNo == row && c->column == column) return c;
  }
  return nullptr;
}

// A template data file: header A = 3 (text), B = 1, C = 1, D = 1, then the
// cell section written from a field list (or given bytes).
std::vector<std::uint8_t> templateHead() {
  // Bytes other than the four counts are 0xEE, so a reader that starts at a wrong offset meets
  // 0xEEEE, which is negative as a signed 16-bit number. The size must agree with the counts,
  // because the cell section starts right behind these 1841 bytes.
  std::vector<std::uint8_t> bytes(64 + 3 + 18 * 2 + 1738, 0xEE);
  quvel::writeLe32(bytes.data(), 3);
  quvel::writeLe32(bytes.data() + 4, 1);
  quvel::writeLe32(bytes.data() + 8, 1);
  quvel::writeLe32(bytes.data() + 12, 1);
  return bytes;
}

class CellKinds : public CharKindEnvironment {
 protected:
  void SetUp() override {
    CharKindEnvironment::SetUp();
    folder() = dir_.file("templates");
    std::filesystem::create_directory(folder());
    name() = "form7.dat";
  }
  // The string is a function-local static and outlives a single test; SetUp assigns it again
  // before each one. The same holds for name().
  static std::string& folder() {
    static std::string f;
    return f;
  }
  static std::string& name() {
    static std::string n;
    return n;
  }
  std::string dataFile() const { return folder() + "/" + name(); }

  // Writes the template with the cell records of `list`.
  void writeTemplate(Fld* list) {
    // Opening with "wb" truncates, so each call replaces the whole template. The cell records then
    // follow the head at the current file position. ASSERT needs a void function and leaves only
    // this helper, not the calling test.
    const std::vector<std::uint8_t> head = templateHead();
    std::FILE* f = std::fopen(dataFile().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(head.data(), 1, head.size(), f), head.size());
    EXPECT_EQ(writeCellCharKindRecords(f, list), 1);
    std::fclose(f);
  }
};

TEST_F(CellKinds, TablesAreNumberedWithOrWithoutCells) {
  FieldList fields;
  fields.add(kFldKindText);
  fields.add(kFldKindTable);  // table 0, no cells
  fields.addTable(2, 3);      // table 1
  writeTemplate(fields.list);
  const auto bytes = fileBytes(dataFile());
  const std::size_t section = templateHead().size();
  // Only the table with cells has a record: 6 bytes for number, rows and columns, then 4 bytes for
  // each of the 2 x 3 cells, 30 in all. The bare table still uses up number 0, so the record
  // carries number 1.
  ASSERT_EQ(bytes.size(), section + 6 + 2 * 3 * 4);
  EXPECT_EQ(quvel::readLe16(bytes.data() + section), 1);      // table number
  EXPECT_EQ(quvel::readLe16(bytes.data() + section + 2), 2);  // rows
  EXPECT_EQ(quvel::readLe16(bytes.data() + section + 4), 3);  // columns
  // Cells are stored row by row: (2, 3) is number (2 - 1) * 3 + (3 - 1) = 5, so its mask lies 20
  // bytes after the 6-byte record header.
  EXPECT_EQ(quvel::readLe16(bytes.data() + section + 6 + 4 * 5), 23);  // cell (2, 3)

  CellCharKindGrid grid;
  // A table without a record gives 0, the same answer as an empty file name below.
  EXPECT_EQ(readCellCharKindGrid(dataFile(), 0, grid), 0);
  ASSERT_EQ(readCellCharKindGrid(dataFile(), 1, grid), 1);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.at(1, 2).mask, 23);
  EXPECT_EQ(readCellCharKindGrid("", 1, grid), 0);  // no data file
}

TEST_F(CellKinds, CellsBeyondTheStoredGridTakeItsLastRowAndColumn) {
  FieldList stored;
  stored.addTable(3, 2);
  writeTemplate(stored.list);

  FieldList page;
  Fld* table = page.addTable(5, 2);
  EXPECT_EQ(applyTableCellCharKinds(page.list, dataFile()), 1);
  // The stored grid has three rows, so row 5 takes row 3 and the mask changes from 51 to 31.
  // Likewise (4, 2) changes from 42 to 32.
  EXPECT_EQ(cellAt(table, 5, 1)->attr.charKindMask, 31);
  EXPECT_EQ(cellAt(table, 4, 2)->attr.charKindMask, 32);
  EXPECT_EQ(cellAt(table, 2, 1)->attr.charKindMask, 21);

  // A second table without a record stops the walk with 0.
  FieldList two;
  two.addTable(1, 1);
  Fld* second = two.addTable(1, 1);
  // Both addTable and the stored record would give this lone cell 11. With 99 the test can tell an
  // untouched cell from one that was filled.
  second->cells->next->attr.charKindMask = 99;
  EXPECT_EQ(applyTableCellCharKinds(two.list, dataFile()), 0);
  EXPECT_EQ(second->cells->next->attr.charKindMask, 99);
}

TEST_F(CellKinds, BrokenRecordsAndHeadersAreRefused) {
  struct Case {
    std::int16_t rows;
    std::int16_t columns;
  } cases[] = {{0, 2}, {3, -1}, {1001, 1}, {2, 1000}};
  // The cases cover a zero, a negative count and sizes that are too large. Both the reader and the
  // function that applies a grid to a page must answer 0.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = templateHead();
    quvel::ByteWriter w(bytes);
    w.i16(0);
    w.i16(c.rows);
    w.i16(c.columns);
    w.zeros(64);
    dir_.write("templates/" + name(), bytes);
    CellCharKindGrid grid;
    EXPECT_EQ(readCellCharKindGrid(dataFile(), 0, grid), 0) << c.rows << " x " << c.columns;
    FieldList page;
    page.addTable(1, 1);
    EXPECT_EQ(applyTableCellCharKinds(page.list, dataFile()), 0);
  }
  // A header that cannot be read.
  dir_.write("templates/" + name(), {1, 2, 3});
  // Three bytes cannot hold even the first 32-bit count of the header. That gets its own code, so
  // a caller can tell a damaged file from a missing table.
  CellCharKindGrid grid;
  EXPECT_EQ(readCellCharKindGrid(dataFile(), 0, grid), kCellHeaderUnreadable);
}

TEST_F(CellKinds, UpdateOverwritesTheRecordInPlace) {
  FieldList stored;
  stored.addTable(1, 1);
  stored.addTable(2, 2);
  writeTemplate(stored.list);
  const std::size_t size = fileBytes(dataFile()).size();
  CellCharKindGrid grid;
  ASSERT_EQ(readCellCharKindGrid(dataFile(), 1, grid), 1);
  // 0xFFFD has its high bit set (it is -3 as a signed 16-bit number), so the round trip also shows
  // that the second value keeps all its bits.
  grid.at(0, 1) = CellCharKind{128, 0xFFFD};
  ASSERT_EQ(updateCellCharKindGrid(dataFile(), 1, grid), 1);
  CellCharKindGrid back;
  ASSERT_EQ(readCellCharKindGrid(dataFile(), 1, back), 1);
  EXPECT_EQ(back.at(0, 1), (CellCharKind{128, 0xFFFD}));
  EXPECT_EQ(fileBytes(dataFile()).size(), size);
  // The grid is now 1 x 2 against a stored 2 x 2. An update writes over the existing record, so
  // the dimensions have to match.
  grid.rows = 1;
  grid.cells.resize(2);
  EXPECT_EQ(updateCellCharKindGrid(dataFile(), 1, grid), 0);  // another size
}

TEST_F(CellKinds, GridsFromAndIntoFieldLists) {
  FieldList fields;
  Fld* table = fields.addTable(2, 2);
  CellCharKindGrid grid;
  ASSERT_EQ(buildCellCharKindGrid(fields.list, 0, grid), 1);
  grid.at(1, 0).mask = 8;
  ASSERT_EQ(storeCellCharKindGrid(fields.list, 0, grid), 1);
  EXPECT_EQ(cellAt(table, 2, 1)->attr.charKindMask, 8);
  EXPECT_EQ(buildCellCharKindGrid(fields.list, 1, grid), 0);
  // A null list also returns 1 but leaves the grid empty, so a result of 1 alone does not promise
  // any cells.
  EXPECT_EQ(buildCellCharKindGrid(nullptr, 0, grid), 1);
  EXPECT_TRUE(grid.empty());
}

// ---- The dialogs

TEST_F(CellKinds, FieldDialogShowsMaskZeroAsEveryKindAndWritesItBack) {
  // Mask 0 stands for no restriction and is shown as all six kind bits, 1 + 2 + 4 + 8 + 16 + 32 =
  // 63. On OK a full 63 becomes 0 again.
  AreaCharKindDialog dialog(nullptr, host_, "", 0, 0, "caption");
  EXPECT_EQ(dialog.mask(), 63);
  EXPECT_TRUE(dialog.kindsEnabled());
  EXPECT_FALSE(dialog.individualEnabled());  // no titles
  dialog.setKind(128, true);
  EXPECT_EQ(dialog.mask(), 63);
  dialog.pressOk();
  EXPECT_EQ(dialog.resultMask(), 0);

  const std::string user = writeTitles(dir_, "user.csp", {{4, "mine"}, {6, "more"}}, 6);
  // Table index 6 belongs to the second title, hence list position 1. The result below is again a
  // table index (4), not a position.
  AreaCharKindDialog withTitles(nullptr, host_, user, 8, 6, "caption");
  EXPECT_EQ(withTitles.selectedEntry(), 1);
  withTitles.setKind(128, true);
  EXPECT_FALSE(withTitles.kindsEnabled());
  EXPECT_TRUE(withTitles.listEnabled());
  withTitles.selectEntry(0);
  withTitles.pressOk();
  // 136 is 128 + 8: the kind bit given at the start survives although bit 128 disabled the kind
  // boxes.
  EXPECT_EQ(withTitles.resultMask(), 136);
  EXPECT_EQ(withTitles.resultTableIndex(), 4);
}

TEST_F(CellKinds, ColumnDownAppliesTheSettingFromTheCurrentRow) {
  // The dialog works on the caller's grid itself, so the checks below read `grid` without pressing
  // OK.
  CellCharKindGrid grid{5, 4, std::vector<CellCharKind>(20)};
  CellCharKindDialog dialog(nullptr, host_, "", grid);
  const quvel::ui::CellGridGeometry g = dialog.geometry(8, 14);  // margins 16 and 16
  EXPECT_EQ(g.contentWidth(), 4 * 30 + 32);
  // Row 2, column 3: x = 16 + 3 * 30 + 5, y = 16 + 2 * 20 + 5 less the positions.
  dialog.releaseAt(g, 16 + 95 - 10, 16 + 45 - 20, 10, 20);
  // The scroll positions are added back before dividing: x is 101 + 10 - 16 = 95, and 95 / 30
  // gives column 3; y is 41 + 20 - 16 = 45, and 45 / 20 gives row 2.
  ASSERT_EQ(dialog.currentRow(), 2);
  ASSERT_EQ(dialog.currentColumn(), 3);
  dialog.setKind(1, false);  // every kind but hiragana, applied to (2, 3)
  EXPECT_EQ(grid.at(2, 3).mask, 62);
  // Returns the current cell to every kind. Without it, clearing bit 4 would leave 62 - 4 = 58
  // instead of 63 - 4 = 59.
  dialog.pressAllKinds();
  dialog.setKind(4, false);
  dialog.pressRange(quvel::ui::CellRange::ColumnDown);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 4; ++c) {
      const bool set = c == 3 && r >= 2;
      EXPECT_EQ(grid.at(r, c).mask, set ? 59 : 0) << r << ", " << c;
      EXPECT_EQ(dialog.cellSelected(r, c), set);
    }
  }
  // Left of the table and below it nothing changes.
  dialog.releaseAt(g, 10, 30, 0, 0);
  // y is 117, less the margin 101, which would be row 5; the last row of this grid is 4.
  dialog.releaseAt(g, 20, 16 + 5 * 20 + 1, 0, 0);
  EXPECT_EQ(dialog.currentRow(), 2);
  EXPECT_EQ(dialog.currentColumn(), 3);
}

TEST_F(CellKinds, RangeButtonsSelectFromTheCurrentCell) {
  CellCharKindGrid grid{3, 3, std::vector<CellCharKind>(9)};
  CellCharKindDialog dialog(nullptr, host_, "", grid);
  dialog.releaseAt(dialog.geometry(0, -2), 30 + 1, 20 + 1, 0, 0);  // (1, 1)
  using R = quvel::ui::CellRange;
  struct Case {
    R range;
    int r1, r2, c1, c2;
  } cases[] = {{R::Column, 0, 2, 1, 1}, {R::ColumnUp, 0, 1, 1, 1}, {R::Table, 0, 2, 0, 2},
               {R::Row, 1, 1, 0, 2},    {R::RowRight, 1, 1, 1, 2}, {R::RowLeft, 1, 1, 0, 1}};
  // The presses build on each other without a reset. A range starts from the current cell (1, 1),
  // not from the previous selection: Row after Table gives row 1 only.
  for (const Case& c : cases) {
    dialog.pressRange(c.range);
    // The two ends of a selection carry no promised order, so they are sorted before comparing.
    EXPECT_EQ(std::min(dialog.selectionRow1(), dialog.selectionRow2()), c.r1);
    EXPECT_EQ(std::max(dialog.selectionRow1(), dialog.selectionRow2()), c.r2);
    EXPECT_EQ(std::min(dialog.selectionColumn1(), dialog.selectionColumn2()), c.c1);
    EXPECT_EQ(std::max(dialog.selectionColumn1(), dialog.selectionColumn2()), c.c2);
  }
}

TEST(AttrGridScroll, StaysInItsRange) {
  struct Case {
    AttrScroll action;
    int position, thumb, expected;
  } cases[] = {{AttrScroll::LineDown, 0, 0, 20},    {AttrScroll::LineUp, 10, 0, 0},
               {AttrScroll::PageDown, 200, 0, 300}, {AttrScroll::PageUp, 250, 0, 50},
               {AttrScroll::Thumb, 0, 120, 120},    {AttrScroll::Top, 90, 0, 0},
               {AttrScroll::Bottom, 0, 0, 300}};
  // A line is 20 units. Moves past either end are capped: PageDown from 200 stops at 300, LineUp
  // from 10 stops at 0.
  for (const Case& c : cases) EXPECT_EQ(attrGridScroll(c.position, c.action, c.thumb, 300, 640), c.expected);
  // A negative maximum leaves no room to scroll, and the position stays 0 instead of becoming -5.
  EXPECT_EQ(attrGridScroll(0, AttrScroll::LineDown, 0, -5, 100), 0);
}

TEST_F(CellKinds, WithoutAStoredGridTheFieldsOwnSettingIsEdited) {
  FieldList fields;
  Fld* table = fields.addTable(1, 1);
  table->attr.charKindMask = 8;
  // Not registering: the template has no data file, so dialog 107 opens.
  EXPECT_EQ(editTableCellCharKinds(host_, nullptr, false, dataFile(), 0, fields.list, table), kDialogCancel);
  EXPECT_EQ(ui_.dialogsRun(), 1);
  EXPECT_EQ(table->attr.charKindMask, 8);
  // Registering: the grid comes from the cells; Escape stores nothing.
  EXPECT_EQ(editTableCellCharKinds(host_, nullptr, true, dataFile(), 0, fields.list, table), kDialogCancel);
  // The cell still has the 11 that addTable gave it: the grid built for the dialog is a copy until
  // it is stored.
  EXPECT_EQ(table->cells->next->attr.charKindMask, 11);
  EXPECT_TRUE(shownMessages().empty());
}

}  // namespace
