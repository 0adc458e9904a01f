/*
 * Checks the conversions between 1, 4, 8 and 24 bits per pixel, and the cut to black and white, on
 * small drawn pictures. Each test draws its pixels from a function of x and y, converts them, and
 * compares the result with values worked out by hand, with the source's palette or with a
 * conversion back. Some pictures are the destination of several calls in turn, so those steps
 * depend on their order.
 */
#include <gtest/gtest.h>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

namespace {

// Packs a palette entry as 0xRRGGBB, the layout in which pixel() reports a 24-bit pixel, so the
// two compare as one number.
std::uint32_t rgb(const PictColor& c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

}  // namespace

TEST(Conversion, GreyByLuminanceFromEveryColourDepth) {
  // Odd width: rows are padded.
  Pict colour, grey;
  make(colour.p, 5, 2, 24, [](int x, int) {
    const std::uint32_t v[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
    return v[x];
  });
  ASSERT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(colour.get(), grey.get()), kImgOk);
  EXPECT_EQ(grey->bitsPerPixel, 8);
  EXPECT_EQ(grey->colorTable, nullptr);
  // Levels end at 255 but the weighted sum is divided by 256: pure green gives 150 * 255 / 256,
  // about 149.4, hence 149. White stays 255 because the weights add up to 256.
  const std::uint32_t expected[] = {77, 149, 29, 255, 0};  // weights 77, 150, 29 of 256
  for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(grey.p, x, 1), expected[x]) << x;

  Pict pal4, grey4;
  make(pal4.p, 3, 1, 4, [](int x, int) { return x + 4; });
  ASSERT_EQ(Convert4BitColorImageTo8BitGrayscaleImage(pal4.get(), grey4.get()), kImgOk);
  // Pixel 1 was drawn as index 1 + 4 = 5.
  const PictColor c = pal4->colorTable[5];
  EXPECT_EQ(pixel(grey4.p, 1, 0), (77u * c.r + 150u * c.g + 29u * c.b + 128) >> 8);

  // A 4-bit source is refused here. The destination still holds the 5-pixel-wide result from
  // above; a result made from pal4 would be 3 wide.
  EXPECT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(pal4.get(), grey.get()), kImgInvalid);
  EXPECT_EQ(grey->width, 5);  // untouched
}

TEST(Conversion, PaletteDepthsAndBackToColour) {
  Pict pal4, pal8, colour;
  make(pal4.p, 7, 3, 4, [](int x, int y) { return (x * 3 + y) % 16; });
  ASSERT_EQ(Convert4BitColorImageTo8BitPaletteColorImage(pal4.get(), pal8.get()), kImgOk);
  EXPECT_EQ(pal8->bitsPerPixel, 8);
  EXPECT_EQ(pal8->colorCount, 16);
  // Seven 4-bit pixels end halfway through a byte, so the last column tests that odd end: its
  // index is (6 * 3 + 2) % 16 = 4.
  EXPECT_EQ(pixel(pal8.p, 6, 2), pixel(pal4.p, 6, 2));
  ASSERT_EQ(Convert8BitImageTo24BitImage(pal8.get(), colour.get()), kImgOk);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) ASSERT_EQ(pixel(colour.p, x, y), rgb(pal4->colorTable[pixel(pal4.p, x, y)]));
  }
  Pict grey, grey24;
  make(grey.p, 2, 1, 8, [](int x, int) { return x ? 200 : 10; });
  ASSERT_EQ(Convert8BitImageTo24BitImage(grey.get(), grey24.get()), kImgOk);
  EXPECT_EQ(pixel(grey24.p, 1, 0), 0xC8C8C8u);
}

