/*
 * Checks intersectRect on rectangles whose right and bottom edges lie outside them, with empty and
 * inverted ones included.
 */
#include "platform/base/rect.h"

#include <gtest/gtest.h>

using quvel::Rect;

TEST(Rect, IntersectUsesExclusiveRightAndBottom) {
  struct Case {
    Rect a, b;
    bool overlaps;
    Rect expected;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},      // touching edges do not overlap
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}},  // contained
      {{5, 5, 5, 9}, {0, 0, 10, 10}, false, {}},          // zero width is empty
      {{8, 8, 2, 2}, {0, 0, 10, 10}, false, {}},          // inverted is empty
      {{-5, -5, 1, 1}, {-2, -8, 4, 0}, true, {-2, -5, 1, 0}},
  };
  for (const auto& c : cases) {
    // Starts with values no case expects, so a call that returns false without resetting the
    // output is caught.
    Rect out{1, 1, 1, 1};
    EXPECT_EQ(quvel::intersectRect(out, c.a, c.b), c.overlaps);
    EXPECT_EQ(out, c.expected);
  }
}
