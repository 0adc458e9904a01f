/*
 * Checks the 3 x 3 dilation and erosion on 1-bit pictures against a pixel-by-pixel reference, and
 * then the closing and the AND built for the same rectangles. Pictures are written and compared as
 * rows of text, '#' for black. Destinations often start with a pattern of their own, because
 * pixels outside the rectangle must survive. Rectangles include both corners.
 */
#include "engine/imageprep/morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// The 3 x 3 operations by their definition, pixel by pixel: inside r, a
// pixel becomes the OR (dilate) or AND (erode) of the neighbours inside r;
// pixels outside r keep their destination value.
std::vector<std::string> reference(const CPICT_INFO& src, const CPICT_INFO& dst, const quvel::Rect& r, bool dilate) {
  // Starting from the destination keeps everything outside r as it was; the source is read only
  // inside r.
  std::vector<std::string> out = imgtest::toArt(dst);
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      // The start value is neutral for the operation, so skipped neighbours change nothing:
      // outside r counts as white for dilation and as black for erosion.
      bool v = !dilate;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < r.x1 || nx > r.x2 || ny < r.y1 || ny > r.y2) continue;
          const bool b = imgtest::pixel(src, nx, ny) != 0;
          v = dilate ? (v || b) : (v && b);
        }
      }
      out[y][x] = v ? '#' : '.';
    }
  }
  return out;
}

TEST(Morphology, DilateAndErodeMatchTheirDefinition) {
  // The rectangles vary how the edges fall on the bytes of a row: the whole width, both ends
  // inside a byte (3 to 29), a strip within one byte (9 to 14), a single pixel, and exactly one
  // byte (16 to 23).
  const quvel::Rect rects[] = {{0, 0, 39, 11}, {3, 2, 29, 9}, {9, 0, 14, 11}, {5, 5, 5, 5}, {16, 1, 23, 10}};
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    for (const quvel::Rect& r : rects) {
      Pict src;
      imgtest::make(src.p, 40, 12, 1, [&](int x, int y) { return imgtest::noise(x, y, seed) % 4 == 0 ? 1u : 0u; });
      for (bool dilate : {true, false}) {
        Pict dst;
        // Erosion is tested on a denser picture so that something survives.
        if (!dilate) {
          // With about a quarter of the pixels black, nine black neighbours together hardly ever
          // occur. At about four fifths, roughly one pixel in seven survives.
          imgtest::make(src.p, 40, 12, 1, [&](int x, int y) { return imgtest::noise(x, y, seed) % 5 != 0 ? 1u : 0u; });
        }
        // Noise from another seed makes a stray write outside r visible, which a blank destination
        // could hide.
        imgtest::make(dst.p, 40, 12, 1, [&](int x, int y) { return imgtest::noise(x, y, seed + 7) & 1; });
        const std::vector<std::string> want = reference(src.p, dst.p, r, dilate);
        const int result = dilate ? dilateBitRect(src.get(), dst.get(), &r) : erodeBitRect(src.get(), dst.get(), &r);
        EXPECT_EQ(result, kMorphologyOk);
        EXPECT_EQ(imgtest::toArt(dst.p), want) << (dilate ? "dilate " : "erode ") << r.x1 << "," << r.y1 << " seed "
                                               << seed;
      }
    }
  }
}

TEST(Morphology, ClosingJoinsGapsOfTwoButNotThree) {
  // Dashes and a dotted column, kept two pixels from the edges: at the edge
  // erosion counts the outside as black, so shapes there grow towards it.
  const std::vector<std::string> art = {
      "..............................",
      "..............................",
      "..####..####...####...####....",
      "..............................",
      "..............................",
      "..............................",
      "..#...........................",
      "..#...........................",
      "..............................",
      "..............................",
      "..#...........................",
      "..............................",
      "..............................",
      "..............................",
      "..#...........................",
      "..............................",
      "..............................",
  };
  Pict src;
  imgtest::fromArt(src.p, art);
  Pict dst;
  imgtest::make(dst.p, 30, 17, 1, [](int, int) { return 0u; });
  const quvel::Rect all{0, 0, 29, 16};
  // Dilation grows each shape by one pixel on every side and erosion takes it back. A gap of two
  // is filled from both sides and stays filled, while a gap of three keeps one white pixel, from
  // which erosion opens it to three again.
  ASSERT_EQ(closeBitImage(src.get(), dst.get(), &all), kMorphologyOk);
  std::vector<std::string> want = art;
  // Columns 6 and 7 close; columns 12 to 14 stay open. In the dotted column rows 8 and 9 close,
  // while rows 11 to 13 do not.
  want[2] = "..##########...####...####....";
  want[8][2] = want[9][2] = '#';
  EXPECT_EQ(imgtest::toArt(dst.p), want);
}

TEST(Morphology, ErosionCountsTheOutsideAsBlack) {
  Pict src;
  imgtest::fromArt(src.p, {"##....", "##....", "......"});
  Pict dst;
  imgtest::make(dst.p, 6, 3, 1, [](int, int) { return 0u; });
  const quvel::Rect all{0, 0, 5, 2};
  ASSERT_EQ(erodeBitRect(src.get(), dst.get(), &all), kMorphologyOk);
  // Pixel (0, 0) has only black neighbours inside the picture and stays. (1, 0) touches the white
  // column 2 and (0, 1) the white row 2, so both go.
  EXPECT_EQ(imgtest::toArt(dst.p), (std::vector<std::string>{"#.....", "......", "......"}));
}

TEST(Morphology, AndBitRectKeepsOutsidePixels) {
  Pict src;
  Pict dst;
  imgtest::fromArt(src.p, {"##..##..", "........"});
  imgtest::fromArt(dst.p, {"#.#.#.#.", "########"});
  const quvel::Rect r{1, 0, 5, 1};
  EXPECT_EQ(andBitRect(src.get(), dst.get(), &r), kMorphologyOk);
  // In row 0 only column 4 is black in both pictures within columns 1 to 5. In row 1 the source is
  // white, so those five columns are cleared while columns 0, 6 and 7 stay.
  EXPECT_EQ(imgtest::toArt(dst.p), (std::vector<std::string>{"#...#.#.", "#.....##"}));
  Pict other;
  imgtest::fromArt(other.p, {"##..##..", "........", "........"});
  // The source has three rows and the destination two; pictures of different size are refused.
  EXPECT_EQ(andBitRect(other.get(), dst.get(), &r), kMorphologyFailed);
}

TEST(Morphology, CloseRefusesOtherDepthsAndReportsMemory) {
  Pict grey;
  Pict dst;
  imgtest::make(grey.p, 8, 8, 8, [](int, int) { return 0u; });
  imgtest::make(dst.p, 8, 8, 1, [](int, int) { return 0u; });
  const quvel::Rect all{0, 0, 7, 7};
  EXPECT_EQ(closeBitImage(grey.get(), dst.get(), &all), kMorphologyFailed);
  Pict src;
  imgtest::fromArt(src.p, {"#.#", "...", "#.#"});
  for (unsigned long nth : {1ul, 2ul}) {
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(closeBitImage(src.get(), dst.get(), &all), kMorphologyFailed) << nth;
  }
  // The destination is still white after the wrong depth and after both simulated failures.
  EXPECT_EQ(imgtest::toArt(dst.p), std::vector<std::string>(8, "........"));
}

}  // namespace
