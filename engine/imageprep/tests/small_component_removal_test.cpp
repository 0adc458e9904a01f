/*
 * Draws black boxes on a white page, erases the small components and looks at each box's place to
 * see whether it survived. The boxes stand apart, so each is a component of its own. A separate
 * test checks how the size limit is derived from resolution and setting.
 */
#include "engine/imageprep/small_component_removal.h"

#include <gtest/gtest.h>

#include "engine/core/bit_rows.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

void box(CPICT_INFO& p, int x, int y, int w, int h) {
  const quvel::Rect r{x, y, x + w - 1, y + h - 1};
  fillImageRect(&p, &r);
}

bool anyBlack(const CPICT_INFO& p, int x, int y, int w, int h) {
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      if (imgtest::pixel(p, xx, yy) != 0) return true;
    }
  }
  return false;
}

TEST(SpeckRemoval, SizeScalesWithTheWorkingResolution) {
  // The limit grows in proportion to both arguments: 12 x 400 / 300 = 16, and a quarter of that
  // setting gives 4.
  EXPECT_EQ(speckSizePixels(300, 100), 12);  // the largest noise setting at 300 dpi
  EXPECT_EQ(speckSizePixels(400, 25), 4);
  EXPECT_EQ(speckSizePixels(400, 100), 16);
}

// At 300 dpi, size 100 erases components with width + height up to 12.
TEST(SpeckRemoval, ErasesComponentsUpToTheSizeAndKeepsLarger) {
  Pict p;
  imgtest::make(p.p, 200, 60, 1, [](int, int) { return 0u; });
  box(p.p, 10, 10, 6, 6);    // w + h = 12: goes
  box(p.p, 30, 10, 6, 7);    // 13: stays
  box(p.p, 50, 10, 1, 1);    // a speck: goes
  box(p.p, 70, 10, 30, 30);  // a letter-sized block: stays
  // A null rectangle means the whole picture.
  ASSERT_EQ(eraseSmallComponents(p.get(), nullptr, 100), kSpeckRemovalOk);
  EXPECT_FALSE(anyBlack(p.p, 10, 10, 6, 6));
  EXPECT_TRUE(anyBlack(p.p, 30, 10, 6, 7));
  EXPECT_FALSE(anyBlack(p.p, 50, 10, 1, 1));
  EXPECT_TRUE(anyBlack(p.p, 70, 10, 30, 30));
}

TEST(SpeckRemoval, OnlyTheRectangleIsLookedAt) {
  Pict p;
  imgtest::make(p.p, 200, 60, 1, [](int, int) { return 0u; });
  box(p.p, 10, 10, 3, 3);
  box(p.p, 150, 10, 3, 3);
  // Both specks measure 3 + 3 = 6, well under the limit of 12, so only the rectangle, which ends
  // at column 99, spares the second.
  const quvel::Rect left{0, 0, 99, 59};
  ASSERT_EQ(eraseSmallComponents(p.get(), &left, 100), kSpeckRemovalOk);
  EXPECT_FALSE(anyBlack(p.p, 10, 10, 3, 3));
  EXPECT_TRUE(anyBlack(p.p, 150, 10, 3, 3));
}

}  // namespace
