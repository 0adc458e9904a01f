#include <gtest/gtest.h>

#include <algorithm>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

TEST(Shrink, GreyAreaMeansKeepTheLevelsOfEachBox) {
  // 255 = ink, as the classifier builds its character boxes.
  Pict src, out;
  make(src.p, 8, 4, 8, [](int x, int) { return x < 4 ? 255u : 0u; });
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0.5, 1), kImgOk);
  ASSERT_EQ(out->width, 4);
  ASSERT_EQ(out->height, 2);
  EXPECT_EQ(out->bitsPerPixel, 8);
  EXPECT_EQ(pixel(out.p, 0, 0), 255u);
  EXPECT_EQ(pixel(out.p, 1, 1), 255u);
  EXPECT_EQ(pixel(out.p, 2, 0), 0u);

  // A box straddling the edge gets the mean.
  make(src.p, 6, 6, 8, [](int x, int) { return x < 3 ? 255u : 0u; });
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 1.0 / 3, 1), kImgOk);
  ASSERT_EQ(out->width, 2);
  EXPECT_EQ(pixel(out.p, 0, 0), 255u);
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0.25, 1), kImgOk);
  ASSERT_EQ(out->width, 2);  // round(1.5)
  EXPECT_EQ(pixel(out.p, 0, 0), 255u);
  EXPECT_EQ(pixel(out.p, 1, 0), 0u);
}

TEST(Shrink, ColourMeansPerChannelAndPaletteGivesColour) {
  Pict src, out;
  make(src.p, 2, 2, 24, [](int x, int y) { return (x + y) % 2 ? 0x0000FFu : 0xFF0000u; });
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0.5, 1), kImgOk);
  EXPECT_EQ(pixel(out.p, 0, 0), 0x800080u);

  Pict pal, out2;
  make(pal.p, 4, 4, 4, [](int, int) { return 3; });
  ASSERT_EQ(MakeShrinkImageFromPict(pal.get(), out2.get(), 0.5, 1), kImgOk);
  EXPECT_EQ(out2->bitsPerPixel, 24);
  const PictColor c = pal->colorTable[3];
  EXPECT_EQ(pixel(out2.p, 1, 1), (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
  ASSERT_EQ(MakeShrinkImageFromPict(pal.get(), out2.get(), 0.5, 0), kImgOk);
  EXPECT_EQ(out2->bitsPerPixel, 4);
  EXPECT_EQ(pixel(out2.p, 1, 1), 3u);
}

TEST(Shrink, BinaryStaysBinaryAndKeepsThinStrokes) {
  Pict src, out;
  // One black column in every 4-pixel box: a quarter of the area.
  make(src.p, 16, 4, 1, [](int x, int) { return x % 4 == 1 ? 1u : 0u; });
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0.25, 1), kImgOk);
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{"####"}));
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0.25, 0), kImgOk);  // nearest: centre pixel x = 2
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{"...."}));
}

TEST(Shrink, RejectsBadFactorsAndCopiesAtOne) {
  Pict src, out;
  make(src.p, 5, 5, 8, [](int x, int y) { return x * y; });
  for (double f : {0.0, -0.5, 1.5}) EXPECT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), f, 1), kImgInvalid);
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 1.0, 1), kImgOk);
  EXPECT_TRUE(samePixels(src.p, out.p));
  ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0.01, 1), kImgOk);
  EXPECT_EQ(out->width, 1);  // never below one pixel
}

TEST(Shrink, BinaryToGreyGivesTheShareOfWhite) {
  Pict src, out;
  fromArt(src.p, {"#...##", "....##"});
  ASSERT_EQ(MakeShrink8BitPictFrom1BitPict(src.get(), out.get(), 0.5), kImgOk);
  ASSERT_EQ(out->width, 3);
  ASSERT_EQ(out->height, 1);
  EXPECT_EQ(out->colorTable, nullptr);
  EXPECT_EQ(pixel(out.p, 0, 0), 191u);  // 3 of 4 white
  EXPECT_EQ(pixel(out.p, 1, 0), 255u);
  EXPECT_EQ(pixel(out.p, 2, 0), 0u);
  Pict grey;
  make(grey.p, 4, 4, 8, [](int, int) { return 0; });
  EXPECT_EQ(MakeShrink8BitPictFrom1BitPict(grey.get(), out.get(), 0.5), kImgInvalid);
}

