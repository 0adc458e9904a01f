// Older page layout files upgraded in place: cells widened with their grid,
// area records made from the page's text and picture areas.

#include "app/document/layout_file_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/core/tests/cell_fixtures.h"
#include "platform/profile/tests/profile_test_support.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::Cells;
using test::cellEnd;
using test::charCell;
using test::endCell;
using test::fieldEnd;
using test::operator+=;
using test::runMarker;

// Rectangles 1 to 8 (0 the placeholder).
const std::vector<Rect> kRects = {
    {},
    {10, 20, 29, 45},     // 1, 2: a horizontal line
    {30, 20, 49, 41},
    {110, 210, 120, 225},  // 3 to 5: table cells
    {170, 210, 185, 230},
    {110, 250, 118, 262},
    {400, 500, 430, 539},  // 6, 7: a vertical line
    {400, 540, 425, 559},
    {600, 600, 610, 611},  // 8: a second table
};

// The input of one upgrade: the recognised text as a flat run of cells, in which markers among the
// characters close fields and table cells, and the picture areas kept beside it.
struct Page {
  Cells cells;
  std::vector<PictureAreaRecord> pictures;
};

// A text field, a 2 x 2 table (the last cell empty), an empty field, a
// vertical field ending on a Western character, a one-cell table right
// after it, a picture area and an automatic area.
Page samplePage() {
  Page page;
  Cells& c = page.cells;
  c += charCell(0x82A0, 1);
  c += charCell(0x82A2, 2);
  c += runMarker(7, 1, 2);
  c += fieldEnd(7);
  c += charCell(0x8241, 3);
  c += runMarker(8, 3, 3);
  // The table has no opening marker. A cell end carries the field number, row and column, so the
  // four ends numbered 8 make one table, and (2, 2) follows (2, 1) directly because it holds no
  // character.
  c += cellEnd(8, 1, 1);
  c += charCell(0x8242, 4);
  c += cellEnd(8, 1, 2);
  c += charCell(0x8243, 5);
  c += cellEnd(8, 2, 1);
  c += cellEnd(8, 2, 2);
  // Field 9 closes without a character. It still becomes a text area, with an empty rectangle and
  // the default character size, and so takes serial 3.
  c += fieldEnd(9);
  c += charCell(0x88A0, 6);
  c += runMarker(10, 6, 7);
  // The negative -7 still counts as rectangle 7: the area expected for this field reaches down to
  // y 559, while rectangle 6 ends at 539.
  c += charCell('A', -7);
  c += fieldEnd(10, 0xFF);
  c += charCell(0x8244, 8);
  c += cellEnd(11, 1, 1);
  c += endCell();
  // The second record, with -70 as its third coordinate, gives no area: the only picture area
  // expected is the one at 700, 800.
  page.pictures = {{1, 700, 800, 900, 1000}, {2, 50, 60, -70, 80}};
  return page;
}

