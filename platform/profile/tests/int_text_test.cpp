/*
 * Checks the conversions between decimal text and integers, for one value and for comma-separated
 * lists, by comparing results with fixed expectations.
 */
#include "platform/profile/int_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace quvel::profile {
namespace {

TEST(IntTextTest, DecimalValueConvertsLikeAtoiAndClamps) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {" 42 ", 42}, {"abc", 0},  {"", 0},          {"-17x", -17},        {"+8", 8},
      {"4 2", 4},   {"--1", 0},  {"\t-0", 0},      {"2147483647", INT_MAX}, {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},  {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalValue(c.text), c.expected) << c.text;
  // INT_MIN has no positive counterpart in an int, so formatting by negating first would overflow
  // here.
  EXPECT_EQ(decimalText(INT_MIN), "-2147483648");
}

TEST(IntTextTest, ListsSkipEmptyItemsAndConvertEachItem) {
  EXPECT_EQ(intList("1,,2,x3,12y,"), (std::vector<std::int32_t>{1, 2, 0, 12}));
  EXPECT_EQ(intList("1,1,0"), (std::vector<std::int32_t>{1, 1, 0}));
  EXPECT_EQ(intList(""), std::vector<std::int32_t>{});
  EXPECT_EQ(intList(",,,"), std::vector<std::int32_t>{});
  EXPECT_EQ(intList("5,6,7,8", 3), (std::vector<std::int32_t>{5, 6, 7}));
  // An item is cut to 19 characters before it is converted.
  EXPECT_EQ(intList("0000000000000000001234,7"), (std::vector<std::int32_t>{1, 7}));
  // Items wrap to 16 bits instead of clamping: 70000 - 65536 gives 4464, and 32768 becomes -32768.
  EXPECT_EQ(shortList("70000,-1,32768"), (std::vector<std::int16_t>{4464, -1, -32768}));
}

}  // namespace
}  // namespace quvel::profile
