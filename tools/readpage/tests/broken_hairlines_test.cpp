#include "tools/readpage/broken_hairlines.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tools/readpage/tests/one_bit_picture.h"

namespace quvel::readpage {
namespace {

using fixtures::Bitmap;

// Pieces of ink ({x, y, width, height}) drawn on a 300 dpi page: whether
// the white pixel at `probe` between them is closed.
struct GapCase {
  const char* what;
  std::vector<std::array<int, 4>> ink;
  std::array<int, 2> probe;
  bool closed;
};

TEST(BrokenHairlines, ClosesNarrowGapsBetweenEndsOfThinStrokesOnly) {
  const GapCase cases[] = {
      {"a bar three pixels tall cut two pixels wide", {{10, 20, 12, 3}, {24, 20, 12, 3}}, {22, 21}, true},
      {"cut across a byte's edge", {{10, 20, 14, 3}, {25, 20, 12, 3}}, {24, 22}, true},
      {"dashes of a pixel each", {{10, 20, 1, 2}, {12, 20, 1, 2}}, {11, 20}, true},
      {"a gap of three pixels (between characters)", {{10, 20, 12, 3}, {25, 20, 12, 3}}, {23, 21}, false},
      {"a bar four pixels tall", {{10, 20, 12, 4}, {23, 20, 12, 4}}, {22, 21}, false},
      {"a bar ending beside a stem", {{10, 20, 12, 3}, {24, 10, 4, 30}}, {22, 21}, false},
      {"a bar ending at a stem's foot", {{10, 20, 12, 3}, {24, 2, 4, 20}}, {22, 21}, false},
      {"white reaching the page's edge", {{50, 20, 12, 3}}, {63, 21}, false},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(64, 48, 300);
    for (const auto& [x, y, width, height] : c.ink) page.fill(x, y, width, height);
    mendBrokenHairlines(page.record(), hairlineSizesAt(300));
    const auto [x, y] = c.probe;
    EXPECT_EQ(page.black(x, y), c.closed);
    EXPECT_FALSE(page.black(x, y - 4));  // nothing is drawn off the row
  }
}

TEST(BrokenHairlines, ClosesEveryRowOfACutAsThePictureWas) {
  // A bar cut twice: the piece between the cuts is one pixel wide, and each
  // cut is closed on all three rows, whichever was judged first.
  Bitmap page(40, 30, 300);
  page.fill(4, 10, 10, 3);
  page.fill(16, 10, 1, 3);
  page.fill(19, 10, 10, 3);
  EXPECT_EQ(mendBrokenHairlines(page.record(), hairlineSizesAt(300)), 12);
  for (int y = 10; y < 13; ++y) {
    for (int x = 4; x < 29; ++x) EXPECT_TRUE(page.black(x, y)) << x << "," << y;
  }
}

TEST(BrokenHairlines, SizesFollowTheResolution) {
  EXPECT_EQ(hairlineSizesAt(300).gap, 2);
  EXPECT_EQ(hairlineSizesAt(300).height, 3);
  EXPECT_EQ(hairlineSizesAt(600).gap, 4);
  EXPECT_EQ(hairlineSizesAt(600).height, 6);
  EXPECT_EQ(hairlineSizesAt(100).gap, 1);  // never below a pixel
  EXPECT_EQ(hairlineSizesAt(0).gap, 0);
  Bitmap page(16, 8, 0);
  page.fill(2, 2, 3, 1);
  page.fill(6, 2, 3, 1);
  EXPECT_EQ(mendBrokenHairlines(page.record(), hairlineSizesAt(0)), 0);
}

TEST(BrokenHairlines, OnlyThinPrintHasHairlines) {
  StrokeMeasure strokes;
  strokes.width = 2.5;
  EXPECT_TRUE(hasHairlines(strokes, 300));
  EXPECT_FALSE(hasHairlines(strokes, 200));  // 3.75 pixels at 300 dpi
  EXPECT_FALSE(hasHairlines(strokes, 0));
  strokes.width = 3.5;
  EXPECT_FALSE(hasHairlines(strokes, 300));
  EXPECT_TRUE(hasHairlines(strokes, 400));  // 2.6 pixels at 300 dpi
  strokes.width = 0;  // no measure
  EXPECT_FALSE(hasHairlines(strokes, 300));
}

}  // namespace
}  // namespace quvel::readpage