TEST(Conversion, ColourToPaletteIsExactForFewColoursAndNearestOtherwise) {
  Pict few, pal, back;
  // The multiplier ends at 4, giving at most 0x4080C0, so no channel carries into the next and
  // there are exactly five colours.
  make(few.p, 9, 4, 24, [](int x, int y) { return 0x102030u * ((x + y) % 5); });
  ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(few.get(), pal.get()), kImgOk);
  EXPECT_EQ(pal->colorCount, 5);
  ASSERT_EQ(Convert8BitImageTo24BitImage(pal.get(), back.get()), kImgOk);
  EXPECT_TRUE(samePixels(few.p, back.p));

  Pict many, pal2;
  make(many.p, 64, 64, 24, [](int x, int y) { return noise(x, y) & 0xFFFFFF; });
  ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(many.get(), pal2.get()), kImgOk);
  EXPECT_EQ(pal2->colorCount, 252);
  for (int y = 0; y < 64; y += 7) {
    for (int x = 0; x < 64; x += 5) {
      const std::uint32_t want = pixel(many.p, x, y);
      const PictColor got = pal2->colorTable[pixel(pal2.p, x, y)];
      // Both levels become int before subtracting, since an unsigned difference below zero would
      // wrap to a huge value.
      EXPECT_LE(std::abs(int(got.r) - int(want >> 16)), 26);
      EXPECT_LE(std::abs(int(got.g) - int((want >> 8) & 255)), 22);
      EXPECT_LE(std::abs(int(got.b) - int(want & 255)), 26);
    }
  }
}

TEST(Binarize, OtsuSeparatesTwoLevelsAndThresholdIsStrict) {
  Pict grey, bin;
  // Ink levels run from 40 to 50 and paper from 200 to 210, so each class has some spread but the
  // two never overlap.
  make(grey.p, 11, 3, 8, [](int x, int y) { return (x + y) % 3 == 0 ? 40u + x : 210u - x; });
  ASSERT_EQ(MakeBinDataFromGrayscaleData(grey.get(), bin.get(), 0, 0), kImgOk);
  EXPECT_EQ(bin->bitsPerPixel, 1);
  EXPECT_EQ(bin->xResolution, 300);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 11; ++x) ASSERT_EQ(pixel(bin.p, x, y), (x + y) % 3 == 0 ? 1u : 0u);
  }

  Pict ramp, cut;
  make(ramp.p, 256, 1, 8, [](int x, int) { return x; });
  ASSERT_EQ(MIMakeBinDataByThreshold(ramp.get(), cut.get(), 128, 0), kImgOk);
  EXPECT_EQ(pixel(cut.p, 127, 0), 1u);
  EXPECT_EQ(pixel(cut.p, 128, 0), 0u);

  Pict flat;
  make(flat.p, 4, 4, 8, [](int, int) { return 90; });
  // The destination still holds the 11 by 3 result, so the expected four rows of four also show
  // that its size is replaced.
  ASSERT_EQ(MakeBinDataFromGrayscaleData(flat.get(), bin.get(), 0, 0), kImgOk);
  EXPECT_EQ(toArt(bin.p), (std::vector<std::string>(4, "....")));  // one level: no ink
}

TEST(Binarize, ForegroundMaskOfColourAndGreyBackAndForth) {
  Pict colour, mask;
  make(colour.p, 6, 2, 24, [](int x, int) { return x < 2 ? 0x200010u : 0xF0E0FFu; });
  ASSERT_EQ(ConvertBinaryImageFromPict(colour.get(), mask.get(), 0, 1, 1, 5), kImgOk);
  EXPECT_EQ(toArt(mask.p), (std::vector<std::string>{"##....", "##...."}));

  Pict grey, again;
  ASSERT_EQ(MakeGrayScaleDataFromBinData(mask.get(), grey.get()), kImgOk);
  EXPECT_EQ(pixel(grey.p, 0, 0), 0u);
  EXPECT_EQ(pixel(grey.p, 5, 1), 255u);
  // The grey picture holds only 0 and 255, so a cut at 128 must give the mask back exactly.
  ASSERT_EQ(MIMakeBinDataByThreshold(grey.get(), again.get(), 128, 0), kImgOk);
  EXPECT_TRUE(samePixels(mask.p, again.p));
  EXPECT_EQ(MakeGrayScaleDataFromBinData(colour.get(), grey.get()), kImgInvalid);
}
