#include <gtest/gtest.h>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

TEST(Scale, BinaryEnlargementKeepsTheShapeAndTheThresholdDecides) {
  Pict src, out;
  fromArt(src.p, {"#.", ".#"});
  ASSERT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 2.0, 0, 144), kImgOk);
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{"##..", "##..", "..##", "..##"}));
  for (int mode : {2, 3}) {
    ASSERT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 4.0, mode, 144), kImgOk);
    EXPECT_EQ(out->bitsPerPixel, 1);
    ASSERT_EQ(out->width, 8);
    EXPECT_EQ(pixel(out.p, 1, 1), 1u);
    EXPECT_EQ(pixel(out.p, 6, 1), 0u);
    EXPECT_EQ(pixel(out.p, 6, 6), 1u);
  }
  // A mid-grey edge pixel is black with a high threshold and white with a low one.
  Pict bar, hi, lo;
  fromArt(bar.p, {"#.", "#."});
  ASSERT_EQ(MakeXYExpandImageFromPict(bar.get(), hi.get(), 2.0, 1.0, 2, 200), kImgOk);
  ASSERT_EQ(MakeXYExpandImageFromPict(bar.get(), lo.get(), 2.0, 1.0, 2, 50), kImgOk);
  EXPECT_EQ(toArt(hi.p)[0], "###.");
  EXPECT_EQ(toArt(lo.p)[0], "#...");
}

TEST(Scale, InterpolationOfGreyAndColour) {
  Pict grey, out;
  make(grey.p, 2, 1, 8, [](int x, int) { return x ? 200u : 0u; });
  ASSERT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 2.0, 3.0, 0, 2, 0), kImgOk);
  ASSERT_EQ(out->width, 4);
  ASSERT_EQ(out->height, 3);
  EXPECT_EQ(pixel(out.p, 0, 2), 0u);
  EXPECT_EQ(pixel(out.p, 1, 0), 50u);  // a quarter of the way
  EXPECT_EQ(pixel(out.p, 2, 1), 150u);
  EXPECT_EQ(pixel(out.p, 3, 0), 200u);

  Pict flat, cubic;
  make(flat.p, 5, 5, 24, [](int, int) { return 0x336699u; });
  ASSERT_EQ(MakeXYScalingImageFromPict(flat.get(), cubic.get(), 1.7, 0.6, 0, 3, 0), kImgOk);
  EXPECT_EQ(cubic->width, 9);
  EXPECT_EQ(cubic->height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 9; ++x) ASSERT_EQ(pixel(cubic.p, x, y), 0x336699u);
  }

  Pict pal, colour;
  make(pal.p, 3, 3, 4, [](int, int) { return 2u; });
  ASSERT_EQ(MakeXYScalingImageFromPict(pal.get(), colour.get(), 2.0, 2.0, 0, 2, 0), kImgOk);
  EXPECT_EQ(colour->bitsPerPixel, 24);
  ASSERT_EQ(MakeXYScalingImageFromPict(pal.get(), colour.get(), 2.0, 2.0, 0, 0, 0), kImgOk);
  EXPECT_EQ(colour->bitsPerPixel, 4);
}

TEST(Scale, RejectsBadScalesAndOversizedResults) {
  Pict src, out;
  make(src.p, 300, 2, 8, [](int, int) { return 0u; });
  EXPECT_EQ(MakeXYScalingImageFromPict(src.get(), out.get(), 0.0, 1.0, 0, 2, 0), kImgInvalid);
  EXPECT_EQ(MakeXYScalingImageFromPict(src.get(), out.get(), 1.0, -2.0, 0, 2, 0), kImgInvalid);
  EXPECT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 1000.0, 2, 144), kImgTooLarge);
  EXPECT_EQ(out->pixels, nullptr);
}
