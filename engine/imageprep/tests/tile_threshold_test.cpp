#include "engine/imageprep/tile_threshold.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/imageprep/gray_binarize.h"
#include "engine/imageprep/tests/gray_pages.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

using imgtest::Pict;

TEST(TileThreshold, UnevenLightingKeepsTextBlackAndPaperWhite) {
  // Paper from 250 on the left down to 120 on the right, letters at 20.
  constexpr int kCell = 40;
  Pict gray;
  graytest::letterPage(
      gray.p, 600, 400, kCell, 20, [](int x, int) { return 250 - x * 130 / 600; }, 4);
  const auto letters = [](int x, int y) { return graytest::onLetter(x, y, kCell); };
  Pict bits;
  ASSERT_EQ(devideFixedGrayImage2(gray.get(), bits.get()), kBinarizeOk);
  EXPECT_EQ(graytest::wrongPixels(bits.p, letters), 0);
  EXPECT_TRUE(graytest::paddingIsWhite(bits.p));
  // One global threshold cannot do it: the dark paper turns black.
  Pict global;
  ASSERT_EQ(binarizeOtsu(gray.get(), global.get(), false), kBinarizeOk);
  EXPECT_GT(graytest::wrongPixels(global.p, letters), 1000);
}

TEST(TileThreshold, PagesOfOneTileRowOrColumnKeepTheirPaperWhite) {
  // A strip lower (or narrower) than a tile has one tile row (column): the
  // thresholds are spread along it instead of leaving the page black.
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{400, 30}, Case{30, 400}, Case{20, 20}}) {
    Pict gray;
    graytest::letterPage(
        gray.p, c.width, c.height, 20, 20, [](int, int) { return 235; }, 2);
    Pict bits;
    ASSERT_EQ(devideFixedGrayImage2(gray.get(), bits.get()), kBinarizeOk);
    EXPECT_EQ(graytest::wrongPixels(bits.p, [](int x, int y) { return graytest::onLetter(x, y, 20); }), 0)
        << c.width << " x " << c.height;
  }
}

TEST(TileThreshold, GroupThresholdsStayWithinAByte) {
  // One group of 60 % at 245 and 40 % at 255: Otsu 245, light mean 255,
  // classes 10 apart with the dark one larger: 245 + 3 raised by 10 = 258,
  // which must not wrap round to 2 (a white page) but stay at the top.
  Pict gray;
  imgtest::make(gray.p, 100, 100, 8, [](int x, int) { return x % 5 < 3 ? 245u : 255u; });
  Pict bits;
  ASSERT_EQ(devideFixedGrayImage2(gray.get(), bits.get()), kBinarizeOk);
  EXPECT_EQ(graytest::wrongPixels(bits.p, [](int x, int) { return x % 5 < 3; }), 0);
}

TEST(TileThreshold, MissingWorkingResolutionIsTakenAs400) {
  Pict gray;
  graytest::letterPage(gray.p, 120, 80, 20, 20, [](int, int) { return 230; });
  gray->workResolution = 0;
  Pict bits;
  ASSERT_EQ(devideFixedGrayImage2(gray.get(), bits.get()), kBinarizeOk);
  EXPECT_EQ(gray->workResolution, 400);
  EXPECT_EQ(graytest::wrongPixels(bits.p, [](int x, int y) { return graytest::onLetter(x, y, 20); }), 0);
}

TEST(TileThreshold, GradientBetweenFourCorners) {
  std::vector<std::uint8_t> block(4 * 3, 0);
  fillTileGradient(block.data(), 4, 4, 2, 0, 100, 0, 200);
  // Row 0 runs from 0 to 100, row 1 from 0 to 150.
  EXPECT_EQ(std::vector<int>(block.begin(), block.begin() + 8), (std::vector<int>{25, 50, 75, 100, 38, 75, 113, 150}));
  EXPECT_EQ(block[8], 0);  // rows outside the block stay
}

TEST(TileThreshold, BadInputAndMemoryFailures) {
  Pict bitsIn;
  imgtest::make(bitsIn.p, 16, 16, 1, [](int, int) { return 0u; });
  Pict out;
  EXPECT_EQ(devideFixedGrayImage2(bitsIn.get(), out.get()), kBinarizeWrongPicture);
  EXPECT_EQ(out->pixels, nullptr);

  Pict gray;
  graytest::letterPage(
      gray.p, 90, 70, 20, 20, [](int, int) { return 230; }, 2);
  Pict small;
  imgtest::make(small.p, 8, 8, 1, [](int, int) { return 1u; });
  EXPECT_EQ(devideFixedGrayImage2(gray.get(), small.get()), kBinarizeNoMemory);
  EXPECT_EQ(small->width, 8);
  EXPECT_EQ(imgtest::pixel(small.p, 7, 7), 1u);
}

}  // namespace
