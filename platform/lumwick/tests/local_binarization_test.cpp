/*
 * Binarises a synthetic line of strokes on fading paper, in colour and in grey, and compares every
 * target pixel with the function that drew the strokes. A second test covers refused depths and a
 * rectangle off the picture.
 */
#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"
#include "platform/lumwick/lumwick.h"

namespace {

// A 60 x 20 colour line: paper fading from light (left) to dark grey-blue
// (right), two-pixel-wide strokes every 8 columns, 60 levels darker than the
// paper around them.
std::uint32_t paperLevel(int x) { return std::uint32_t(230 - 2 * x); }
// Gives six strokes, at columns 8, 16, 24, 32, 40 and 48, all clear of the rectangle's edges. The
// stroke at column 8 has level 214 - 60 = 154, lighter than the bare paper from column 39 on (152
// and falling), so no single threshold for the whole picture could separate ink from paper.
bool stroke(int x, int y) { return y >= 4 && y < 16 && x % 8 < 2 && x > 3 && x < 56; }

TEST(LocalBinarization, StrokesAreBlackOverFadingPaperAndOnlyTheRectangleIsWritten) {
  for (int bits : {24, 8}) {
    imgtest::Pict image;
    imgtest::make(image.p, 60, 20, bits, [bits](int x, int y) -> std::uint32_t {
      const std::uint32_t level = stroke(x, y) ? paperLevel(x) - 60 : paperLevel(x);
      return bits == 8 ? level : (level << 16) | (level << 8) | std::min<std::uint32_t>(level + 20, 255);
    });
    imgtest::Pict target;
    imgtest::make(target.p, 60, 20, 1, [](int x, int) { return std::uint32_t(x >= 58); });  // a black edge strip
    const quvel::Rect rect{0, 0, 57, 19};
    ASSERT_EQ(ColorImageLocalBinarization(image.get(), &rect, target.get()), kLumwickCorrected);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 60; ++x) {
        // Columns 58 and 59 lie outside the rectangle and must keep the black they started with.
        const std::uint32_t expected = x >= 58 ? 1 : stroke(x, y) ? 1 : 0;
        ASSERT_EQ(imgtest::pixel(target.p, x, y), expected) << bits << " " << x << "," << y;
      }
    }
  }
}

TEST(LocalBinarization, RefusesWhatItCannotTake) {
  imgtest::Pict image;
  imgtest::make(image.p, 8, 8, 24, [](int, int) { return 0xFFFFFFu; });
  imgtest::Pict oneBit;
  imgtest::make(oneBit.p, 8, 8, 1, [](int, int) { return 0u; });
  const quvel::Rect rect{0, 0, 7, 7};
  EXPECT_EQ(ColorImageLocalBinarization(oneBit.get(), &rect, oneBit.get()), kLumwickWrongPicture);
  EXPECT_EQ(ColorImageLocalBinarization(image.get(), &rect, image.get()), kLumwickWrongPicture);
  const quvel::Rect outside{20, 20, 30, 30};
  // The target is a valid 1-bit picture here, so only the rectangle's position decides the result.
  EXPECT_EQ(ColorImageLocalBinarization(image.get(), &outside, oneBit.get()), kLumwickUnchanged);
}

}  // namespace
