/*
 * Draws synthetic grey pages, turns them into one-bit pictures and counts the pixels that disagree
 * with the rule the page was drawn by. In the results 1 is black and 0 is white. The onLetter
 * function serves both as the drawing rule and as the expectation, so the cell size given to
 * letterPage must be repeated in the check. Other tests cover the choice of method, polarity,
 * reuse of output buffers, refused input and failing allocations.
 */
#include "engine/imageprep/gray_binarize.h"

#include <gtest/gtest.h>

#include "engine/imageprep/tests/gray_pages.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

using imgtest::Pict;

const auto kWhitePaper = [](int, int) { return 235; };

TEST(ChooseBinarizeMethod, DecisionsByHistogramShape) {
  struct Case {
    const char* name;
    int ink;
    int paperLevel;
    int cell;
    int noise;
    int decision;
  };
  // A cell of 1000 has a margin of 250, beyond the 200 x 120 page, so the first page has no
  // letters at all. In the faint case the noise gives ink of 118 to 122 and paper of 128 to 132:
  // close, but not overlapping.
  const Case cases[] = {
      // Everything in one bin: Otsu falls back (delta 128, eta 0): tiles.
      {"all white", 255, 255, 1000, 0, kDecisionTiles},
      // Black text on white, about 10 % ink: one global threshold.
      {"text on paper", 30, 235, 40, 3, kDecisionOtsu},
      // Little contrast: the fixed level.
      {"faint", 120, 130, 20, 2, kDecisionFixed},
  };
  for (const Case& c : cases) {
    Pict gray;
    graytest::letterPage(
        gray.p, 200, 120, c.cell, c.ink, [&](int, int) { return c.paperLevel; }, c.noise);
    // Start values that no case expects, so an output left unwritten fails the check.
    int decision = 99;
    int t = -5;
    ASSERT_EQ(chooseBinarizeMethod(&decision, &t, gray.get()), kBinarizeOk) << c.name;
    EXPECT_EQ(decision, c.decision) << c.name;
    if (c.ink == 255) {
      EXPECT_EQ(t, 255);
    }
  }
}

TEST(BinarizeGray, WhitePageStaysWhiteInEveryMode) {
  Pict gray;
  // The width is no multiple of 8, so the last pixel of a row shares its byte with padding bits.
  graytest::letterPage(gray.p, 97, 40, 1000, 255, [](int, int) { return 255; });
  for (int mode : {kBinarizeOtsu, kBinarizeTiles, kBinarizeAutomatic}) {
    Pict bits;
    ASSERT_EQ(binarizeGray(gray.get(), bits.get(), mode), kBinarizeOk) << mode;
    EXPECT_EQ(bits->bitsPerPixel, 1);
    EXPECT_EQ(bits->bytesPerRow, CalculateCje(97, 1));
    EXPECT_EQ(graytest::wrongPixels(bits.p, [](int, int) { return false; }), 0) << mode;
  }
}

TEST(BinarizeGray, TextComesOutBlackInEveryMode) {
  Pict gray;
  // With noise of 4, ink stays within 26 to 34 and paper within 231 to 239, so a correct threshold
  // leaves no pixel wrong.
  graytest::letterPage(gray.p, 203, 90, 20, 30, kWhitePaper, 4);
  gray->xResolution = 300;
  for (int mode : {kBinarizeOtsu, kBinarizeTiles, kBinarizeAutomatic}) {
    Pict bits;
    ASSERT_EQ(binarizeGray(gray.get(), bits.get(), mode), kBinarizeOk) << mode;
    EXPECT_EQ(graytest::wrongPixels(bits.p, [](int x, int y) { return graytest::onLetter(x, y, 20); }), 0) << mode;
    EXPECT_TRUE(graytest::paddingIsWhite(bits.p));
    EXPECT_EQ(bits->xResolution, 300);
  }
}

TEST(BinarizeGray, OtherModesLeaveTheOutputAlone) {
  Pict gray;
  graytest::letterPage(gray.p, 64, 20, 16, 0, kWhitePaper);
  Pict bits;
  imgtest::make(bits.p, 8, 2, 1, [](int x, int) { return x & 1; });
  const std::uint8_t* before = bits->pixels;
  // A mode outside the three known ones still returns kBinarizeOk, so the result alone does not
  // tell a caller that the output was written.
  EXPECT_EQ(binarizeGray(gray.get(), bits.get(), 7), kBinarizeOk);
  EXPECT_EQ(bits->pixels, before);
  EXPECT_EQ(bits->width, 8);
  EXPECT_EQ(imgtest::toArt(bits.p)[0], ".#.#.#.#");
}

TEST(BinarizeGray, PalettePicturesAreRefused) {
  Pict colour;
  imgtest::make(colour.p, 16, 4, 4, [](int x, int) { return x % 16; });
  Pict palette;
  ASSERT_EQ(Convert4BitColorImageTo8BitPaletteColorImage(colour.get(), palette.get()), kImgOk);
  // Makes sure the premise holds: the picture has 8 bits per pixel like a grey one, and its colour
  // table is what sets it apart.
  ASSERT_NE(palette->colorTable, nullptr);
  for (int mode : {kBinarizeOtsu, kBinarizeTiles, kBinarizeAutomatic}) {
    Pict bits;
    EXPECT_EQ(binarizeGray(palette.get(), bits.get(), mode), kBinarizeWrongPicture) << mode;
    EXPECT_EQ(bits->pixels, nullptr);
  }
}

