// The skew measure's block reduction against a plain one.
#include "platform/imageio/block_points.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// The reduction block by block: a block is black when any of its pixels
// inside the area is.
std::vector<quvel::imageio::SkewPoint> plainBlockPoints(const CPICT_INFO& page, const quvel::Rect& area,
                                                        std::int32_t block) {
  std::vector<quvel::imageio::SkewPoint> points;
  for (std::int32_t top = area.y1, ty = 0; top <= area.y2; top += block, ++ty) {
    for (std::int32_t left = area.x1, tx = 0; left <= area.x2; left += block, ++tx) {
      bool black = false;
      for (std::int32_t y = top; y <= std::min(area.y2, top + block - 1) && !black; ++y) {
        for (std::int32_t x = left; x <= std::min(area.x2, left + block - 1) && !black; ++x) {
          black = imgtest::pixel(page, x, y) != 0;
        }
      }
      if (black) points.push_back({double(tx), double(ty)});
    }
  }
  return points;
}

TEST(BlockPoints, BlackBlocksAsTheirPixelsGiveThem) {
  // Speckle dense and sparse, lines and a solid block, with areas on and off
  // the byte grid, of one column, and reaching the page's last column (whose
  // row padding is set and must not count).
  const struct {
    const char* name;
    std::function<std::uint32_t(int, int)> ink;
  } pages[] = {
      {"dense speckle", [](int x, int y) { return imgtest::noise(x, y, 4) % 3 == 0 ? 1u : 0u; }},
      {"sparse speckle", [](int x, int y) { return imgtest::noise(x, y, 9) % 40 == 0 ? 1u : 0u; }},
      {"lines and a block",
       [](int x, int y) { return (y % 17 < 3 && x % 23 < 15) || (x > 100 && x < 160 && y > 30 && y < 70) ? 1u : 0u; }},
  };
  const int width = 213, height = 97;
  const quvel::Rect areas[] = {{0, 0, width - 1, height - 1}, {5, 3, 190, 90}, {64, 0, 127, 96}, {77, 10, 77, 80},
                               {150, 1, width - 1, height - 1}};
  for (const auto& page : pages) {
    Pict picture;
    imgtest::make(picture.p, width, height, 1, page.ink);
    for (int y = 0; y < height; ++y) {
      for (int x = width; x < picture->bytesPerRow * 8; ++x) imgtest::setPixel(picture.p, x, y, 1);
    }
    for (const quvel::Rect& area : areas) {
      for (const std::int32_t block : {1, 2, 3, 8, 9}) {
        SCOPED_TRACE(std::string(page.name) + ", block " + std::to_string(block) + ", area from " +
                     std::to_string(area.x1));
        std::vector<quvel::imageio::SkewPoint> points;
        quvel::imageio::forEachBlockPoint(picture.p, area, block,
                                          [&](std::int32_t x, std::int32_t y) { points.push_back({double(x), double(y)}); });
        const auto want = plainBlockPoints(picture.p, area, block);
        ASSERT_EQ(points.size(), want.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
          EXPECT_EQ(points[i].x, want[i].x);
          EXPECT_EQ(points[i].y, want[i].y);
        }
      }
    }
  }
}

}  // namespace