TEST(LayoutFileUpgrade, AreasComeFromFieldsTablesAndPictureAreas) {
  Page page = samplePage();
  // The call also writes into the cells it reads, giving run markers the serial of their area, so
  // the markers are checked after it.
  const auto areas = MakeAreaRecordsFromCells(page.cells, kRects, page.pictures);
  // The character size is the mean extent with both edges counted. Horizontal text uses widths, 29
  // - 10 + 1 = 20 and 49 - 30 + 1 = 20; the vertical field uses heights, 40 and 20, which gives
  // 30. The first table averages 11, 16 and 9 to 12, and its empty cell does not count.
  struct Expected {
    std::int16_t kind, direction, charSize;
    Rect rect;
    std::int32_t language;
  } const expected[] = {
      {kAreaText, 0, (20 + 20) / 2, {10, 20, 49, 45}, 0},
      {kAreaTable, 0, (11 + 16 + 9) / 3, {110, 210, 185, 262}, 0},
      {kAreaText, 0, kDefaultAreaCharSize, {}, 0},
      {kAreaText, 0x80, (40 + 20) / 2, {400, 500, 430, 559}, 1},
      {kAreaTable, 0, 11, {600, 600, 610, 611}, 0},
      {kAreaPicture, 0, 0, {700, 800, 900, 1000}, 0},
  };
  ASSERT_EQ(areas.size(), std::size(expected));
  for (std::size_t i = 0; i < areas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(areas[i].serial, static_cast<std::int16_t>(i + 1));
    EXPECT_EQ(areas[i].kind, expected[i].kind);
    EXPECT_EQ(areas[i].direction, expected[i].direction);
    EXPECT_EQ(areas[i].charSize, expected[i].charSize);
    EXPECT_EQ(areas[i].rect, expected[i].rect);
    EXPECT_EQ(areas[i].language, expected[i].language);
  }
  // Run markers carry their area's serial.
  EXPECT_EQ(cellFieldNumber(page.cells[2]), 1);
  // Index 5 is the marker of table 8 and index 14 that of field 10, which becomes 4 because the
  // empty field before it took serial 3.
  EXPECT_EQ(cellFieldNumber(page.cells[5]), 2);
  EXPECT_EQ(cellFieldNumber(page.cells[14]), 4);
  EXPECT_EQ(cellFieldNumber(page.cells[3]), 7) << "field-end markers keep their numbers";
}

// An older file: the first 44 bytes of each current cell record.
std::vector<std::uint8_t> oldFile(const std::vector<TableCellRecord>& cells) {
  PageLayout layout;
  layout.cells = cells;
  const auto current = writePageLayout(layout, LayoutParts::kCells);
  std::vector<std::uint8_t> bytes(current.begin(), current.begin() + 2);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Record i starts after the two count bytes and i full records. Cutting its tail is enough
    // because the older record is a prefix of the current one.
    const auto at = current.begin() + static_cast<std::ptrdiff_t>(2 + i * kTableCellRecordSize);
    bytes.insert(bytes.end(), at, at + kOldTableCellRecordSize);
  }
  return bytes;
}

// The grid fields and the background keep their defaults here, since the upgrade is expected to
// fill them.
TableCellRecord oldCell(std::int16_t table, std::int16_t row, std::int16_t column, std::int16_t width,
                        std::int16_t height, Rect tableRect) {
  TableCellRecord cell;
  cell.table = table;
  cell.row = row;
  cell.column = column;
  cell.width = width;
  cell.height = height;
  cell.borders = 0x01020301;
  cell.tableRect = tableRect;
  cell.mergeGroup = -1;
  cell.multiLine = 1;
  return cell;
}

class LayoutFileUpgradeFile : public ::testing::Test {
 protected:
  void store(const std::vector<std::uint8_t>& bytes) {
    profile::testing::writeBytes(path_, std::string(bytes.begin(), bytes.end()));
  }
  std::vector<std::uint8_t> stored() const {
    const std::string bytes = profile::testing::readBytes(path_);
    return {bytes.begin(), bytes.end()};
  }

  // Must stay declared before path_, whose initialiser uses it.
  profile::testing::TempFolder folder_;
  std::string path_ = (folder_ / "TEXT.0001.flt").string();
};

