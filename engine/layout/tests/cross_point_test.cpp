#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/layout/rules/cross_point.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(CrossPoint, CrossingOfTwoLines) {
  struct Case {
    const char* name;
    LineEnds a, b;
    CrossPoint expected;
  };
  const Case cases[] = {
      {"row and column separators", {10, 100, 500, 100}, {200, 20, 200, 400}, {200, 100}},
      {"two diagonals", {0, 0, 10, 10}, {0, 10, 10, 0}, {5, 5}},
      // t = 0.75 on a rising line: (3, 1.5) comes out as (3, 2).
      {"halves are rounded up", {0, 0, 4, 2}, {3, 0, 3, 10}, {3, 2}},
      {"a sloped ruled line's thickness", {100, 200, 900, 202}, {500, 50, 502, 650}, {501, 201}},
      {"crossing beyond both segments", {0, 0, 10, 0}, {50, 20, 50, 30}, {50, 0}},
      // Parallel lines: the numerator -50 is divided by 1e-7, x far off
      // and held at the end of the range instead of overflowing.
      {"parallel lines land far away", {0, 0, 10, 0}, {0, 5, 10, 5}, {kMin, 0}},
      {"coinciding lines give the first point", {7, 3, 17, 3}, {0, 3, 30, 3}, {7, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(crossPointOfLines(c.a, c.b), c.expected) << c.name;
}

TEST(CrossPoint, SeparatorsMeetWhereTheirLinesCross) {
  const SeparatorItem row{40, 300, 1200, 300, kSeparatorRuledLine, 0};
  const SeparatorItem column{600, 40, 600, 900, kSeparatorCandidate, 2};
  EXPECT_EQ(crossPointOfLines(row, column), (CrossPoint{600, 300}));
}

}  // namespace
