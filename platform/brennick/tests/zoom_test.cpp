// Enlargement of small boxes and the ink rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/fixtures/feature_support.h"

using quvel::brennick::test::BitPicture;

namespace {

struct Zoomed {
  CPICT_INFO picture;
  ~Zoomed() { ClearCPictInfo(&picture); }
  bool black(int x, int y) const { return (picture.pixels[y * picture.bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0; }
};

}  // namespace

TEST(ZoomRect, LevelZeroRepeatsPixels) {
  // An L of three pixels at (5, 3) in a larger page, doubled.
  BitPicture page(40, 10);
  page.set(5, 3), page.set(5, 4), page.set(6, 4);
  const CPICT_INFO record = page.record();
  Zoomed z;
  ASSERT_EQ(zoomRect(&record, 5, 3, 6, 4, &z.picture, 2.0, 2.0, 0, 144), 1);
  ASSERT_EQ(z.picture.width, 4);
  ASSERT_EQ(z.picture.height, 4);
  EXPECT_EQ(z.picture.bitsPerPixel, 1);
  const char* expected[] = {"XX..", "XX..", "XXXX", "XXXX"};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(z.black(x, y), expected[y][x] == 'X') << x << "," << y;
  }
}

TEST(ZoomRect, KeepsProportionsAndInterpolates) {
  // A 10 x 20 box asked to 48 / 10 and 48 / 20: one scale, the longer side
  // to 48.
  BitPicture page(16, 20);
  page.fill(0, 0, 9, 19);
  const CPICT_INFO record = page.record();
  for (int level : {1, 2, 7}) {
    Zoomed z;
    ASSERT_EQ(zoomRect(&record, 0, 0, 9, 19, &z.picture, 4.8, 2.4, static_cast<std::int16_t>(level), 144), 1);
    EXPECT_EQ(z.picture.width, 24) << level;
    EXPECT_EQ(z.picture.height, 48) << level;
    std::int32_t x, y, w, h;
    ASSERT_EQ(rectangle(&z.picture, &x, &y, &w, &h), 1);
    EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(0, 0, 24, 48)) << level;
  }
  // Nothing interpolates below a threshold of 0.
  Zoomed none;
  ASSERT_EQ(zoomRect(&record, 0, 0, 9, 19, &none.picture, 4.8, 2.4, 1, 0), 1);
  std::int32_t x, y, w, h;
  EXPECT_EQ(rectangle(&none.picture, &x, &y, &w, &h), 0);
}

TEST(ZoomRect, RefusesBadArgumentsAndReportsMemory) {
  BitPicture page(16, 16);
  page.fill(2, 2, 5, 5);
  const CPICT_INFO record = page.record();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    double sx, sy;
  };
  const Case cases[] = {
      {"reversed", 5, 2, 2, 5, 2, 2},      {"outside", 40, 2, 50, 5, 2, 2}, {"above", 2, -9, 5, -1, 2, 2},
      {"zero scale", 2, 2, 5, 5, 0, 2},    {"nan scale", 2, 2, 5, 5, nan, 2},
  };
  for (const Case& c : cases) {
    Zoomed z;
    EXPECT_EQ(zoomRect(&record, c.x1, c.y1, c.x2, c.y2, &z.picture, c.sx, c.sy, 2, 144), -3) << c.what;
    EXPECT_EQ(z.picture.pixels, nullptr) << c.what;
  }
  Zoomed z;
  EXPECT_EQ(zoomRect(nullptr, 2, 2, 5, 5, &z.picture, 2, 2, 2, 144), -3);
  EXPECT_EQ(zoomRect(&record, 2, 2, 5, 5, nullptr, 2, 2, 2, 144), -3);
  // A rectangle reaching past the picture is clipped to it.
  ASSERT_EQ(zoomRect(&record, 2, 2, 500, 5, &z.picture, 2, 2, 0, 144), 1);
  EXPECT_EQ(z.picture.width, 2 * (page.bytesPerRow * 8 - 2));
  for (unsigned long nth : {1ul, 2ul}) {
    quvel::alloc::FailNthAllocation fail(nth);
    Zoomed failed;
    EXPECT_EQ(zoomRect(&record, 2, 2, 5, 5, &failed.picture, 2, 2, 2, 144), -110) << nth;
    EXPECT_EQ(failed.picture.pixels, nullptr);
  }
}

// The ink rectangle found a byte at a time is the one pixels give: ink at
// the first and last column, at byte edges, in the last byte cut by the
// width, single pixels, solid boxes, and widths on and off whole bytes.
TEST(Rectangle, MatchesThePixelByPixelBounds) {
  struct Case {
    std::int32_t width, height;
    std::vector<std::pair<int, int>> ink;  // (x, y); a solid box when empty
  };
  const Case cases[] = {{1, 1, {{0, 0}}},           {8, 3, {{7, 1}}},           {9, 4, {{8, 3}, {0, 0}}},
                        {16, 5, {{8, 2}, {7, 2}}},  {20, 6, {{19, 5}, {23, 1}}}, {48, 48, {}},
                        {47, 9, {{46, 8}, {1, 4}}}, {57, 3, {{56, 0}, {40, 2}}}, {64, 2, {{63, 1}}},
                        {30, 30, {{15, 0}, {15, 29}, {0, 15}, {29, 15}}}};
  for (const Case& c : cases) {
    BitPicture p(c.width, c.height);
    if (c.ink.empty()) {
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) p.set(x, y);
    }
    for (const auto& [x, y] : c.ink) p.set(x, y);
    CPICT_INFO record = p.record();
    record.width = c.width;
    int left = c.width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if ((record.pixels[std::size_t(y) * std::size_t(record.bytesPerRow) + std::size_t(x >> 3)] & (0x80 >> (x & 7))) == 0)
          continue;
        left = std::min(left, x), right = std::max(right, x);
        if (top < 0) top = y;
        bottom = y;
      }
    }
    std::int32_t x, y, w, h;
    ASSERT_EQ(rectangle(&record, &x, &y, &w, &h), 1) << c.width << "x" << c.height;
    EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(left, top, right - left + 1, bottom - top + 1))
        << c.width << "x" << c.height;
  }
}

TEST(Rectangle, InkBoundsWithinTheWidth) {
  BitPicture p(20, 12);
  p.set(7, 3), p.set(12, 9), p.set(9, 5);
  CPICT_INFO record = p.record();
  record.width = 20;
  std::int32_t x, y, w, h;
  ASSERT_EQ(rectangle(&record, &x, &y, &w, &h), 1);
  EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(7, 3, 6, 7));
  // Bits of the row padding beyond the width are not ink.
  p.set(25, 0);
  record = p.record();
  record.width = 20;
  ASSERT_EQ(rectangle(&record, &x, &y, &w, &h), 1);
  EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(7, 3, 6, 7));

  const BitPicture blank(20, 12);
  const CPICT_INFO empty = blank.record();
  x = y = w = h = 5;
  EXPECT_EQ(rectangle(&empty, &x, &y, &w, &h), 0);
  EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(0, 0, 0, 0));
  EXPECT_EQ(rectangle(nullptr, &x, &y, &w, &h), 0);
  EXPECT_EQ(rectangle(&empty, nullptr, &y, &w, &h), 0);
}