TEST_F(LayoutFileUpgradeFile, CellsGetTheirGridAndTheAreasFollowWithoutLines) {
  // Columns of 50 and 60 and rows of 30 and 40 fill this 110 x 70 rectangle exactly. Cell (2, 2)
  // is therefore expected at 100 + 50, 200 + 30, which is (150, 230); the second table counts from
  // its own corner.
  const Rect t1{100, 200, 210, 270};
  const Rect t2{600, 600, 700, 650};
  const std::vector<TableCellRecord> cells = {
      oldCell(1, 1, 1, 50, 30, t1), oldCell(1, 1, 2, 60, 30, t1), oldCell(1, 2, 1, 50, 40, t1),
      oldCell(1, 2, 2, 60, 40, t1), oldCell(2, 1, 1, 100, 50, t2),
  };
  store(oldFile(cells));
  Page page = samplePage();
  ASSERT_EQ(UpgradeLayoutFile(path_, page.cells, kRects, page.pictures), kLayoutOk);
  EXPECT_EQ(fs::file_size(path_), 2 + 5 * kTableCellRecordSize + 2 + 6 * kLayoutAreaRecordSize)
      << "no line count";
  EXPECT_EQ(cellFieldNumber(page.cells[14]), 4) << "the caller's run markers renumbered";

  PageLayout read;
  ASSERT_EQ(readPageLayoutFile(path_, read), kLayoutOk);
  const std::pair<int, int> grid[] = {{100, 200}, {150, 200}, {100, 230}, {150, 230}, {600, 600}};
  ASSERT_EQ(read.cells.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    // Starting from the old cell also proves that the fields it already had come through
    // unchanged.
    TableCellRecord want = cells[i];
    want.gridX = static_cast<std::int16_t>(grid[i].first);
    want.gridY = static_cast<std::int16_t>(grid[i].second);
    want.gridWidth = want.width;
    want.gridHeight = want.height;
    want.background = 0x00FFFFFF;
    EXPECT_EQ(read.cells[i], want);
  }
  // The upgrade has renumbered the markers in page.cells, so the expected areas are made from an
  // untouched sample.
  Page fresh = samplePage();
  EXPECT_EQ(read.areas, MakeAreaRecordsFromCells(fresh.cells, kRects, fresh.pictures));
  // Starts with one record so that the empty result shows the reader clears what it was given.
  std::vector<LayoutLineRecord> lines(1);
  EXPECT_EQ(ReadLayoutLineRecords(lines, path_, 0), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(LayoutFileUpgradeFile, APageWithoutAreasEndsAfterItsCells) {
  store(oldFile({oldCell(1, 1, 1, 50, 30, {0, 0, 50, 30})}));
  // No field end or cell end follows the character, so it belongs to no area. The file then stops
  // after its cells, without even an area count.
  Cells text = {charCell(0x82A0, 1), endCell()};
  ASSERT_EQ(UpgradeLayoutFile(path_, text, kRects, {}), kLayoutOk);
  EXPECT_EQ(fs::file_size(path_), 2 + kTableCellRecordSize);
  std::vector<LayoutAreaRecord> areas;
  EXPECT_EQ(ReadLayoutAreaRecords(areas, path_), 0);
}

TEST_F(LayoutFileUpgradeFile, FilesNotOfTheOlderFormStayAsTheyAre) {
  PageLayout current;
  current.cells = {oldCell(1, 1, 1, 50, 30, {})};
  const auto currentBytes = writePageLayout(current);
  // One byte short, so the count promises more than the file holds.
  auto cut = oldFile(current.cells);
  cut.pop_back();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } const cases[] = {
      {"a current file", currentBytes},
      {"a cut cell", cut},
      {"no cell count", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store(c.bytes);
    Page page = samplePage();
    // Renumbering happens in the caller's memory, so a refused upgrade has to leave these cells as
    // well as the file untouched.
    const Cells before = page.cells;
    EXPECT_EQ(UpgradeLayoutFile(path_, page.cells, kRects, page.pictures), kLayoutReadError);
    EXPECT_EQ(stored(), c.bytes);
    EXPECT_EQ(0, std::memcmp(before.data(), page.cells.data(), before.size() * kTextCellSize));
  }
  Page page = samplePage();
  EXPECT_EQ(UpgradeLayoutFile("", page.cells, kRects, {}), kLayoutNoFileName);
  EXPECT_EQ(UpgradeLayoutFile((folder_ / "none.flt").string(), page.cells, kRects, {}), kLayoutCannotOpen);
}

}  // namespace
}  // namespace quvel::app
