#include "engine/imageprep/bit_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using Block = std::array<std::uint8_t, 8>;

bool blockPixel(const std::uint8_t* rows, int stride, int x, int y) { return (rows[y * stride] >> (7 - x)) & 1; }

Block randomBlock(std::uint32_t seed) {
  Block b{};
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(imgtest::noise(i, 0, seed));
  return b;
}

TEST(BitBlockTurn, LeftAndRightMovePixelsAsQuarterTurns) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    // Strides wider than a byte, as when turning blocks inside page rows.
    std::array<std::uint8_t, 8 * 3> src{};
    const Block b = randomBlock(seed);
    for (int i = 0; i < 8; ++i) src[i * 3 + 1] = b[i];
    std::array<std::uint8_t, 8 * 5> left{};
    std::array<std::uint8_t, 8 * 5> right{};
    turnBlockLeft(src.data() + 1, left.data() + 2, 3, 5);
    turnBlockRight(src.data() + 1, 3, right.data() + 2, 5);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool v = blockPixel(src.data() + 1, 3, x, y);
        // Counter-clockwise: (x, y) -> (y, 7 - x); clockwise: (x, y) -> (7 - y, x).
        EXPECT_EQ(blockPixel(left.data() + 2, 5, y, 7 - x), v) << seed << " " << x << "," << y;
        EXPECT_EQ(blockPixel(right.data() + 2, 5, 7 - y, x), v) << seed << " " << x << "," << y;
      }
    }
    // Bytes between the block rows are not written.
    for (int i = 0; i < 8 * 5; ++i) {
      if (i % 5 != 2) {
        EXPECT_EQ(left[i], 0) << i;
      }
    }
  }
}

TEST(BitBlockTurn, LeftThenRightGivesTheBlockBack) {
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    const Block b = randomBlock(seed);
    Block turned{};
    Block back{};
    turnBlockLeft(b.data(), turned.data(), 1, 1);
    turnBlockRight(turned.data(), 1, back.data(), 1);
    EXPECT_EQ(back, b) << seed;
  }
}

// 20 x 6 picture (rows of 32 pixels) with known pixels.
void makeCountPicture(imgtest::Pict& p) {
  imgtest::fromArt(p.p, {
                            "....................",
                            ".##.......#.........",
                            ".#........#........#",
                            "..........#.........",
                            "....................",
                            "...................#",
                        });
}

TEST(BlackCounts, CountsColumnsAndRowsOfTheClippedRectangle) {
  imgtest::Pict p;
  makeCountPicture(p);
  // Padding pixels count as pixels of the row: put one black pixel there.
  p->pixels[3 * p->bytesPerRow + 3] = 0x01;  // column 31 of row 3
  struct Case {
    quvel::Rect rect;
    std::vector<std::int32_t> columns;  // counts of the clipped columns
    std::vector<std::int32_t> rows;     // counts of the clipped rows
  };
  const Case cases[] = {
      {{0, 0, 3, 5}, {0, 2, 1, 0}, {0, 2, 1, 0, 0, 0}},
      {{10, 1, 10, 3}, {3}, {1, 1, 1}},
      // Beyond the right and bottom edges: cut to column 31 and row 5.
      {{18, 4, 100, 100}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1}},
      // Negative start: indexes count from the clipped first column and row.
      {{-5, -2, 1, 1}, {0, 1}, {0, 1}},
      {{29, 0, 40, 5}, {0, 0, 1}, {0, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> columns(c.columns.size() + 4, 0);
    std::vector<std::int32_t> rows(c.rows.size() + 4, 0);
    EXPECT_EQ(countBlackByColumn(columns.data(), p.get(), &c.rect), kBitCountOk);
    EXPECT_EQ(countBlackByRow(rows.data(), p.get(), &c.rect), kBitCountOk);
    std::vector<std::int32_t> expectColumns = c.columns;
    std::vector<std::int32_t> expectRows = c.rows;
    expectColumns.resize(columns.size(), 0);
    expectRows.resize(rows.size(), 0);
    EXPECT_EQ(columns, expectColumns) << c.rect.x1 << "," << c.rect.y1;
    EXPECT_EQ(rows, expectRows) << c.rect.x1 << "," << c.rect.y1;
  }
}

TEST(BlackCounts, AddToWhatTheCellsHoldAndSkipEmptyRectangles) {
  imgtest::Pict p;
  makeCountPicture(p);
  std::vector<std::int32_t> counts = {5, 5, 5};
  const quvel::Rect r{1, 0, 3, 5};
  countBlackByColumn(counts.data(), p.get(), &r);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{7, 6, 5}));
  const quvel::Rect outside{40, 0, 50, 5};
  const quvel::Rect upsideDown{0, 5, 3, 2};
  EXPECT_EQ(countBlackByColumn(counts.data(), p.get(), &outside), kBitCountOk);
  EXPECT_EQ(countBlackByRow(counts.data(), p.get(), &upsideDown), kBitCountOk);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{7, 6, 5}));
}

