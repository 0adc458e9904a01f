/*
 * Checks two functions that classify a rectangle against a line segment as crossed, lying clear to
 * one side, or missed. Two tables give segments, rectangles and expected answers, one for
 * isHKeisenCrossRect and one for isVKeisenCrossRect. A third test needs no expected answers: it
 * runs both functions on mirrored input and compares what they return. A change to one function
 * that is not made to its twin can therefore show up there even if both tables still pass.
 */
#include "engine/layout/rules/crossing_tests.h"

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so the field order matters: the segment's start and end, the
// rectangle, then the answer. Neither the segment ends nor the rectangle corners have to be in
// ascending order.
struct SegmentCase {
  const char* what;
  std::int32_t xs, ys, xe, ye;
  quvel::Rect rect;
  int expected;
};

TEST(CrossingTests, HorizontalLineAgainstRectangle) {
  // A side is reported for a level line when the near edge is 10 pixels off (line at y 100,
  // rectangle from 110); at 1 pixel (from 101) the answer is a plain miss. Sharing the edge row
  // counts as crossing, but sharing just the end column does not: a segment ending at x 200 misses
  // a rectangle that begins at 200. For a start inside the x range the height at the far side
  // decides: from (95, 100) to (200, 140) the line reaches about 105.7 at x 110, past the top edge
  // 105, while ending at (200, 120) it reaches only about 102.9.
  const SegmentCase cases[] = {
      {"inside", 0, 100, 200, 100, {50, 95, 60, 105}, kLineCrossesRect},
      {"corners given reversed", 0, 100, 200, 100, {60, 105, 50, 95}, kLineCrossesRect},
      {"segment drawn right to left", 200, 100, 0, 100, {50, 95, 60, 105}, kLineCrossesRect},
      {"below by 10", 0, 100, 200, 100, {50, 110, 60, 120}, kRectBelowHLine},
      {"above by 10", 0, 100, 200, 100, {50, 80, 60, 90}, kRectAboveHLine},
      {"below closer than 10", 0, 100, 200, 100, {50, 101, 60, 109}, kLineMissesRect},
      {"above closer than 10", 0, 100, 200, 100, {50, 91, 60, 99}, kLineMissesRect},
      {"touching the top edge", 0, 100, 200, 100, {50, 100, 60, 108}, kLineCrossesRect},
      {"touching the bottom edge", 0, 100, 200, 100, {50, 92, 60, 100}, kLineCrossesRect},
      {"beyond the right end", 0, 100, 200, 100, {250, 95, 260, 105}, kLineMissesRect},
      {"beyond the left end", 100, 100, 200, 100, {50, 95, 60, 105}, kLineMissesRect},
      {"ends where the rectangle begins", 0, 100, 200, 100, {200, 95, 210, 105}, kLineMissesRect},
      {"starts where the rectangle ends", 60, 100, 200, 100, {50, 95, 60, 105}, kLineMissesRect},
      {"starts inside the rectangle", 55, 100, 200, 100, {50, 95, 60, 105}, kLineCrossesRect},
      {"ends inside the rectangle", 0, 100, 55, 100, {50, 95, 60, 105}, kLineCrossesRect},
      // A tilted line falling 1 px every 10 px: y = 100 + x / 10.
      {"tilted, passes through", 0, 100, 200, 120, {90, 105, 110, 112}, kLineCrossesRect},
      {"tilted, passes above", 0, 100, 200, 120, {90, 115, 110, 118}, kLineMissesRect},
      {"tilted, passes below", 0, 100, 200, 120, {90, 101, 110, 104}, kLineMissesRect},
      {"rising line, passes through", 0, 120, 200, 100, {90, 105, 110, 112}, kLineCrossesRect},
      {"rising line, passes below", 0, 120, 200, 100, {90, 101, 110, 104}, kLineMissesRect},
      {"start inside the x range, above", 95, 100, 200, 140, {90, 105, 110, 112}, kLineCrossesRect},
      {"start inside the x range, line stays above", 95, 100, 200, 120, {90, 105, 110, 112}, kLineMissesRect},
      {"start inside the x range, below", 95, 115, 200, 60, {90, 105, 110, 112}, kLineCrossesRect},
      {"start inside the x range, line stays below", 95, 115, 200, 100, {90, 105, 110, 112}, kLineMissesRect},
      {"start on the right edge, above", 110, 100, 0, 100, {90, 101, 110, 112}, kLineCrossesRect},
      // Corner products here exceed 32 bits.
      {"steep line on a huge page", 0, 0, 100000, 100000, {49990, 49990, 50010, 50010}, kLineCrossesRect},
      {"steep line missing on a huge page", 0, 0, 100000, 100000, {49990, 50030, 50010, 50050}, kLineMissesRect},
  };
  for (const SegmentCase& c : cases) {
    EXPECT_EQ(isHKeisenCrossRect(c.xs, c.ys, c.xe, c.ye, c.rect), c.expected) << c.what;
  }
}

