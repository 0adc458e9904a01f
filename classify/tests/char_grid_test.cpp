#include <gtest/gtest.h>

#include <random>

#include "classify/char_features.h"
#include "classify/fixtures/glyphs.h"

using namespace quvel::wendrill;
using namespace quvel::wendrill::testing;

namespace {

int blackCount(const CharGrid& g) {
  int n = 0;
  for (const auto& row : g.cell)
    for (std::uint8_t v : row) n += v;
  return n;
}

// Bounding box of the black cells: {left, top, right, bottom}.
std::array<int, 4> extent(const CharGrid& g) {
  std::array<int, 4> e{kGridSize, kGridSize, -1, -1};
  for (int y = 0; y < kGridSize; ++y)
    for (int x = 0; x < kGridSize; ++x)
      if (g.cell[y][x]) e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
  return e;
}

}  // namespace

TEST(CharGrid, BadBoxesAndPages) {
  Page page(100, 80);
  CharGrid g;
  const struct {
    int x1, y1, x2, y2;
    std::int16_t result;
  } cases[] = {
      {10, 10, 9, 20, kCeBadBox},    // negative width
      {10, 10, 20, 9, kCeBadBox},    // negative height
      {-1, 0, 10, 10, kCeBadBox},    // left of the page
      {0, 0, 10, 80, kCeBadBox},     // below the last row
      {90, 0, 128, 10, kCeBadBox},   // beyond the padded row
      {90, 0, 127, 10, kCeOk},       // inside the row's padding bits
      {5, 5, 5, 5, kCeOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(makeCharGrid(page.record(), c.x1, c.y1, c.x2, c.y2, g), c.result) << c.x1 << "," << c.y2;
  CPICT_INFO empty{};
  EXPECT_EQ(makeCharGrid(empty, 0, 0, 3, 3, g), kCeBadImage);
}

// Boxes of at most 64 x 64 are copied bit for bit from row 1, column 1.
TEST(CharGrid, SmallBoxesAreCopiedUnchanged) {
  std::mt19937 rng(3);
  Bitmap b(64, 64);
  for (auto& v : b.px) v = rng() % 2;
  Page page(200, 100);
  page.draw(b, 70, 20);
  page.set(69, 20);  // outside the box
  CharGrid g;
  ASSERT_EQ(makeCharGrid(page.record(), 70, 20, 133, 83, g), kCeOk);
  for (int y = 0; y < kGridSize; ++y)
    for (int x = 0; x < kGridSize; ++x) {
      const bool inside = y >= 1 && y <= 64 && x >= 1 && x <= 64;
      ASSERT_EQ(g.cell[y][x], inside ? b.at(x - 1, y - 1) : 0) << x << "," << y;
    }
}

TEST(CharGrid, LargeBoxesAreShrunkTo64) {
  Page page(300, 300);
  CharGrid g;
  // A solid 65 x 10 bar: factor 64 / 65 gives 64 x 10.
  Bitmap bar(65, 10);
  bar.fillRect(0, 0, 64, 9);
  page.draw(bar, 5, 5);
  ASSERT_EQ(makeCharGrid(page.record(), 5, 5, 69, 14, g), kCeOk);
  EXPECT_EQ(extent(g), (std::array<int, 4>{1, 1, 64, 10}));
  EXPECT_EQ(blackCount(g), 640);

  // A 128 x 128 box with a 64 x 32 block in its lower right quarter: the
  // block comes out 32 x 16, moved to the grid's corner by the tightening.
  Page page2(300, 300);
  Bitmap block(128, 128);
  block.fillRect(64, 96, 127, 127);
  page2.draw(block, 100, 100);
  ASSERT_EQ(makeCharGrid(page2.record(), 100, 100, 227, 227, g), kCeOk);
  EXPECT_EQ(extent(g), (std::array<int, 4>{1, 1, 32, 16}));
  EXPECT_EQ(blackCount(g), 32 * 16);

  // Thin strokes: a one-pixel line of a 200-pixel box is a grey of about
  // 0.32 after the reduction, below the threshold of black.
  Page page3(300, 300);
  Bitmap thin(200, 200);
  thin.fillRect(0, 100, 199, 100);
  thin.fillRect(0, 0, 199, 3);  // thick bars keep the box's extent
  thin.fillRect(0, 196, 199, 199);
  page3.draw(thin, 0, 0);
  ASSERT_EQ(makeCharGrid(page3.record(), 0, 0, 199, 199, g), kCeOk);
  EXPECT_EQ(extent(g)[3], 64);
  int middleRow = 0;
  for (int y = 20; y <= 50; ++y)
    for (int x = 0; x < kGridSize; ++x) middleRow += g.cell[y][x];
  EXPECT_EQ(middleRow, 0);
}
