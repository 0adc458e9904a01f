/*
 * Checks that upperMedian picks index n/2 of the sorted order, in place, and keeps the same set of
 * values.
 */
#include "platform/base/median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

using quvel::upperMedian;

TEST(UpperMedian, IsTheMiddleOfTheSortedValuesAndTheUpperOneForAnEvenCount) {
  struct Case {
    std::vector<int> values;
    int expected;
  };
  const Case cases[] = {
      {{7}, 7},
      {{3, 1, 2}, 2},
      {{4, 1, 3, 2}, 3},           // upper of 2 and 3
      {{9, 9, 1, 1}, 9},           // upper of 1 and 9
      {{5, 5, 5, 5, 5}, 5},
      {{-4, 10, -8, 0, 6, 2}, 2},  // upper of 0 and 2
  };
  for (const Case& c : cases) {
    // upperMedian may reorder what it is given, so it works on a copy and c.values stays intact
    // for the message and the comparison.
    std::vector<int> values = c.values;
    EXPECT_EQ(upperMedian(values), c.expected) << ::testing::PrintToString(c.values);
    std::vector<int> sorted = c.values, reordered = values;
    std::sort(sorted.begin(), sorted.end());
    std::sort(reordered.begin(), reordered.end());
    EXPECT_EQ(reordered, sorted) << "the values are only reordered";
  }
}

TEST(UpperMedian, TakesPartOfABufferAndTemporaries) {
  std::int32_t buffer[] = {30, 10, 20, 99, 99};
  // Sorted, the three values give 20 at index 1; counting both 99s as well would give 30.
  EXPECT_EQ(upperMedian(std::span<std::int32_t>(buffer).first(3)), 20);
  EXPECT_EQ(buffer[3], 99);  // past the span: untouched
  EXPECT_EQ(buffer[4], 99);
  EXPECT_DOUBLE_EQ(upperMedian(std::vector<double>{0.25, 1.5}), 1.5);
}
