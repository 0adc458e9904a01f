#include "recog_jpn/fine_mean_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "recog_jpn/distance_kernels.h"

namespace quvel::kestrun {
namespace {

// The level gap kernels this processor runs, one and eight rows at a time.
std::vector<DistanceKernels> levelGapKernelSets() {
  std::vector<DistanceKernels> sets(1);
#if defined(__SSE2__)
  sets.emplace_back().levelGaps = levelGaps128;
  sets.back().levelGaps8 = levelGaps128x8;
  if (avx2Level() == kAvx2Usable) {
    sets.emplace_back().levelGaps = levelGaps256;
    sets.back().levelGaps8 = levelGaps256x8;
  }
  if (avx512Level() == kAvx512Usable) {
    sets.emplace_back().levelGaps = levelGaps256;
    sets.back().levelGaps8 = levelGaps512x8;
  }
#endif
  return sets;
}

// The sums of one kernel set for `a` against b[0..7] one at a time,
// checked against `expected`, and eight at once against limits at, around
// and between the expected sums (0, 2^31 - 1 and beyond 2^31 too): each
// bit set exactly when its row's sum exceeds the limit.
void expectLevelGaps(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                     const std::uint32_t* expected) {
  std::vector<std::uint32_t> limits = {0, 0x7FFFFFFFu, 0x80000000u, UINT32_MAX};
  for (int k = 0; k < 8; ++k) {
    limits.push_back(expected[k]);
    limits.push_back(expected[k] + 1);
    if (expected[k] > 0) limits.push_back(expected[k] - 1);
  }
  for (const DistanceKernels& set : levelGapKernelSets()) {
    for (int k = 0; k < 8; ++k) EXPECT_EQ(set.levelGaps(a, b[k], length), expected[k]) << length << " row " << k;
    for (const std::uint32_t limit : limits) {
      unsigned over = 0;
      for (int k = 0; k < 8; ++k) over |= static_cast<unsigned>(expected[k] > limit) << k;
      EXPECT_EQ(set.levelGaps8(a, b, length, limit), over) << length << " limit " << limit;
    }
  }
}

TEST(LevelGaps, EveryKernelGivesThePlainSum) {
  struct Case {
    std::int16_t a, b;  // every element
    std::int32_t length;
    std::uint32_t sum;
  };
  const Case cases[] = {
      {0, 0, 16, 0},           {5, 6, 16, 0},  // a gap of one level is none
      {5, 7, 16, 16},          {7, 5, 160, 160},
      {-1023, 1023, 464, 464u * 2045u * 2045u},  // the largest sum
      {1023, -1023, 16, 16u * 2045u * 2045u},    {-3, 3, 32, 32 * 25},
  };
  for (const Case& c : cases) {
    const std::vector<std::int16_t> a(static_cast<std::size_t>(c.length), c.a), b(a.size(), c.b);
    const std::int16_t* rows[8] = {b.data(), b.data(), b.data(), b.data(), b.data(), b.data(), b.data(), b.data()};
    const std::uint32_t expected[8] = {c.sum, c.sum, c.sum, c.sum, c.sum, c.sum, c.sum, c.sum};
    expectLevelGaps(a.data(), rows, c.length, expected);
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> level(-1023, 1023);
  for (int round = 0; round < 100; ++round) {
    const std::int32_t length = 16 * (1 + round % 29);
    std::vector<std::int16_t> a(static_cast<std::size_t>(length));
    for (auto& v : a) v = static_cast<std::int16_t>(level(rng));
    std::vector<std::vector<std::int16_t>> b(8, std::vector<std::int16_t>(a.size()));
    const std::int16_t* rows[8];
    std::uint32_t expected[8];
    for (int r = 0; r < 8; ++r) {
      for (std::size_t k = 0; k < a.size(); ++k)
        // Near levels often, so that the gaps of 0 and 1 occur.
        b[r][k] = static_cast<std::int16_t>(
            (k + r) % 3 == 0 ? std::clamp(a[k] + static_cast<int>(rng() % 5) - 2, -1023, 1023) : level(rng));
      rows[r] = b[r].data();
      // The plain sum, element by element.
      expected[r] = 0;
      for (std::size_t k = 0; k < a.size(); ++k) {
        const int gap = std::max(std::abs(a[k] - b[r][k]) - 1, 0);
        expected[r] += static_cast<std::uint32_t>(gap * gap);
      }
    }
    expectLevelGaps(a.data(), rows, length, expected);
  }
}

TEST(LevelGaps, LevelsAndRangeOfValuesAgreeInEveryForm) {
  // Halves go to the even level; lengths that leave every tail.
  const float values[] = {0.5f, 1.5f, -0.5f, -2.5f, 1023.0f, -1023.0f, 2.4999f, 0.0f, 7.5f, -7.5f, 3.25f, 100.75f};
  const std::int16_t expected[] = {0, 2, 0, -2, 1023, -1023, 2, 0, 8, -8, 3, 101};
  for (std::size_t n = 0; n <= std::size(values); ++n) {
    std::int16_t plain[std::size(values)] = {}, vector[std::size(values)] = {};
    levelsOfScalar(values, n, 0.0, 1.0, plain);
    levelsOf128(values, n, 0.0, 1.0, vector);
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(plain[k], expected[k]) << k;
      EXPECT_EQ(vector[k], expected[k]) << n << " " << k;
    }
  }
  // A centre and a step as the levels use them.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> value(-9, 13);
  std::vector<float> many(160);
  for (auto& v : many) v = value(rng);
  std::vector<std::int16_t> plain(many.size()), vector(many.size());
  levelsOfScalar(many.data(), many.size(), 2.0, 1022.0 / 11.0, plain.data());
  levelsOf128(many.data(), many.size(), 2.0, 1022.0 / 11.0, vector.data());
  EXPECT_EQ(plain, vector);
  // The range of the values, every length from one.
  for (std::size_t n = 1; n <= many.size(); n += 7) {
    float low[2], high[2];
    valueRangeScalar(many.data(), n, &low[0], &high[0]);
    valueRange128(many.data(), n, &low[1], &high[1]);
    EXPECT_EQ(low[0], *std::min_element(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(high[0], *std::max_element(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_EQ(low[1], low[0]);
    EXPECT_EQ(high[1], high[0]);
  }
}

// The bound of every class lies at or below its float distance, whichever
// kernel measures it: a class exactly at the list's bound is never passed
// over.
TEST(FineMeanLevels, BoundNeverExceedsTheFloatDistance) {
  struct Case {
    std::size_t n;
    float spread;     // of the mean values
    float beyond;     // projection values reach this far past the means
    bool equalMeans;  // every mean value the same
  };
  const Case cases[] = {{3, 10, 0, false}, {160, 12, 0, false}, {160, 1, 5, false},
                        {456, 0.001f, 0.01f, false}, {160, 3, 1, true}};
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    constexpr std::size_t kClasses = 64;
    std::uniform_real_distribution<float> value(-c.spread, c.spread);
    std::vector<float> means(c.n * kClasses);
    for (auto& m : means) m = c.equalMeans ? 0.5f : value(rng);
    FineMeanLevels levels;
    ASSERT_TRUE(buildFineMeanLevels(means, c.n, kClasses, levels));
    ASSERT_TRUE(levels.madeFrom(means, kClasses));
    std::uniform_real_distribution<float> x(-c.spread - c.beyond, c.spread + c.beyond);
    for (int round = 0; round < 20; ++round) {
      std::vector<float> projection(c.n);
      for (auto& v : projection) v = x(rng);
      // Some boxes lie on a class mean: distance 0.
      if (round == 0) std::copy(means.begin(), means.begin() + static_cast<std::ptrdiff_t>(c.n), projection.begin());
      for (const DistanceKernels& kernels : levelGapKernelSets()) {
        const ClassDistanceBounds bounds(levels, projection.data(), kernels, true);
        for (std::size_t cls = 0; cls < kClasses; ++cls) {
          const float* mean = means.data() + cls * c.n;
          const auto n = static_cast<std::int32_t>(c.n);
          for (const float d : {floatDistanceScalar(projection.data(), mean, n, 3e38f),
                                floatDistance128(projection.data(), mean, n, 3e38f)}) {
            EXPECT_FALSE(bounds.exceeds(cls, d)) << c.n << " " << cls << " " << d;
            // A bound well below the distance is seen, where there is a distance.
            if (d > 1.0f && c.spread >= 1 && c.beyond == 0 && !c.equalMeans) {
              EXPECT_TRUE(bounds.exceeds(cls, d * 0.5f)) << d;
            }
          }
        }
      }
    }
  }
}

TEST(FineMeanLevels, NoBoundWithoutLevelsOrForANumberThatIsNot) {
  const std::vector<float> means = {1, 2, 3, -4, -5, -6};
  FineMeanLevels levels;
  ASSERT_TRUE(buildFineMeanLevels(means, 3, 2, levels));
  const float far[] = {100, 100, 100};
  const DistanceKernels plain;
  EXPECT_TRUE(ClassDistanceBounds(levels, far, plain, true).exceeds(1, 1.0f));
  EXPECT_FALSE(ClassDistanceBounds(levels, far, plain, false).exceeds(1, 1.0f));
  const float notANumber[] = {100, std::numeric_limits<float>::quiet_NaN(), 100};
  EXPECT_FALSE(ClassDistanceBounds(levels, notANumber, plain, true).exceeds(1, 1.0f));
  FineMeanLevels none;
  EXPECT_FALSE(ClassDistanceBounds(none, far, plain, true).exceeds(1, 1.0f));
  // Means that are not finite give no levels.
  const std::vector<float> infinite = {1, std::numeric_limits<float>::infinity(), 3};
  EXPECT_FALSE(buildFineMeanLevels(infinite, 3, 1, levels));
  EXPECT_FALSE(levels.usable());
}

}  // namespace
}  // namespace quvel::kestrun
