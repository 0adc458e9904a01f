/*
 * Compares the logical level binarisation with a slow reference that sums every window afresh,
 * then checks known pictures, the derived contrast and the refusals. The reference reads the same
 * grey picture as the fast code and is asked about one pixel at a time, so any difference counts
 * as a wrong pixel. The last test uses the width of the output as a marker: it changes only when a
 * new picture was delivered.
 */
#include "engine/imageprep/logical_level.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/imageprep/otsu.h"
#include "engine/imageprep/tests/gray_pages.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

using imgtest::Pict;

// The technique by its definition, window by window: stored bytes (row
// padding included), the outside read as the stored mean.
bool referenceBlack(const CPICT_INFO& g, int x, int y, int s, int t) {
  // Padding bytes count as columns here, both in the mean and in the windows, so they can
  // influence pixels near the right edge.
  const int columns = g.bytesPerRow;
  long sum = 0;
  for (int i = 0; i < columns * g.height; ++i) sum += g.pixels[i];
  const int m = std::clamp(int(double(sum) / (columns * g.height) + 0.5), 0, 255);
  const auto level = [&](int px, int py) {
    return px < 0 || py < 0 || px >= columns || py >= g.height ? m : int(g.pixels[py * g.bytesPerRow + px]);
  };
  const int p = level(x, y);
  const long area = long(2 * s + 1) * (2 * s + 1);
  // Tells whether the mean of the window around (cx, cy) exceeds the level p by more than t. Both
  // sides are multiplied by the window area, which avoids a division and its rounding. A window
  // centred outside the picture counts as m throughout, even where it overlaps the picture; one
  // centred inside uses m just for the parts that stick out.
  const auto brighter = [&](int cx, int cy) {
    if (cx < 0 || cy < 0 || cx >= columns || cy >= g.height) return (m - p) * area > t * area;
    long w = 0;
    for (int dy = -s; dy <= s; ++dy) {
      for (int dx = -s; dx <= s; ++dx) w += level(cx + dx, cy + dy);
    }
    return w - p * area > t * area;
  };
  // The diagonal centres lie at about the same distance as the straight ones: s = 3 gives
  // int(2.621) = 2, and s = 5 gives int(4.035) = 4.
  const int d = int(0.707 * s + 0.5);
  // Black needs an opposite pair of brighter windows along a row or column and another along a
  // diagonal. One bright side is not enough, so the edge of a broad dark area stays white.
  return ((brighter(x + s, y) && brighter(x - s, y)) || (brighter(x, y - s) && brighter(x, y + s))) &&
         ((brighter(x - d, y - d) && brighter(x + d, y + d)) || (brighter(x + d, y - d) && brighter(x - d, y + d)));
}

TEST(LogicalLevel, MatchesTheDefinitionWindowByWindow) {
  struct Case {
    int width, height, stroke, contrast;
  };
  // With stroke 0 each window is the pixel itself, the difference is 0 and never above 7, so the
  // expected page is all white.
  for (const Case c : {Case{23, 17, 3, 10}, Case{30, 12, 1, 4}, Case{13, 29, 5, 20}, Case{9, 9, 0, 7}}) {
    Pict gray;
    imgtest::make(gray.p, c.width, c.height, 8, [](int x, int y) {
      return (imgtest::noise(x, y, 3) % 4 == 0 ? 40u : 200u) + imgtest::noise(x, y, 9) % 30u;
    });
    Pict bits;
    ASSERT_EQ(binarizeLogicalLevel(gray.get(), bits.get(), c.stroke, c.contrast), 1);
    ASSERT_EQ(bits->bitsPerPixel, 1);
    ASSERT_EQ(bits->bytesPerRow, CalculateCje(c.width, 1));
    EXPECT_TRUE(graytest::paddingIsWhite(bits.p));
    EXPECT_EQ(
        graytest::wrongPixels(bits.p, [&](int x, int y) { return referenceBlack(gray.p, x, y, c.stroke, c.contrast); }),
        0)
        << c.width << " x " << c.height << " s " << c.stroke;
  }
}

TEST(LogicalLevel, DarkLinesOnWhiteIncludingAtTheBorder) {
  // Lines 3 pixels wide: one in the middle, one along the left edge (its
  // windows outside the picture read as the page's mean level).
  Pict gray;
  imgtest::make(gray.p, 60, 40, 8, [](int x, int) { return (x >= 28 && x < 31) || x < 3 ? 30u : 230u; });
  Pict bits;
  ASSERT_EQ(binarizeLogicalLevel(gray.get(), bits.get(), 5, 10), 1);
  // At x = 1 the left window is centred at -4 and reads as the page mean, far above 30 + 10.
  // Without that rule the line at the edge would have no bright partner on its left.
  EXPECT_EQ(graytest::wrongPixels(bits.p, [](int x, int) { return (x >= 28 && x < 31) || x < 3; }), 0);

  // A uniform page has no window brighter than its centre.
  Pict flat;
  imgtest::make(flat.p, 40, 20, 8, [](int, int) { return 128u; });
  ASSERT_EQ(binarizeLogicalLevel(flat.get(), bits.get(), 5, 10), 1);
  EXPECT_EQ(graytest::wrongPixels(bits.p, [](int, int) { return false; }), 0);
}

TEST(LogicalLevel, ZeroContrastIsDerivedFromTheClassMeans) {
  Pict gray;
  graytest::letterPage(
      gray.p, 64, 48, 16, 60, [](int x, int) { return 160 + x; }, 6);
  double eta = 0, mu0 = 0, mu1 = 0;
  int t = 0;
  ASSERT_EQ(otsuStatsOfImage(&t, gray.get(), &eta, &mu0, &mu1, nullptr, nullptr), kOtsuOk);
  const int contrast = int((mu1 - mu0) / 5);
  // A contrast of 0 would itself ask for the derivation, and the two calls below would then be the
  // same call.
  ASSERT_GT(contrast, 0);
  Pict derived, given;
  ASSERT_EQ(binarizeLogicalLevel(gray.get(), derived.get(), 4, 0), 1);
  ASSERT_EQ(binarizeLogicalLevel(gray.get(), given.get(), 4, contrast), 1);
  EXPECT_TRUE(imgtest::samePixels(derived.p, given.p));
}

TEST(LogicalLevel, PalettePicturesAndMemoryFailuresLeaveTheOutputAlone) {
  Pict colour;
  imgtest::make(colour.p, 16, 4, 4, [](int x, int) { return x % 16; });
  Pict palette;
  ASSERT_EQ(Convert4BitColorImageTo8BitPaletteColorImage(colour.get(), palette.get()), kImgOk);
  Pict out;
  imgtest::make(out.p, 8, 1, 1, [](int, int) { return 1u; });
  EXPECT_EQ(binarizeLogicalLevel(palette.get(), out.get(), 3, 10), 1);
  EXPECT_EQ(out->width, 8);

  Pict gray;
  graytest::letterPage(gray.p, 40, 30, 10, 20, [](int, int) { return 230; });
  // The loop has no upper limit: it ends when n exceeds the number of allocations and the call
  // succeeds. The inner block ends the simulated failure before the checks run.
  for (unsigned long n = 1;; ++n) {
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(n);
      result = binarizeLogicalLevel(gray.get(), out.get(), 3, 10);
    }
    if (result == 1) break;
    EXPECT_EQ(result, -111);
    EXPECT_EQ(out->width, 8);
  }
  EXPECT_EQ(out->width, 40);
}

}  // namespace