TEST(CrossingTests, VerticalLineAgainstRectangle) {
  // The sides are now right and left, again reported at a distance of 10 pixels. In the tilted
  // rows the line runs from x 109 to 111 over y 90 to 110, so it lies within 105 to 112 but stops
  // short of 115.
  const SegmentCase cases[] = {
      {"inside", 100, 0, 100, 200, {95, 50, 105, 60}, kLineCrossesRect},
      {"segment drawn bottom to top", 100, 200, 100, 0, {95, 50, 105, 60}, kLineCrossesRect},
      {"right by 10", 100, 0, 100, 200, {110, 50, 120, 60}, kRectRightOfVLine},
      {"left by 10", 100, 0, 100, 200, {80, 50, 90, 60}, kRectLeftOfVLine},
      {"right closer than 10", 100, 0, 100, 200, {101, 50, 109, 60}, kLineMissesRect},
      {"left closer than 10", 100, 0, 100, 200, {91, 50, 99, 60}, kLineMissesRect},
      {"touching the left edge", 100, 0, 100, 200, {100, 50, 108, 60}, kLineCrossesRect},
      {"beyond the lower end", 100, 0, 100, 200, {95, 250, 105, 260}, kLineMissesRect},
      {"beyond the upper end", 100, 100, 100, 200, {95, 50, 105, 60}, kLineMissesRect},
      {"ends where the rectangle begins", 100, 0, 100, 200, {95, 200, 105, 210}, kLineMissesRect},
      // A tilted line moving 1 px right every 10 px down: x = 100 + y / 10.
      {"tilted, passes through", 100, 0, 120, 200, {105, 90, 112, 110}, kLineCrossesRect},
      {"tilted, passes left of it", 100, 0, 120, 200, {115, 90, 118, 110}, kLineMissesRect},
      {"tilted, passes right of it", 100, 0, 120, 200, {101, 90, 104, 110}, kLineMissesRect},
  };
  for (const SegmentCase& c : cases) {
    EXPECT_EQ(isVKeisenCrossRect(c.xs, c.ys, c.xe, c.ye, c.rect), c.expected) << c.what;
  }
}

TEST(CrossingTests, TwinsAgreeUnderTransposition) {
  // Swapping x and y of a horizontal case gives the vertical case.
  const SegmentCase cases[] = {
      {"a", 0, 100, 200, 130, {40, 95, 80, 111}, 0},
      {"b", 30, 100, 200, 80, {10, 70, 90, 85}, 0},
      {"c", 150, 40, 20, 90, {60, 50, 75, 95}, 0},
      {"d", 70, 60, 200, 50, {60, 50, 75, 95}, 0},
      {"e", 70, 120, 200, 50, {60, 50, 75, 95}, 0},
  };
  // The two results are checked against each other, so the closing 0 of each row plays no part.
  for (const SegmentCase& c : cases) {
    const int h = isHKeisenCrossRect(c.xs, c.ys, c.xe, c.ye, c.rect);
    // Both the rectangle and the segment must be transposed. In row "a" the rectangle {40, 95, 80,
    // 111} becomes {95, 40, 111, 80} and the line runs from (100, 0) to (130, 200).
    const quvel::Rect t{c.rect.y1, c.rect.x1, c.rect.y2, c.rect.x2};
    const int v = isVKeisenCrossRect(c.ys, c.xs, c.ye, c.xe, t);
    // Swapping the axes turns a larger y into a larger x, so below becomes right and above becomes
    // left; crossing and missing keep their codes.
    const int hAsV = h == kRectBelowHLine ? kRectRightOfVLine : h == kRectAboveHLine ? kRectLeftOfVLine : h;
    EXPECT_EQ(v, hAsV) << c.what;
  }
}

}  // namespace
