#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/brennick/brennick.h"

using quvel::Rect;

namespace {

// A 1-bit picture drawn from rows of '#' (black) and '.' (white); rows are
// padded to 4 bytes. The record's width is left 0: it is not read.
struct Picture {
  explicit Picture(const std::vector<std::string>& rows) {
    const int w = static_cast<int>(rows.at(0).size());
    bpr = ((w + 31) / 32) * 4;
    bits.assign(static_cast<std::size_t>(bpr) * rows.size(), 0);
    for (std::size_t y = 0; y < rows.size(); ++y) {
      for (int x = 0; x < w; ++x) {
        if (rows[y][x] == '#') bits[y * bpr + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    info.pixels = bits.data();
    info.bytesPerRow = bpr;
    info.height = static_cast<std::int32_t>(rows.size());
    info.bitsPerPixel = 1;
  }
  std::int16_t hole(Rect r) const { return hasHole(bits.data(), bpr, info.height, r.x1, r.y1, r.x2, r.y2); }
  std::vector<std::uint8_t> bits;
  int bpr = 0;
  CPICT_INFO info;
};

const Picture& marks() {
  static const Picture p({
      ".....................................",
      ".####......####.....#......##.......#",
      ".#..#......#........#.....#..#......#",
      ".#..#......#.......###....#..#......#",
      ".####......####.....#......##.......#",
      "..............................#.....#",
  });
  return p;
}

}  // namespace

TEST(ImageMeasures, HolesAreWhiteEnclosedByInk) {
  const Picture& p = marks();
  struct Case {
    Rect rect;
    std::int16_t hole;
  };
  const Case cases[] = {
      {{1, 1, 4, 4}, 1},      // a ring (。)
      {{0, 0, 5, 5}, 1},      // the ring with white around it
      {{11, 1, 14, 4}, 0},    // open on the right
      {{19, 1, 21, 4}, 0},    // a cross
      {{26, 1, 29, 4}, 1},    // a ring closed only diagonally still holds its white
      {{1, 1, 2, 4}, 0},      // half a ring
      {{36, 0, 40, 9}, 0},    // clipped to the picture
      {{10, 10, 20, 20}, 0},  // outside the picture
  };
  for (const Case& c : cases) EXPECT_EQ(p.hole(c.rect), c.hole) << c.rect.x1;
  EXPECT_EQ(hasHole(nullptr, 4, 6, 1, 1, 4, 4), 0);
}

TEST(ImageMeasures, InkPercentage) {
  const Picture& p = marks();
  EXPECT_DOUBLE_EQ(existanceCheck(&p.info, 1, 1, 4, 4), 75.0);
  EXPECT_DOUBLE_EQ(existanceCheck(&p.info, 36, 1, 1, 5), 100.0);
  EXPECT_DOUBLE_EQ(existanceCheck(&p.info, 36, 4, 4, 4), 12.5);  // outside parts count as white
  EXPECT_DOUBLE_EQ(existanceCheck(&p.info, 5, 0, 5, 1), 0.0);
  EXPECT_DOUBLE_EQ(existanceCheck(&p.info, 1, 1, 0, 4), 0.0);
  EXPECT_DOUBLE_EQ(existanceCheck(nullptr, 1, 1, 4, 4), 0.0);
}

TEST(ImageMeasures, HalfWeightsSplitAtTheMiddleRow) {
  const Picture p({
      "#####",
      "##...",
      "#....",
      ".....",
      "#....",
  });
  std::int32_t w[2] = {-1, -1};
  const Rect all{0, 0, 4, 4};
  ASSERT_EQ(verticalHalfWeight(&p.info, &all, w), 1);
  EXPECT_EQ(w[0], 7);  // rows 0-1
  EXPECT_EQ(w[1], 1);  // rows 3-4; row 2 is the middle
  const Rect even{0, 1, 4, 4};
  ASSERT_EQ(verticalHalfWeight(&p.info, &even, w), 1);
  EXPECT_EQ(w[0], 3);
  EXPECT_EQ(w[1], 1);
  const Rect one{0, 0, 4, 0};
  ASSERT_EQ(verticalHalfWeight(&p.info, &one, w), 1);
  EXPECT_EQ(w[0] + w[1], 0);
  EXPECT_EQ(verticalHalfWeight(&p.info, nullptr, w), 0);
}

TEST(ImageMeasures, ProjectionsCountPerColumnAndRow) {
  const Picture& p = marks();
  const Rect r{34, 0, 66, 5};  // past the picture's 64 columns (8 bytes per row)
  std::vector<std::int32_t> cols(33, 99), rows(6, 99);
  ASSERT_EQ(vprj(&r, cols.data(), &p.info), 1);
  std::vector<std::int32_t> expected(33, 0);
  expected[2] = 5;
  EXPECT_EQ(cols, expected);
  ASSERT_EQ(hprj(&r, rows.data(), &p.info), 1);
  EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 1, 1, 1, 1, 1}));
  const Rect ring{0, 0, 5, 5};
  std::vector<std::int32_t> ringCols(6), ringRows(6);
  ASSERT_EQ(vprj(&ring, ringCols.data(), &p.info), 1);
  ASSERT_EQ(hprj(&ring, ringRows.data(), &p.info), 1);
  EXPECT_EQ(ringCols, (std::vector<std::int32_t>{0, 4, 2, 2, 4, 0}));
  EXPECT_EQ(ringRows, (std::vector<std::int32_t>{0, 4, 2, 2, 4, 0}));
  const Rect below{0, 8, 3, 9};  // wholly outside: zero counts
  std::vector<std::int32_t> none(4, 5);
  ASSERT_EQ(vprj(&below, none.data(), &p.info), 1);
  EXPECT_EQ(none, (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(vprj(&r, nullptr, &p.info), 0);
  EXPECT_EQ(hprj(&r, rows.data(), nullptr), 0);
}
