// The writing direction of a rectangle for the skew measurement, on pages
// of rings standing for characters.

#include "engine/layout/regions/image_direction.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// Rings 30 pixels across, `along` pixels apart within a line and `across`
// between lines; lines run horizontally or vertically. Dots of 8 x 8 fill
// the top when `crowd` is set (over 8,000 of them).
void drawLines(Pict& page, bool vertical, int along, int across, bool crowd) {
  imgtest::make(page.p, 2400, 2400, 1, [=](int x, int y) {
    if (crowd && y < 690) return (x % 14 < 8 && y % 14 < 8) ? 1u : 0u;
    const int a = vertical ? y : x, b = vertical ? x : y;
    if (a < 700 || b < 700 || a >= 2200 || b >= 2200) return 0u;
    const int ca = (a - 700) % along, cb = (b - 700) % across;
    if (ca >= 30 || cb >= 30) return 0u;
    return ca < 3 || cb < 3 || ca >= 27 || cb >= 27 ? 1u : 0u;
  });
}

class ImageDirection : public ::testing::Test {
 protected:
  ImageDirection() {
    LayoutThresholdInit();
    VLayoutThresholdInit();
  }
};

// The decision follows the lines; measuring never changes the page, also
// on a crowded one whose dot clusters the measurement removes.
TEST_F(ImageDirection, FollowsTheLinesAndLeavesThePage) {
  for (const bool crowd : {false, true}) {
    for (const bool vertical : {false, true}) {
      SCOPED_TRACE(testing::Message() << "crowd " << crowd << " vertical " << vertical);
      Pict page;
      drawLines(page, vertical, 36, 90, crowd);
      const std::vector<std::uint8_t> before(page->pixels, page->pixels + page->bytesPerRow * page->height);
      const quvel::Rect whole{0, 0, 2399, 2399};
      std::int16_t direction = -1;
      ASSERT_EQ(decideImageDirection(page.get(), &whole, &direction, PageContext{}), 1);
      EXPECT_EQ(direction, vertical ? 1 : 0);
      EXPECT_EQ(std::vector<std::uint8_t>(page->pixels, page->pixels + page->bytesPerRow * page->height), before);
    }
  }
}

TEST_F(ImageDirection, BlankRectangleIsHorizontal) {
  Pict page;
  imgtest::make(page.p, 200, 100, 1, [](int, int) { return 0u; });
  const quvel::Rect whole{0, 0, 199, 99};
  std::int16_t direction = -1;
  EXPECT_EQ(decideImageDirection(page.get(), &whole, &direction, PageContext{}), 1);
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(decideImageDirection(page.get(), nullptr, &direction, PageContext{}), -150);
}

}  // namespace
