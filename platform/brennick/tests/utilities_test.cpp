/*
 * Checks file record counts, the sort and the byte sum against answers found another way: files of
 * known length, std::stable_sort and closed formulas. The sort tests share records that carry
 * their starting position, so a swap of equal keys shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/tests/test_support.h"

using quvel::brennick::test::TempDir;

TEST(FileSize, CountsWholeRecords) {
  TempDir dir;
  struct Case {
    std::string path;
    std::int32_t recordSize;
    std::int16_t status;
    std::int32_t bytes;
    std::int32_t count;
  };
  const Case cases[] = {
      {dir.write("six", std::vector<std::uint8_t>(36)), 12, 1, 36, 3},
      {dir.write("empty", {}), 12, 1, 0, 0},
      {dir.write("partial", std::vector<std::uint8_t>(37)), 12, kBrennickMalformed, 0, 0},
      {dir.file("missing"), 12, kBrennickCannotOpen, 0, 0},
      {dir.file(""), 12, kBrennickCannotOpen, 0, 0},  // the folder itself
      {dir.file("six"), 0, kBrennickFailed, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 proves that the function itself writes the zeros when it fails.
    std::int32_t bytes = -1, count = -1;
    EXPECT_EQ(GetFileSizeAndRecordNum(c.path.c_str(), c.recordSize, &bytes, &count), c.status) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
    EXPECT_EQ(count, c.count) << c.path;
  }
}

namespace {

struct Keyed {
  std::int16_t key;
  std::int16_t order;
};

// The comparison convention of the recogniser: 1 when greater, -1 otherwise.
int byKey(const void* a, const void* b) {
  // Equal keys answer -1 whichever comes first, so a sort is never told of a tie and must keep
  // their order by how it passes its arguments.
  return static_cast<const Keyed*>(a)->key > static_cast<const Keyed*>(b)->key ? 1 : -1;
}

std::vector<Keyed> randomRecords(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Keyed> v(n);
  // With 40 possible keys, the 211 and 1000 record runs are sure to hold equal ones.
  for (std::size_t i = 0; i < n; ++i) v[i] = {static_cast<std::int16_t>(rng() % 40), static_cast<std::int16_t>(i)};
  return v;
}

bool sameOrder(const std::vector<Keyed>& a, const std::vector<Keyed>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) { return x.key == y.key && x.order == y.order; });
}

}  // namespace

TEST(QSort, SortsStablyWithAComparisonThatNeverAnswersZero) {
  for (std::size_t n : {0u, 1u, 2u, 11u, 12u, 13u, 211u, 1000u}) {
    std::vector<Keyed> v = randomRecords(n, static_cast<unsigned>(n));
    std::vector<Keyed> expected = v;
    std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.key < b.key; });
    qSort(v.data(), static_cast<std::int32_t>(n), sizeof(Keyed), byKey);
    EXPECT_TRUE(sameOrder(v, expected)) << n;
  }
}

TEST(QSort, SortsWithoutItsBufferWhenMemoryRunsOut) {
  std::vector<Keyed> v = randomRecords(100, 7);
  std::vector<Keyed> expected = v;
  std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.key < b.key; });
  {
    // The first allocation in this block fails, and the result must still be in stable order.
    quvel::alloc::FailNthAllocation fail(1);
    qSort(v.data(), 100, sizeof(Keyed), byKey);
  }
  EXPECT_TRUE(sameOrder(v, expected));
}

TEST(InnerProduct, SumsBytePairs) {
  std::uint8_t a[196], b[196];
  for (int i = 0; i < 196; ++i) {
    a[i] = static_cast<std::uint8_t>(i);
    b[i] = 255;
  }
  // The bytes 0 to 195 add up to 195 * 196 / 2 = 19110.
  EXPECT_EQ(innerproductC(196, a, b), 255 * (195 * 196 / 2));
  EXPECT_EQ(innerproductC(196, b, b), 196 * 255 * 255);
  EXPECT_EQ(innerproductC(0, a, b), 0);
  std::vector<std::uint8_t> big(40000, 255);
  // 40000 * 255 * 255 is 2601000000, above INT32_MAX, so the sum stops at that limit instead of
  // wrapping.
  EXPECT_EQ(innerproductC(40000, big.data(), big.data()), INT32_MAX);
}
