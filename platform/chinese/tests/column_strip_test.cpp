// Columns of vertical writing cut into character cells and set as a strip.

#include "platform/chinese/column_strip.h"

#include <gtest/gtest.h>

#include <vector>

namespace quvel::chinese {
namespace {

// A 1-bit page (set bit = black) of 40 x 64 pixels.
struct Page {
  int width = 40, height = 64, bytesPerRow = 8;
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(static_cast<std::size_t>(8 * 64), 0);
  CPICT_INFO info{};
  Page() {
    info.pixels = bits.data();
    info.width = width;
    info.height = height;
    info.bytesPerRow = bytesPerRow;
    info.bitsPerPixel = 1;
  }
  void fill(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) bits[static_cast<std::size_t>(y) * bytesPerRow + x / 8] |= 0x80 >> (x % 8);
  }
};

bool stripBlack(const ferrisk::BoxPicture& p, int x, int y) {
  return (p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + x / 8] & (0x80 >> (x % 8))) == 0;
}

TEST(ColumnStripTest, CellsJoinTheStrokesOfACharacterAndKeepMarksApart) {
  Page page;
  // A character of three strokes (rows 0-19), a solid one (26-45) and a
  // small mark at the column's right (50-55), in a column 20 wide.
  page.fill(10, 0, 29, 3);
  page.fill(12, 8, 27, 11);
  page.fill(10, 16, 29, 19);
  page.fill(11, 26, 28, 45);
  page.fill(24, 50, 29, 55);
  const std::vector<Rect> cells = columnCells(page.info, Rect{10, 0, 29, 63});
  const std::vector<Rect> expected{{10, 0, 29, 19}, {11, 26, 28, 45}, {24, 50, 29, 55}};
  EXPECT_EQ(cells, expected);

  const ColumnStrip strip = columnStrip(page.info, cells);
  ASSERT_EQ(strip.boxes, expected);
  ASSERT_EQ(strip.starts.size(), 3u);
  const ferrisk::BoxPicture& p = strip.picture;
  const int foot = p.height - ferrisk::kPictureMargin - 1;
  // The first character stands upright at its start; the mark on the foot.
  EXPECT_TRUE(stripBlack(p, strip.starts[0], ferrisk::kPictureMargin));
  EXPECT_FALSE(stripBlack(p, strip.starts[0], ferrisk::kPictureMargin + 5));
  EXPECT_TRUE(stripBlack(p, strip.starts[2], foot));
  EXPECT_FALSE(stripBlack(p, strip.starts[2], foot - 6));
  // Strip positions lead back to the page boxes, gaps to the nearest box.
  EXPECT_EQ(stripBoxAt(strip, strip.starts[1] + 3), expected[1]);
  EXPECT_EQ(stripBoxAt(strip, strip.starts[2] - 1), expected[2]);
  EXPECT_EQ(stripBoxAt(strip, 0), expected[0]);
  // A column without ink has no cells and no strip.
  EXPECT_TRUE(columnCells(page.info, Rect{0, 0, 9, 63}).empty());
  EXPECT_EQ(columnStrip(page.info, {}).picture.width, 0);
}

}  // namespace
}  // namespace quvel::chinese