// Every count of each rectangle equals the count of its pixels one by one.
void expectCountsPixelByPixel(imgtest::Pict& p, const std::vector<quvel::Rect>& rects) {
  for (const quvel::Rect& r : rects) {
    const std::int32_t x2 = std::min(r.x2, p->bytesPerRow * 8 - 1);
    std::vector<std::int32_t> wantColumns(std::size_t(x2 - r.x1 + 1), 0), wantRows(std::size_t(r.y2 - r.y1 + 1), 0);
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= x2; ++x) {
        const std::int32_t v = x < p->width ? std::int32_t(imgtest::pixel(p.p, x, y)) : 0;
        wantColumns[std::size_t(x - r.x1)] += v;
        wantRows[std::size_t(y - r.y1)] += v;
      }
    }
    std::vector<std::int32_t> columns(wantColumns.size(), 0), rows(wantRows.size(), 0);
    countBlackByColumn(columns.data(), p.get(), &r);
    countBlackByRow(rows.data(), p.get(), &r);
    EXPECT_EQ(columns, wantColumns) << r.x1 << "," << r.y1;
    EXPECT_EQ(rows, wantRows) << r.x1 << "," << r.y1;
  }
}

// A picture wider than a band of the column count and taller than a lane
// holds, with a page-high black column and rectangles starting and ending
// inside bytes; rows of 2,600 pixels, mostly black, take the row count past
// the words it sums in one go, and white stripes hold whole white words.
TEST(BlackCounts, LargePicturesCountAsPixelByPixel) {
  const struct {
    int width, height;
    std::uint32_t (*ink)(int, int);
    std::vector<quvel::Rect> rects;
  } pictures[] = {
      {1100, 600,
       [](int x, int y) {
         if (x == 9 || x == 1093) return 1u;
         return imgtest::noise(x, y, 7) % 3 == 0 ? 1u : 0u;
       },
       {{0, 0, 1099, 599}, {3, 1, 1094, 598}, {9, 255, 1030, 511}, {1090, 0, 1103, 599}}},
      {2600, 40,
       [](int x, int y) {
         if (x % 300 >= 200) return 0u;  // white stripes of 100 pixels
         return imgtest::noise(x, y, 5) % 16 != 0 ? 1u : 0u;
       },
       {{0, 0, 2599, 39}, {5, 3, 2590, 38}, {64, 0, 2111, 20}, {1999, 0, 2007, 39}}},
  };
  for (const auto& picture : pictures) {
    imgtest::Pict p;
    imgtest::make(p.p, picture.width, picture.height, 1, picture.ink);
    expectCountsPixelByPixel(p, picture.rects);
  }
}

// One trim of a rectangle of the count picture: the trim, the rectangle
// given, the result and the rectangle after.
struct TrimCase {
  int (*trim)(quvel::Rect*, const CPICT_INFO*);
  quvel::Rect rect;
  int result;
  quvel::Rect after;
};

void expectTrims(const std::vector<TrimCase>& cases) {
  imgtest::Pict p;
  makeCountPicture(p);
  for (const TrimCase& c : cases) {
    quvel::Rect r = c.rect;
    EXPECT_EQ(c.trim(&r, p.get()), c.result) << c.rect.x1 << "," << c.rect.y1;
    EXPECT_EQ(r, c.after) << c.rect.x1 << "," << c.rect.y1;
  }
}

TEST(OuterRect, TrimsToBlackColumnsAndRows) {
  expectTrims({{hgetOuterRect, {0, 0, 15, 5}, kBitCountOk, {1, 0, 10, 5}},
               {vgetOuterRect, {0, 0, 15, 10}, kBitCountOk, {0, 1, 15, 3}}});
}

TEST(OuterRect, BlankRectangles) {
  expectTrims({
      // A blank rectangle: the horizontal trim keeps the caller's (unclipped)
      // values and succeeds, the vertical one reports that no row is black.
      {hgetOuterRect, {-3, 4, 15, 4}, kBitCountOk, {-3, 4, 15, 4}},
      {vgetOuterRect, {11, 0, 15, 5}, kBitCountNoBlack, {11, 0, 15, 5}},
      // Nothing left after clipping: left alone, success.
      {vgetOuterRect, {50, 0, 60, 5}, kBitCountOk, {50, 0, 60, 5}},
  });
}

TEST(OuterRect, OutOfMemoryLeavesTheRectangle) {
  imgtest::Pict p;
  makeCountPicture(p);
  quvel::Rect h{0, 0, 15, 5};
  quvel::Rect v{0, 0, 15, 5};
  {
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(hgetOuterRect(&h, p.get()), kBitCountNoMemory);
  }
  {
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(vgetOuterRect(&v, p.get()), kBitCountNoMemory);
  }
  EXPECT_EQ(h, (quvel::Rect{0, 0, 15, 5}));
  EXPECT_EQ(v, (quvel::Rect{0, 0, 15, 5}));
}

}  // namespace
