#include "tools/readpage/small_blots.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/readpage/tests/one_bit_picture.h"

namespace quvel::readpage {
namespace {

using fixtures::Bitmap;

struct Rect {
  int x, y, width, height;
};

const BlotSizes kSizes300{5, 3};

// Ink beside a stroke at x 20..29, y 20..59 (a stem of print): whether the
// group drawn at its first rectangle's corner is cleared.
struct SpeckCase {
  const char* what;
  std::vector<Rect> ink;
  bool cleared;
};

TEST(SmallBlots, ClearsSpecksTooSmallForPrintUnlessTheyBridgeAGap) {
  const SpeckCase cases[] = {
      {"a pixel two pixels off the stem", {{31, 30, 1, 1}}, true},
      {"five pixels in a row", {{32, 30, 5, 1}}, true},
      {"a speck straddling two bytes of its row", {{39, 30, 2, 2}}, true},
      {"a speck in the row's last byte, one pixel wide", {{96, 70, 1, 1}}, true},
      {"six pixels (a small dot of print)", {{32, 30, 3, 2}}, false},
      {"six pixels joined only at corners",
       {{40, 30, 1, 1}, {41, 31, 1, 1}, {42, 32, 1, 1}, {43, 33, 1, 1}, {44, 34, 1, 1}, {45, 35, 1, 1}},
       false},
      {"a piece of a row cut two pixels from the stem and from its other end", {{32, 40, 4, 1}, {38, 40, 10, 1}},
       false},
      {"a piece of a column cut above and below by a speck and a stroke",
       {{60, 30, 1, 3}, {60, 24, 1, 3}, {60, 36, 1, 8}},
       false},
      {"a piece with ink too far off its other side", {{32, 40, 4, 1}, {41, 40, 10, 1}}, true},
      {"a piece of a falling hairline cut above and below", {{60, 30, 2, 2}, {57, 27, 1, 1}, {64, 34, 4, 4}},
       false},
      {"a piece of a rising hairline cut above and below", {{60, 30, 2, 2}, {64, 27, 1, 1}, {55, 34, 2, 4}},
       false},
      {"a speck with ink off one corner only", {{60, 30, 2, 2}, {57, 27, 1, 1}}, true},
  };
  for (const SpeckCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(97, 80, 300);  // a last byte of one pixel
    page.fill(20, 20, 10, 40);
    for (const Rect& r : c.ink) page.fill(r.x, r.y, r.width, r.height);
    clearSmallBlots(page.record(), kSizes300, Blots::SpecksAndPinholes);
    EXPECT_EQ(!page.black(c.ink[0].x, c.ink[0].y), c.cleared);
    for (int y = 20; y < 60; ++y) EXPECT_TRUE(page.black(20, y) && page.black(29, y));  // the stem stays whole
  }
}

// White drawn into a block of ink at x 16..47, y 16..39, or at its edge.
struct HoleCase {
  const char* what;
  Rect white;
  bool filled;
};

TEST(SmallBlots, FillsPinholesShutInByInkButNoCounters) {
  const HoleCase cases[] = {
      {"a pinhole", {30, 30, 1, 1}, true},
      {"a hole of two by two", {30, 30, 2, 2}, true},
      {"a hole across two bytes of its rows", {31, 25, 2, 1}, true},
      {"a counter of six pixels", {30, 30, 3, 2}, false},
      {"a notch open to the paper", {16, 30, 2, 1}, false},
  };
  for (const HoleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(64, 56, 300);
    page.fill(16, 16, 32, 24);
    for (int y = c.white.y; y < c.white.y + c.white.height; ++y) {
      for (int x = c.white.x; x < c.white.x + c.white.width; ++x) page.byte(y, x / 8) &= ~(0x80 >> (x % 8));
    }
    clearSmallBlots(page.record(), kSizes300, Blots::SpecksAndPinholes);
    EXPECT_EQ(page.black(c.white.x, c.white.y), c.filled);
    EXPECT_FALSE(page.black(15, 30));  // the paper round the block stays white
  }
}

TEST(SmallBlots, WhiteAtThePageEdgeIsNoPinhole) {
  Bitmap page(16, 8, 300);
  page.fill(0, 0, 16, 8);
  page.byte(0, 0) &= 0x7F;  // the corner pixel
  page.byte(4, 1) &= 0xFE;  // a pixel inside, at x 15 on the right edge
  page.byte(4, 0) &= 0xEF;  // a pixel inside, at x 3
  EXPECT_EQ(clearSmallBlots(page.record(), kSizes300, Blots::SpecksAndPinholes), 1);
  EXPECT_FALSE(page.black(0, 0));
  EXPECT_FALSE(page.black(15, 4));
  EXPECT_TRUE(page.black(3, 4));
}

TEST(SmallBlots, CountsChangedPixelsFillsPinholesOnlyWhenAskedAndLeavesOtherPicturesAlone) {
  Bitmap page(64, 64, 300);
  page.fill(10, 10, 2, 2);   // a speck of four pixels
  page.fill(30, 30, 20, 20);
  page.byte(40, 5) &= 0xF7;  // a pinhole at x 44
  EXPECT_EQ(clearSmallBlots(page.record(), kSizes300, Blots::Specks), 4);
  EXPECT_FALSE(page.black(44, 40));
  EXPECT_EQ(clearSmallBlots(page.record(), kSizes300, Blots::SpecksAndPinholes), 1);
  EXPECT_EQ(clearSmallBlots(page.record(), kSizes300, Blots::SpecksAndPinholes), 0);

  for (const BlotSizes bad : {BlotSizes{0, 3}, BlotSizes{8, 3}}) {
    Bitmap again(32, 32, 300);
    again.set(10, 10);
    EXPECT_EQ(clearSmallBlots(again.record(), bad, Blots::SpecksAndPinholes), 0);
  }
  Bitmap gray(32, 32, 300);
  gray.set(10, 10);
  gray.record().bitsPerPixel = 8;
  EXPECT_EQ(clearSmallBlots(gray.record(), kSizes300, Blots::SpecksAndPinholes), 0);
}

TEST(SmallBlots, SizesFollowTheResolution) {
  struct {
    int dpi, pixels, gap;
  } const cases[] = {{300, 5, 3}, {200, 2, 2}, {400, 7, 4}, {100, 1, 1}, {0, 0, 0}, {-300, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    const BlotSizes s = blotSizesAt(c.dpi);
    EXPECT_EQ(s.pixels, c.pixels);
    EXPECT_EQ(s.gap, c.gap);
  }
}

// Specks of one size drawn `count` times on a grid of eight pixels (one to
// a row byte, white between): whether the page counts as crowded.
struct CrowdCase {
  const char* what;
  int width, height, count;
  bool crowded;
};

TEST(SmallBlots, CrowdedOnlyByMoreThanTheLimitOfSpecksOfTheCountedSizes) {
  const CrowdCase cases[] = {
      {"specks of the least size, one above the limit", 2, 3, 5001, true},
      {"specks of the largest size, one above the limit", 4, 5, 5001, true},
      {"specks of a counted size, at the limit", 3, 3, 5000, false},
      {"dots smaller than counted", 1, 2, 6000, false},
      {"marks larger than counted", 5, 5, 6000, false},
  };
  for (const CrowdCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap page(800, 8 * (c.count / 100 + 1), 300);
    for (int i = 0; i < c.count; ++i) page.fill(8 * (i % 100), 8 * (i / 100), c.width, c.height);
    EXPECT_EQ(crowdedWithSpecks(page.record()), c.crowded);
  }
}

}  // namespace
}  // namespace quvel::readpage
