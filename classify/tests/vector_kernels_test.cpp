// The vectorised kernels against plain scalar references.
#include "classify/vector_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "classify/ce_dictionary.h"
#include "classify/ce_tables.h"

using namespace quvel::wendrill;

namespace {

// One generator with a fixed seed feeds the tests. Its state carries over from test to test, so
// running a single test or changing their order changes the values drawn.
std::mt19937 rng(20240611);

// Draws n values from lo..hi, both ends included. The distribution works in int because the
// standard does not define it for 8-bit types; lo and hi must fit in T or the cast changes them.
template <typename T>
std::vector<T> randomValues(std::size_t n, int lo, int hi) {
  std::uniform_int_distribution<int> d(lo, hi);
  std::vector<T> v(n);
  for (auto& x : v) x = static_cast<T>(d(rng));
  return v;
}

}  // namespace

TEST(VectorKernels, ProjectionMatchesTheScalarReference) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<float> matrix(std::size_t(kFeatureCount) * kComponentCount), offset(kComponentCount), scale(kComponentCount);
  for (auto& v : matrix) v = unit(rng) * 0.2f;
  for (auto& v : offset) v = unit(rng) * 50;
  for (auto& v : scale) v = 2 + 10 * std::abs(unit(rng));
  scale[7] = 0.0f;    // a zero scale saturates
  offset[8] = -1e9f;  // far below the range
  for (int round = 0; round < 20; ++round) {
    const auto f = randomValues<std::uint8_t>(kFeatureCount, 0, 127);
    std::uint8_t p[kComponentCount];
    projectCharFeatures(f.data(), matrix.data(), offset.data(), scale.data(), p);
    for (int m = 0; m < kComponentCount; ++m) {
      float dot = 0;
      // The reference adds in float with i ascending, the order the kernel promises. Another order
      // or a double sum could round differently and tip a truncated result by one.
      for (int i = 0; i < kFeatureCount; ++i) dot += float(f[i]) * matrix[std::size_t(i) * kComponentCount + m];
      const double v = double(offset[m] + dot) * 4 / scale[m] + 63;
      // NaN is caught before the cast, which would be undefined for it. An offset plus dot of 10
      // with scale 4 gives 10 * 4 / 4 + 63 = 73.
      const int expected = std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, 0.0, 127.0));
      ASSERT_EQ(p[m], expected) << m;
    }
  }
}

TEST(VectorKernels, FineDistanceIsExact) {
  for (int round = 0; round < 50; ++round) {
    auto mean = randomValues<std::int16_t>(kComponentCount, -32768, 32767);
    auto weight = randomValues<std::int16_t>(kComponentCount, round % 2 ? -32768 : 0, 32767);
    auto p = randomValues<std::uint8_t>(kComponentCount, 0, 127);
    std::int64_t expected = 0;
    for (int m = 0; m < kComponentCount; ++m) {
      // d reaches 32768 + 508 = 33276 in size, so one weighted square can be about 3.6e13 and
      // needs 64 bits.
      const std::int64_t d = mean[m] - 4 * p[m];
      expected += weight[m] * d * d;
    }
    ASSERT_EQ(fineDistance(mean.data(), weight.data(), p.data()), expected);
  }
}

TEST(VectorKernels, EigenProjectionIsExact) {
  for (int round = 0; round < 50; ++round) {
    auto e = randomValues<std::int8_t>(kComponentCount, -128, 127);
    auto p = randomValues<std::uint8_t>(kComponentCount, 0, 127);
    // Round 0 forces the extreme sum, 150 * 127 * -128 = -2438400, which random draws would hardly
    // reach.
    if (round == 0) std::fill(e.begin(), e.end(), -128), std::fill(p.begin(), p.end(), 127);
    std::int64_t expected = 0;
    for (int m = 0; m < kComponentCount; ++m) expected += std::int64_t(p[m]) * e[m];
    ASSERT_EQ(eigenProjection(p.data(), e.data()), expected);
  }
}

// One subtraction of packed words and two table look-ups give the weighted
// squared difference of both features of a pair.
TEST(VectorKernels, CoarseDistanceIsTheWeightedSquaredDifference) {
  // Rounds a quarter of the value to the nearest level and caps it at 31: 5 gives 1, 6 gives 2,
  // 127 gives 31.
  auto level = [](int v) { return v < 126 ? (v + 2) / 4 : 31; };
  // Stored bytes count from 128, so 128 is level 0; bytes below 128 take level 31.
  auto storedLevel = [](int s) { return s >= 128 ? std::min(31, (s - 128 + 2) / 4) : 31; };
  // Weights end up in 1..15: 0 still counts as 1, and 63 or more gives 15.
  auto weightOf = [](int w) { return std::clamp((std::min(w, 63) + 2) / 4, 1, 15); };
  const std::int16_t* table = ceTables().squaredDifference;
  for (int round = 0; round < 200; ++round) {
    const auto stored = randomValues<std::uint8_t>(2 * kCoarseWords, 0, 255);
    const auto weights = randomValues<std::uint8_t>(2 * kCoarseWords, 0, 255);
    const auto p = randomValues<std::uint8_t>(2 * kCoarseWords, 0, 127);
    std::uint32_t proto[kCoarseWords], query[kCoarseWords];
    std::uint32_t expected = 0;
    for (int k = 0; k < kCoarseWords; ++k) {
      const int h = stored[2 * k], l = stored[2 * k + 1], w0 = weights[2 * k], w1 = weights[2 * k + 1];
      proto[k] = packCoarsePair(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(w0),
                                static_cast<std::uint8_t>(w1));
      query[k] = static_cast<std::uint32_t>(level(p[2 * k + 1]) + 1024 * level(p[2 * k]));
      const int dl = storedLevel(l) - level(p[2 * k + 1]), dh = storedLevel(h) - level(p[2 * k]);
      // The first weight belongs to the low feature and the second to the high one. Words before 7
      // are filled but not added, which checks that the kernel honours its start index.
      if (k >= 7) expected += static_cast<std::uint32_t>(weightOf(w0) * dl * dl + weightOf(w1) * dh * dh);
    }
    ASSERT_EQ(coarseDistance(proto, query, 7, kCoarseWords, table), expected);
  }
}
