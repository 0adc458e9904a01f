/*
 * Checks what AllocArray holds after growing, shrinking, failing and being moved from, with the
 * allocator's test hook standing in for exhausted memory.
 */
#include "platform/alloc/alloc_array.h"

#include <gtest/gtest.h>

#include <cstdint>

using quvel::alloc::AllocArray;
using quvel::alloc::FailNthAllocation;

TEST(AllocArray, ResizeKeepsValuesAndZeroesNewOnes) {
  AllocArray<std::uint32_t> a;
  ASSERT_TRUE(a.allocate(3));
  for (auto& v : a) EXPECT_EQ(v, 0u);
  a[2] = 7;
  ASSERT_TRUE(a.resize(5));
  EXPECT_EQ(a.size(), 5u);
  EXPECT_EQ(a[2], 7u);
  EXPECT_EQ(a[3], 0u);
  EXPECT_EQ(a[4], 0u);
  ASSERT_TRUE(a.resize(1));
  EXPECT_EQ(a.size(), 1u);
}

TEST(AllocArray, FailedResizeLeavesTheArrayAsItWas) {
  AllocArray<std::uint16_t> a;
  ASSERT_TRUE(a.allocate(2));
  a[1] = 9;
  {
    FailNthAllocation hook(1);
    EXPECT_FALSE(a.resize(100));
  }
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1], 9u);
  {
    FailNthAllocation hook(1);
    // Unlike resize, allocate releases the old block before asking for a new one, so failure
    // leaves the array empty.
    EXPECT_FALSE(a.allocate(4));
  }
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.size(), 0u);
}

TEST(AllocArray, ZeroLengthArrayHoldsABlock) {
  AllocArray<double> a;
  EXPECT_TRUE(a.empty());
  ASSERT_TRUE(a.allocate(0));
  // empty() tests the pointer, not the count, and CALLOC returns a block even for zero bytes.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a.size(), 0u);
  AllocArray<double> b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(b.empty());
}
