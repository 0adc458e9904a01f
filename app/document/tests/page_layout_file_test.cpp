// The page layout file: its three parts, partial files, area and line
// reads and writes, and the border codes of table cells.

#include "app/document/page_layout_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// One layout shared by the tests below, small enough to compute offsets by hand: one cell, two
// areas and three lines. The numbers in the tests depend on these counts.
PageLayout sampleLayout() {
  PageLayout layout;
  TableCellRecord cell;
  cell.table = 1;
  cell.row = 2;
  cell.column = 3;
  // A different kind on each edge, so a swapped byte order would show: 2, 1, 0 and 3 from the
  // lowest byte up.
  cell.borders = 0x03000102;
  cell.tableRect = Rect{1, 2, 300, 400};
  cell.gridX = 100;
  cell.mergeGroup = -1;
  cell.vertical = 1;
  layout.cells = {cell};
  layout.areas = {{1, kAreaText, 0, 24, Rect{5, 6, 70, 80}, 256, 0}, {2, kAreaPicture, 4, 0, Rect{}, 0, 0}};
  // Kinds 1, 101 and -1 give LineSelectionsByKind one line for each of its single selections.
  layout.lines = {{Rect{0, 10, 500, 10}, 0x0000FF, 1}, {Rect{}, 0, 101}, {Rect{}, 0, -1}};
  return layout;
}

TEST(PageLayoutFile, PartsFollowOneAnotherAndReadBack) {
  const PageLayout layout = sampleLayout();
  const auto bytes = writePageLayout(layout);
  // Each list is a 16-bit count and its records, 196 bytes in all. The area count is therefore at
  // 2 + 54 = 56 and the line count at 56 + 2 + 2 * 32 = 122.
  ASSERT_EQ(bytes.size(), 2u + 54 + 2 + 2 * 32 + 2 + 3 * 24);
  EXPECT_EQ(readLe16(&bytes[0]), 1);
  EXPECT_EQ(readLe32(&bytes[2 + 14]), 0x03000102u) << "packed borders at +14";
  EXPECT_EQ(readLe16(&bytes[2 + 36]), 100) << "grid x at +36";
  // The sample leaves the background unset, so this checks the default of the record.
  EXPECT_EQ(readLe32(&bytes[2 + 48]), 0x00FFFFFFu) << "background at +48";
  EXPECT_EQ(readLe16(&bytes[56]), 2) << "area count after the cells";
  EXPECT_EQ(readLe16(&bytes[56 + 2 + 2]), kAreaText);
  EXPECT_EQ(readLe16(&bytes[122]), 3) << "line count after the areas";
  // The third line record starts at 124 + 2 * 24 = 172, and its kind is at +20.
  EXPECT_EQ(static_cast<std::int32_t>(readLe32(&bytes[124 + 2 * 24 + 20])), -1);

  PageLayout read;
  ASSERT_TRUE(readPageLayout(bytes, read));
  EXPECT_EQ(read.cells, layout.cells);
  EXPECT_EQ(read.areas, layout.areas);
  EXPECT_EQ(read.lines, layout.lines);
}

TEST(PageLayoutFile, PartialFilesAndForgedCounts) {
  const auto bytes = writePageLayout(sampleLayout());
  PageLayout read;
  // Converted files end after their cells or after their areas.
  ASSERT_TRUE(readPageLayout(std::span(bytes).first(56), read));
  // `read` is used again for the longer prefix below, so a read has to replace what the object
  // held.
  EXPECT_EQ(read.cells.size(), 1u);
  EXPECT_TRUE(read.areas.empty());
  ASSERT_TRUE(readPageLayout(std::span(bytes).first(122), read));
  EXPECT_EQ(read.areas.size(), 2u);
  EXPECT_TRUE(read.lines.empty());

  // Each case overwrites one 16-bit count and then sets the file size. A count equal to the real
  // one leaves the size as the fault under test.
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint16_t count;
    std::size_t size;
  } const cases[] = {
      {"cells past the end", 0, 4, bytes.size()},
      {"cells reaching into the areas", 0, 2, bytes.size()},
      {"areas past the end", 56, 5, bytes.size()},
      {"lines past the end", 122, 4, bytes.size()},
      {"a line cut", 0, 1, bytes.size() - 1},
      {"no cell count", 0, 0, 1},
      {"bytes after the lines", 0, 1, bytes.size() + 1},
  };
  for (const auto& c : cases) {
    auto forged = bytes;
    // With a size of 1 the count does not fit in the file, so it is not written. The resize also
    // adds the extra zero byte of the last case.
    if (c.offset + 2 <= c.size) writeLe16(&forged[c.offset], c.count);
    forged.resize(c.size);
    PageLayout kept = sampleLayout();
    EXPECT_FALSE(readPageLayout(forged, kept)) << c.what;
    // A refused file must leave the caller's layout as it was, here with its three lines.
    EXPECT_EQ(kept.lines.size(), 3u) << c.what;
  }
}

class LayoutFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the name in place, so the pattern must be a writable array and not a string
    // literal.
    char pattern[] = "/tmp/page-layout-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "TEXT.0001.flt").string();
    ASSERT_EQ(writePageLayoutFile(path_, sampleLayout()), kLayoutOk);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
  std::string path_;
};

TEST_F(LayoutFileOnDisk, LineSelectionsByKind) {
  struct Case {
    int selection;
    std::vector<std::int32_t> kinds;
  } const cases[] = {{1, {1}}, {2, {101}}, {-1, {-1}}, {0, {1, 101}}};
  for (const auto& c : cases) {
    std::vector<LayoutLineRecord> lines;
    ASSERT_EQ(ReadLayoutLineRecords(lines, path_, c.selection), static_cast<int>(c.kinds.size())) << c.selection;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].kind, c.kinds[i]) << c.selection;
  }
  std::vector<LayoutLineRecord> lines;
  // An unopened file and an empty name have separate codes in place of the line count.
  EXPECT_EQ(ReadLayoutLineRecords(lines, (folder_ / "missing").string(), 0), kLayoutCannotOpen);
  EXPECT_EQ(ReadLayoutLineRecords(lines, "", 0), kLayoutNoFileName);
}

TEST_F(LayoutFileOnDisk, AreaRecordsAreReplacedOnlyOneForOne) {
  std::vector<LayoutAreaRecord> areas;
  ASSERT_EQ(ReadLayoutAreaRecords(areas, path_), 2);
  areas[1].charSize = 33;
  ASSERT_EQ(WriteLayoutAreaRecords(path_, areas), kLayoutOk);
  // One record against the two stored is refused, and the 33 read back below shows that the
  // earlier write survived.
  areas.pop_back();
  EXPECT_EQ(WriteLayoutAreaRecords(path_, areas), kLayoutAreaCountDiffers);
  PageLayout read;
  ASSERT_EQ(readPageLayoutFile(path_, read), kLayoutOk);
  EXPECT_EQ(read.areas[1].charSize, 33);
  EXPECT_EQ(read.lines.size(), 3u) << "the lines stay behind the areas";
}

TEST(CellBorders, KindsPerEdgeAndSmallFunctions) {
  // Edges are indexed top, right, bottom, left, and GetCellBorderCode packs them in that order
  // from the lowest byte up.
  Fld cell{};
  cell.border[0] = 0x01 | 0x08;  // top: double
  cell.border[3] = 0x01;         // left: thick when wide enough
  cell.borderThickness[3] = 15;
  cell.border[1] = 0x01;  // right: thin
  cell.borderThickness[1] = 2;
  cell.border[2] = 0x10;  // bottom: styled, even without a line flag
  const std::int32_t code = GetCellBorderCode(cell, borderWidthLimit(0));
  EXPECT_EQ(GetByteOfInt(code, 0), kBorderDouble);
  EXPECT_EQ(GetByteOfInt(code, 1), kBorderThin);
  EXPECT_EQ(GetByteOfInt(code, 2), kBorderStyled);
  EXPECT_EQ(GetByteOfInt(code, 3), kBorderThick);
  // Index 7 is outside the four bytes of the code; the expected result is 7 itself, not part of
  // the code.
  EXPECT_EQ(GetByteOfInt(code, 7), 7);
  EXPECT_EQ(borderWidthLimit(400), 15);
  EXPECT_EQ(borderWidthLimit(200), 7);
  // The same left edge, 15 thick, was thick with the limit for resolution 0 and is thin at 600,
  // where the limit is 23.
  EXPECT_EQ(GetByteOfInt(GetCellBorderCode(cell, borderWidthLimit(600)), 3), kBorderThin) << "limit 23";

  // The second argument picks one side's pair of bits: 0x11 for side 0, 0x88 for side 3. With both
  // bits of a pair set, the high-nibble one decides and gives 2.
  EXPECT_EQ(BorderMaskToKind(0x00, 0x11), 0);
  EXPECT_EQ(BorderMaskToKind(0x01, 0x11), 1);
  EXPECT_EQ(BorderMaskToKind(0x10, 0x11), 2);
  EXPECT_EQ(BorderMaskToKind(0x88, 0x88), 2);
}

}  // namespace
}  // namespace quvel::app
