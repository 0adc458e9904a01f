/*
 * Draws a small page of known shapes, runs removeDotNoise on it and counts the black pixels left
 * in chosen rectangles. The thresholds are initialised before each test, and each test draws its
 * own page because the removal changes the picture in place.
 */
#include "engine/layout/regions/dot_noise_removal.h"

#include <gtest/gtest.h>

#include "engine/core/bit_rows.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

int blackIn(const CPICT_INFO& p, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += imgtest::pixel(p, x, y) != 0;
  }
  return n;
}

void box(CPICT_INFO& p, int x1, int y1, int x2, int y2) {
  const quvel::Rect r{x1, y1, x2, y2};
  fillImageRect(&p, &r);
}

// A 300-dpi page with a patch of 2 x 2 dots 6 pixels apart (halftone grain),
// a letter-sized ring and one dot on its own.
void grainyPage(CPICT_INFO& p) {
  imgtest::make(p, 400, 200, 1, [](int, int) { return 0u; });
  // Starts run 20, 26, ... 56, which gives 7 dots each way: 49 dots of 4 pixels.
  for (int y = 20; y < 60; y += 6) {
    for (int x = 20; x < 60; x += 6) box(p, x, y, x + 1, y + 1);
  }
  box(p, 200, 20, 229, 23);
  box(p, 200, 46, 229, 49);
  box(p, 200, 20, 203, 49);
  box(p, 226, 20, 229, 49);
  box(p, 350, 150, 351, 151);
}

class DotNoiseRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutThresholdInit();
    VLayoutThresholdInit();
  }
};

TEST_F(DotNoiseRemoval, DotClustersGoLettersAndLoneDotsStay) {
  Pict page;
  grainyPage(page.p);
  ASSERT_EQ(removeDotNoise(page.get(), nullptr), 1);
  EXPECT_EQ(blackIn(page.p, 0, 0, 99, 99), 0);
  // The ring must be untouched: two full bars of 30 x 4, plus two sides counted for 22 rows only,
  // since their ends overlap the bars. That makes 416 pixels.
  EXPECT_EQ(blackIn(page.p, 200, 20, 229, 49), 2 * 30 * 4 + 2 * 22 * 4);
  EXPECT_EQ(blackIn(page.p, 350, 150, 351, 151), 4);
}

TEST_F(DotNoiseRemoval, OnlyTheRectangleIsCleaned) {
  Pict page;
  grainyPage(page.p);
  // The patch ends at x 57, left of this rectangle, so all its 196 pixels must remain.
  const quvel::Rect elsewhere{100, 0, 399, 199};
  ASSERT_EQ(removeDotNoise(page.get(), &elsewhere), 1);
  EXPECT_EQ(blackIn(page.p, 0, 0, 99, 99), 7 * 7 * 4);
}

}  // namespace