TEST(BinarizeOtsu, PolarityDetectionTurnsLightTextBlack) {
  // Light letters on a dark page: the dark class is far over 70 %.
  Pict gray;
  // 855 of the 7200 pixels lie on letters, so about 88 % of the page is dark.
  graytest::letterPage(
      gray.p, 120, 60, 24, 220, [](int, int) { return 40; }, 3);
  const auto letters = [](int x, int y) { return graytest::onLetter(x, y, 24); };
  Pict plain;
  ASSERT_EQ(binarizeOtsu(gray.get(), plain.get(), false), kBinarizeOk);
  // Without detection the dark paper becomes black and the letters white, hence the negated
  // expectation.
  EXPECT_EQ(graytest::wrongPixels(plain.p, [&](int x, int y) { return !letters(x, y); }), 0);
  Pict detected;
  ASSERT_EQ(binarizeOtsu(gray.get(), detected.get(), true), kBinarizeOk);
  EXPECT_EQ(graytest::wrongPixels(detected.p, letters), 0);
  EXPECT_TRUE(graytest::paddingIsWhite(detected.p));

  // About half dark: the border decides. A dark frame around a light middle
  // is a dark background; the same levels with a light border are not.
  const auto level = [](int x, int y, bool frameDark) {
    // The 6-pixel frame covers 816 of 1600 pixels, or 51 %, and the middle 784, so the dark share
    // stays near half whichever of them is dark.
    const bool frame = x < 6 || x >= 34 || y < 6 || y >= 34;
    return (frame == frameDark ? 30u : 220u) + imgtest::noise(x, y) % 7u - 3u;
  };
  for (bool frameDark : {true, false}) {
    Pict picture;
    imgtest::make(picture.p, 40, 40, 8, [&](int x, int y) { return level(x, y, frameDark); });
    Pict bits;
    ASSERT_EQ(binarizeOtsu(picture.get(), bits.get(), true), kBinarizeOk);
    // Both pictures end alike, with a white border and a black middle: the dark frame is inverted,
    // while the dark middle within a light frame is kept.
    EXPECT_EQ(imgtest::pixel(bits.p, 0, 0), 0u) << frameDark;
    EXPECT_EQ(imgtest::pixel(bits.p, 20, 20), 1u) << frameDark;
  }
}

TEST(BinarizeOtsu, ReusesALargeEnoughBufferAndRefusesASmallOne) {
  Pict gray;
  graytest::letterPage(gray.p, 64, 32, 16, 20, kWhitePaper);
  Pict big;
  // Filled with black, so bits left over from the old contents would count as wrong pixels.
  imgtest::make(big.p, 128, 40, 1, [](int, int) { return 1u; });
  const std::uint8_t* buffer = big->pixels;
  ASSERT_EQ(binarizeOtsu(gray.get(), big.get(), false), kBinarizeOk);
  EXPECT_EQ(big->pixels, buffer);
  EXPECT_EQ(big->width, 64);
  EXPECT_EQ(big->height, 32);
  EXPECT_EQ(graytest::wrongPixels(big.p, [](int x, int y) { return graytest::onLetter(x, y, 16); }), 0);

  Pict small;
  imgtest::make(small.p, 8, 4, 1, [](int, int) { return 1u; });
  // A buffer that is already there is not replaced by a larger one; the call fails and leaves the
  // size and pixels as they were.
  EXPECT_EQ(binarizeOtsu(gray.get(), small.get(), false), kBinarizeNoMemory);
  EXPECT_EQ(small->width, 8);
  EXPECT_EQ(imgtest::toArt(small.p)[0], "########");
}

TEST(BinarizeFixed, LevelsUpToTheThresholdAreBlack) {
  Pict gray;
  // Each column's grey level equals its x, so the column where black ends is the threshold itself.
  imgtest::make(gray.p, 256, 1, 8, [](int x, int) { return std::uint32_t(x); });
  Pict bits;
  ASSERT_EQ(binarizeFixed(gray.get(), bits.get(), kFixedGrayThreshold), kBinarizeOk);
  EXPECT_EQ(imgtest::pixel(bits.p, 128, 0), 1u);
  EXPECT_EQ(imgtest::pixel(bits.p, 129, 0), 0u);
  EXPECT_EQ(graytest::wrongPixels(bits.p, [](int x, int) { return x <= 128; }), 0);
}

TEST(BinarizeGray, OutOfMemoryIsReported) {
  Pict gray;
  graytest::letterPage(gray.p, 64, 32, 16, 20, kWhitePaper, 2);
  for (int mode : {kBinarizeOtsu, kBinarizeTiles}) {
    // Fails the first allocation, then the second, and so on, with a fresh output each time. Once
    // n exceeds the number of allocations made, the call succeeds and the loop ends.
    for (unsigned long n = 1;; ++n) {
      Pict bits;
      int result = 0;
      {
        // Limited to this block so that the checks below, which may allocate themselves, run
        // without the injected failure.
        quvel::alloc::FailNthAllocation fail(n);
        result = binarizeGray(gray.get(), bits.get(), mode);
      }
      if (result == kBinarizeOk) break;
      EXPECT_EQ(result, kBinarizeNoMemory) << mode << " allocation " << n;
      EXPECT_EQ(bits->pixels, nullptr);
    }
  }
}

}  // namespace