TEST(AliasingShrink, EighthBlocksAreBlackAboveTheShare) {
  // 19 x 10: blocks of 8 x 8 with short blocks at the right and bottom.
  Pict src, out;
  make(src.p, 19, 10, 1, [](int x, int y) { return (x == 3 && y == 3) || (x == 18 && y == 9) ? 1u : 0u; });
  ASSERT_EQ(MIMakeAliasingShrink1BitPict(src.get(), out.get(), 0.125, 0.125, 0.01), kImgOk);
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{"#..", "..#"}));
  // One pixel in 64 is below the share; one in the 3 x 2 corner block is above it.
  ASSERT_EQ(MIMakeAliasingShrink1BitPict(src.get(), out.get(), 0.125, 0.125, 0.15), kImgOk);
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{"...", "..#"}));
}

TEST(AliasingShrink, EighthBlocksLeaveThePaddingOut) {
  // 19 x 10 with every padding bit black: the short right blocks count only
  // the picture's own columns, whole blocks every pixel of their byte.
  Pict src, out;
  make(src.p, 19, 10, 1, [](int x, int y) { return x >= 8 && x < 16 && y < 8 ? 1u : x == 16 && y == 9 ? 1u : 0u; });
  for (int y = 0; y < 10; ++y) src->pixels[y * src->bytesPerRow + 2] |= 0x1F;  // columns 19..23
  for (int y = 0; y < 10; ++y) {
    for (int b = 3; b < src->bytesPerRow; ++b) src->pixels[y * src->bytesPerRow + b] = 0xFF;
  }
  // The corner block holds one black pixel of its six; the padding would make the top right block black.
  ASSERT_EQ(MIMakeAliasingShrink1BitPict(src.get(), out.get(), 0.125, 0.125, 0.04), kImgOk);
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{".#.", "..#"}));
}

// Rows of 150 pixels: two words of eight bytes, whose blocks are counted a
// word at a time, and three bytes, the last cut at the width with its
// padding black. Every block against its own pixel count, at shares that
// put the blocks' counts on both sides.
TEST(AliasingShrink, EighthBlocksCountedByWordsAgreeWithTheirPixels) {
  constexpr int kWidth = 150, kHeight = 21;
  const auto ink = [](int x, int y) { return ((x * 7 + y * 13) % 11 < 3 + (x / 8 + y / 8) % 5) ? 1u : 0u; };
  Pict src, out;
  make(src.p, kWidth, kHeight, 1, ink);
  for (int y = 0; y < kHeight; ++y) src->pixels[y * src->bytesPerRow + kWidth / 8] |= 0x03;  // columns 150, 151
  for (double share : {0.1, 0.3, 0.5}) {
    ASSERT_EQ(MIMakeAliasingShrink1BitPict(src.get(), out.get(), 0.125, 0.125, share), kImgOk);
    ASSERT_EQ(out->width, 19);
    ASSERT_EQ(out->height, 3);
    for (int ty = 0; ty < 3; ++ty) {
      for (int tx = 0; tx < 19; ++tx) {
        int black = 0, area = 0;
        for (int y = ty * 8; y < std::min(kHeight, ty * 8 + 8); ++y) {
          for (int x = tx * 8; x < std::min(kWidth, tx * 8 + 8); ++x) {
            black += int(ink(x, y));
            ++area;
          }
        }
        EXPECT_EQ(pixel(out.p, tx, ty), black > share * area ? 1u : 0u) << tx << ", " << ty << " at " << share;
      }
    }
  }
}

TEST(AliasingShrink, OtherFactorsAgreeWithTheBlockRule) {
  Pict src, out;
  make(src.p, 37, 23, 1, [](int x, int y) { return noise(x, y) % 7 == 0 ? 1u : 0u; });
  ASSERT_EQ(MIMakeAliasingShrink1BitPict(src.get(), out.get(), 0.25, 0.5, 0.1), kImgOk);
  ASSERT_EQ(out->width, 10);
  ASSERT_EQ(out->height, 12);
  for (int ty = 0; ty < out->height; ++ty) {
    for (int tx = 0; tx < out->width; ++tx) {
      int black = 0, area = 0;
      for (int y = ty * 2; y < std::min(23, ty * 2 + 2); ++y) {
        for (int x = tx * 4; x < std::min(37, tx * 4 + 4); ++x) {
          black += pixel(src.p, x, y);
          ++area;
        }
      }
      ASSERT_EQ(pixel(out.p, tx, ty), black > 0.1 * area ? 1u : 0u) << tx << "," << ty;
    }
  }
}
