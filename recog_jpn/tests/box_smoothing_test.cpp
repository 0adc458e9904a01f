#include "recog_jpn/box_smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

using test::TestPicture;

// A frayed bar: a bump on its top edge, a notch in its bottom edge, a
// pinhole inside and a speck below it. The majority takes off the bump and
// the speck and fills the notch and the pinhole; the bar keeps its
// three-pixel width and loses its four outer corners.
TEST(SmoothEdges, TakesOffBumpsAndSpecksAndFillsNotchesAndPinholes) {
  TestPicture p({
      "............",
      "....#.......",
      ".##########.",
      ".###.######.",
      ".#######.##.",
      "............",
      "..........#.",
  });
  EXPECT_EQ(smoothBitPictureEdges(p.record), 8);
  EXPECT_EQ(test::picturePixels(p.record),
            "............\n"
            "............\n"
            "..########..\n"
            ".##########.\n"
            "..########..\n"
            "............\n"
            "............\n");
}

// Strokes two and three pixels wide keep their width (a two-pixel stroke
// is shortened by a pixel at each end, a three-pixel one loses its
// corners); a stroke one pixel wide, whose box is never read smoothed (its
// strokes are measured first), goes.
TEST(SmoothEdges, KeepsTheWidthOfStrokesOfTwoPixelsAndMore) {
  TestPicture p({
      "..........",
      ".##..###..",
      ".##..###..",
      ".##..###..",
      ".##..###..",
      "..........",
  });
  EXPECT_EQ(smoothBitPictureEdges(p.record), 8);
  EXPECT_EQ(test::picturePixels(p.record),
            "..........\n"
            "......#...\n"
            ".##..###..\n"
            ".##..###..\n"
            "......#...\n"
            "..........\n");
  TestPicture hairline({
      ".....",
      "..#..",
      "..#..",
      "..#..",
      ".....",
  });
  EXPECT_EQ(smoothBitPictureEdges(hairline.record), 3);
}

// The majority pixel by pixel, as the box smoothing is specified: each
// pixel of `before` against its 3 x 3 neighbourhood, outside the width and
// the rows white; the pixels past the width are left as they are.
std::int32_t plainSmoothing(CPICT_INFO& picture, const std::vector<std::uint8_t>& before) {
  const auto black = [&](std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    return (before[std::size_t(y) * picture.bytesPerRow + (x >> 3)] & (0x80u >> (x & 7))) != 0;
  };
  std::int32_t changed = 0;
  for (std::int32_t y = 0; y < picture.height; ++y)
    for (std::int32_t x = 0; x < picture.width; ++x) {
      int ink = 0;
      for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx) ink += black(x + dx, y + dy) ? 1 : 0;
      const bool on = ink >= 5;
      if (on == black(x, y)) continue;
      std::uint8_t& b = picture.pixels[std::size_t(y) * picture.bytesPerRow + (x >> 3)];
      b = static_cast<std::uint8_t>(b ^ (0x80u >> (x & 7)));
      ++changed;
    }
  return changed;
}

// Random pictures of widths on and off the bytes and words, one to many
// rows, sparse to dense ink, with the bits past the width set at random:
// the word-wise majority changes the pixels the plain one does and leaves
// the bits past the width as they were.
TEST(SmoothEdges, EqualsThePixelByPixelMajority) {
  std::mt19937 random(20261215);
  for (const std::int32_t width : {1, 2, 7, 8, 9, 31, 63, 64, 65, 100, 128, 129, 200}) {
    for (const std::int32_t height : {1, 2, 3, 9, 40}) {
      for (const unsigned percent : {20u, 50u, 65u, 85u}) {
        TestPicture p(width, height);
        const std::size_t size = std::size_t(p.record.bytesPerRow) * std::size_t(height);
        for (std::size_t k = 0; k < size; ++k) {
          std::uint8_t byte = 0;
          for (int bit = 0; bit < 8; ++bit)
            if (random() % 100 < percent) byte = static_cast<std::uint8_t>(byte | (1u << bit));
          p.record.pixels[k] = byte;
        }
        const std::vector<std::uint8_t> before(p.record.pixels, p.record.pixels + size);
        std::vector<std::uint8_t> expected = before;
        CPICT_INFO plain = p.record;
        plain.pixels = expected.data();
        const std::int32_t expectedChanges = plainSmoothing(plain, before);
        EXPECT_EQ(smoothBitPictureEdges(p.record), expectedChanges) << width << " x " << height << ", " << percent;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), p.record.pixels))
            << width << " x " << height << ", " << percent;
      }
    }
  }
}

TEST(SmoothedBox, CopiesTheBoxOnAWhiteMarginAndSmoothsIt) {
  TestPicture page(20, 12);
  page.fill(4, 3, 6, 4);
  page.set(6, 2);         // above the box: not copied
  page.set(6, 4, false);  // a pinhole
  ThinnedBox box;
  ASSERT_TRUE(smoothedBoxPicture(page.record, 4, 3, 6, 4, box));
  EXPECT_EQ(box.cleared, 5);  // the pinhole and the four corners
  EXPECT_EQ(test::picturePixels(box.picture),
            "..........\n"
            "..........\n"
            "...####...\n"
            "..######..\n"
            "..######..\n"
            "...####...\n"
            "..........\n"
            "..........\n");
  EXPECT_FALSE(smoothedBoxPicture(page.record, page.record.bytesPerRow * 8 - 3, 3, 6, 4, box));
  EXPECT_TRUE(box.pixels.empty());
}

TEST(SmoothedReading, WantedForPoorReadingsOfThickStrokesKeptForAClearGain) {
  struct Case {
    std::int32_t distance;
    double strokePixels;
    bool wanted;
  };
  for (const Case c : {Case{kPoorReadingDistance + 1, kSmoothedStrokePixels, true},
                       Case{kPoorReadingDistance, 6.0, false},            // reads well enough
                       Case{900, kSmoothedStrokePixels - 0.5, false}}) {  // thin strokes
    BoxStrokes strokes;
    strokes.pixels = c.strokePixels;
    EXPECT_EQ(smoothedReadingWanted(c.distance, strokes), c.wanted) << c.distance << " " << c.strokePixels;
  }
  // Kept when below the bar: smaller by more than the gain.
  EXPECT_EQ(smoothedReadingBar(900), 900 - kSmoothedReadingGain);
}

}  // namespace
}  // namespace quvel::kestrun
