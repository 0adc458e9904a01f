/*
 * Checks the mean paper colour around letters on small drawn pictures whose results can be worked
 * out by hand. The tests build a picture and a 1-bit mask, pass both to the measurement with a
 * rectangle and compare the outputs. No state is shared between tests, but within one test the
 * output variables are reused from call to call, so a later expectation also shows that the
 * earlier values were overwritten.
 */
#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"
#include "platform/lumwick/lumwick.h"

namespace {

// A 16 x 8 page whose mask is black in columns 4..7: the picture is
// (10, 20, 30) left of them, (50, 60, 70) right of them and black under them.
struct BackgroundPage {
  imgtest::Pict picture;
  imgtest::Pict mask;

  BackgroundPage() {
    imgtest::make(picture.p, 16, 8, 24, [](int x, int) -> std::uint32_t {
      if (x >= 4 && x <= 7) return 0;
      return x < 4 ? 0x1E140A : 0x463C32;  // stored bytes 10, 20, 30 / 50, 60, 70
    });
    imgtest::make(mask.p, 16, 8, 1, [](int x, int) { return std::uint32_t(x >= 4 && x <= 7); });
  }
};

TEST(BackgroundColor, IsTheMeanUnderTheWhiteMaskInStorageOrder) {
  BackgroundPage page;
  // Columns 0..11 (x2 = 12 is not taken), rows 0..7: 4 + 4 columns white.
  const quvel::Rect rect{0, 0, 12, 7};
  std::int32_t count = 0;
  BackgroundColor mean, spread, palette;
  ASSERT_EQ(MIGetLetterBackgroundColorFromCPICT(page.picture.get(), page.mask.get(), &rect, &count, &mean, &spread,
                                                &palette),
            kLumwickOk);
  EXPECT_EQ(count, 8 * 8);
  EXPECT_EQ(mean.c0, 30);
  EXPECT_EQ(mean.c1, 40);
  EXPECT_EQ(mean.c2, 50);
  // Half of the 64 samples lie 20 below the mean and half 20 above it, so the variance is 400 and
  // the deviation exactly 20.
  EXPECT_EQ(spread.c0, 20);
  EXPECT_EQ(palette.c0, 0);

  // Only black mask pixels inside: nothing measured. A rectangle past the
  // page is cut to it.
  const quvel::Rect underMask{4, 0, 8, 7};
  ASSERT_EQ(MIGetLetterBackgroundColorFromCPICT(page.picture.get(), page.mask.get(), &underMask, &count, &mean,
                                                nullptr, nullptr),
            kLumwickOk);
  // The call before left 64 here, so 0 shows that the count is written even when nothing is
  // measured.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mean.c0, 0);
  const quvel::Rect past{10, -3, 400, 400};
  ASSERT_EQ(MIGetLetterBackgroundColorFromCPICT(page.picture.get(), page.mask.get(), &past, &count, &mean, nullptr,
                                                nullptr),
            kLumwickOk);
  // Columns 10..15 and rows 0..7 remain after the cut, all of them right of the black mask
  // columns.
  EXPECT_EQ(count, 6 * 8);
  EXPECT_EQ(mean.c2, 70);
}

TEST(BackgroundColor, PalettePicturesNameTheNearestEntry) {
  const PictColor table[3] = {{0, 0, 0}, {250, 250, 250}, {200, 0, 0}};
  imgtest::Pict picture;
  picture->width = 8;
  picture->height = 4;
  picture->bitsPerPixel = 8;
  picture->colorCount = 3;
  picture->colorTable = const_cast<PictColor*>(table);  // copied by the creation
  ASSERT_EQ(CreateNewImageToCPictInfo(picture.get()), kImgOk);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) imgtest::setPixel(picture.p, x, y, x < 6 ? 1u : 2u);
  }
  imgtest::Pict mask;
  imgtest::make(mask.p, 8, 4, 1, [](int, int) { return 0u; });
  const quvel::Rect rect{0, 0, 8, 3};
  BackgroundColor mean, palette;
  ASSERT_EQ(MIGetLetterBackgroundColorFromCPICT(picture.get(), mask.get(), &rect, nullptr, &mean, nullptr, &palette),
            kLumwickOk);
  EXPECT_EQ(mean.c2, 237);  // red (6 x 250 + 2 x 200) / 8
  // The mean is red 237 and 187 in the other two components (6 x 250 / 8, truncated): 13, 63 and
  // 63 away from entry 1, but 37, 187 and 187 from entry 2.
  EXPECT_EQ(palette.c0, 1);
}

TEST(BackgroundColor, RefusesPicturesItCannotMeasure) {
  BackgroundPage page;
  const quvel::Rect rect{0, 0, 8, 7};
  // Starts nonzero so that the refusal has to clear it for the check below to hold.
  std::int32_t count = 5;
  EXPECT_EQ(MIGetLetterBackgroundColorFromCPICT(page.mask.get(), page.mask.get(), &rect, &count, nullptr, nullptr,
                                                nullptr),
            kLumwickWrongPicture);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(MIGetLetterBackgroundColorFromCPICT(page.picture.get(), page.picture.get(), &rect, nullptr, nullptr,
                                                nullptr, nullptr),
            kLumwickWrongPicture);
}

}  // namespace
