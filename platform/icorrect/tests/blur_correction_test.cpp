// Blur measured and undone on picture records.

#include "platform/icorrect/blur_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

namespace quvel::icorrect {
namespace {

using Picture = imgtest::Pict;

// Dark blocks on light paper (grey in all three components); `motion`
// pixels of horizontal shake averaged in.
double blockLevel(int x, int y) { return (x % 30) >= 8 && (x % 30) < 22 && (y % 30) >= 8 && (y % 30) < 22 ? 30 : 220; }

// Averages 2 * (motion / 2) + 1 levels around each pixel: 9 gives r = 4 and nine samples, 0 gives
// the sharp page.
void drawBlocks(Picture& picture, int motion) {
  for (int y = 0; y < picture.p.height; ++y) {
    for (int x = 0; x < picture.p.width; ++x) {
      double sum = 0;
      const int r = motion / 2;
      // Positions left of the picture are mirrored (-4 reads 4) and those past the right side wrap
      // to the start.
      for (int d = -r; d <= r; ++d) sum += blockLevel(std::abs(x + d) % picture.p.width, y);
      const auto v = static_cast<std::uint8_t>(std::lround(sum / (2 * r + 1)));
      std::fill_n(picture.at(x, y), 3, v);
    }
  }
}

// One component is enough: drawBlocks writes three equal bytes and the restoration adds the same
// change to each.
double errorToSharp(Picture& picture) {
  double sum = 0;
  for (int y = 0; y < picture.p.height; ++y)
    for (int x = 0; x < picture.p.width; ++x) sum += std::pow(picture.at(x, y)[1] - blockLevel(x, y), 2);
  return std::sqrt(sum / (picture.p.width * picture.p.height));
}

TEST(BlurCorrection, RefusesPicturesItCannotMeasure) {
  // Starts with values other than 0, so the sum below shows that a refusal clears them.
  BlurEstimate estimate{1, 2, 3};
  Picture grey(40, 40, 8);
  EXPECT_EQ(AnalyseBlur(grey.p, estimate), kBlurWrongPicture);
  EXPECT_EQ(estimate.shake + estimate.direction + estimate.blur, 0.0);
  // One pixel under kMinBlurSide in width only; the height would pass.
  Picture small(19, 40, 24);
  EXPECT_EQ(AnalyseBlur(small.p, estimate), kBlurWrongPicture);
  EXPECT_EQ(CorrectBlur(small.p, BlurEstimate{5, 0, 0}, 3), kBlurWrongPicture);
}

TEST(BlurCorrection, PlainPaperHasNoBlurAndIsLeftAlone) {
  Picture plain(60, 60, 24);
  // 180 bytes are the 60 pixels of one row, filled row by row to leave any padding out.
  for (int y = 0; y < 60; ++y) std::fill_n(plain.at(0, y), 180, 200);
  BlurEstimate estimate{};
  ASSERT_EQ(AnalyseBlur(plain.p, estimate), kICorrectOk);
  EXPECT_EQ(estimate.shake, 0.0);
  EXPECT_EQ(estimate.blur, 0.0);
  ASSERT_EQ(CorrectBlur(plain.p, estimate, 3), kICorrectOk);
  EXPECT_EQ(plain.at(30, 30)[0], 200);
}

TEST(BlurCorrection, ShakeIsMeasuredAndUndone) {
  Picture page(120, 96, 24);
  drawBlocks(page, 9);
  BlurEstimate estimate{};
  ASSERT_EQ(AnalyseBlur(page.p, estimate), kICorrectOk);
  // The sum accepts either kind of blur, since AnalyseBlur sets just one of the two widths.
  EXPECT_GT(estimate.shake + estimate.blur, 0.0);
  // Taken now because CorrectBlur overwrites the page.
  const double before = errorToSharp(page);
  ASSERT_EQ(CorrectBlur(page.p, estimate, 3), kICorrectOk);
  EXPECT_LT(errorToSharp(page), before);
}

}  // namespace
}  // namespace quvel::icorrect
