#include "engine/imageprep/binary_zoom.h"

#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"

namespace {

// 20 x 10: pixel (x, y) black when x * 3 + y * 7 is odd, so every column
// and row differs from its neighbour.
std::uint32_t pattern(int x, int y) { return std::uint32_t((x * 3 + y * 7) % 2 == 1 || x == 19); }

TEST(ZoomByRound, FactorsOneAndOneHalfTakeEveryOrEverySecondPixel) {
  imgtest::Pict src;
  imgtest::make(src.p, 20, 10, 1, pattern);
  struct Case {
    double s;
    int width;   // bytes per row x 8
    int height;
    int step;    // source pixels per target pixel
    int columns; // target columns that have a source
  };
  for (const Case& c : {Case{1.0, 32, 10, 1, 20}, Case{0.5, 32, 5, 2, 10}}) {
    imgtest::Pict dst;
    ASSERT_EQ(zoomByRound(dst.get(), src.get(), c.s, c.s), kZoomOk);
    EXPECT_EQ(dst.p.width, c.width);
    EXPECT_EQ(dst.p.bytesPerRow * 8, dst.p.width);
    ASSERT_EQ(dst.p.height, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t expected = x < c.columns ? pattern(x * c.step, y * c.step) : 0;
        ASSERT_EQ(imgtest::pixel(dst.p, x, y), expected) << c.s << " " << x << "," << y;
      }
    }
  }
}

TEST(ZoomByRound, EnlargesByRepeatingAndCopiesAnEmptySource) {
  imgtest::Pict src;
  imgtest::make(src.p, 3, 2, 1, [](int x, int y) { return std::uint32_t(x == 1 && y == 0); });
  imgtest::Pict dst;
  ASSERT_EQ(zoomByRound(dst.get(), src.get(), 2.0, 3.0), kZoomOk);
  ASSERT_EQ(dst.p.height, 6);
  // Column i takes trunc(i / 2 + 0.5): 0, 1, 1, 2, 2, 3 (past the picture:
  // white); row j takes trunc(j / 3 + 0.5): 0, 0, 1, 1, 1, 2 (past: white).
  const char* rows[] = {"011000", "011000", "000000", "000000", "000000", "000000"};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(imgtest::pixel(dst.p, x, y), std::uint32_t(rows[y][x] - '0')) << x << "," << y;

  CPICT_INFO empty{};
  empty.width = 7;
  empty.xResolution = 300;
  CPICT_INFO out{};
  ASSERT_EQ(zoomByRound(&out, &empty, 2.0, 2.0), kZoomOk);
  EXPECT_EQ(out.pixels, nullptr);
  EXPECT_EQ(out.width, 7);
  EXPECT_EQ(out.xResolution, 300);
}

}  // namespace
