#include "recog_jpn/distance_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "recog_jpn/engine_link.h"

namespace quvel::kestrun {
namespace {

// Plain models of each kernel's schedule: the sum after every element, and
// the points where the kernel may stop.
struct StopRule {
  std::vector<std::int32_t> testAfter;  // element counts after which the partial sum is tested
};

StopRule blocksOf(std::int32_t block, std::int32_t length, std::int32_t lastTested) {
  StopRule r;
  for (std::int32_t n = block; n <= length && n <= lastTested; n += block) r.testAfter.push_back(n);
  return r;
}

std::uint32_t byteModel(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length, std::uint32_t bound,
                        const StopRule& rule) {
  std::uint32_t sum = 0;
  std::size_t next = 0;
  for (std::int32_t i = 0; i < length; ++i) {
    const int d = int(a[i]) - int(b[i]);
    sum += static_cast<std::uint32_t>(d * d);
    if (next < rule.testAfter.size() && rule.testAfter[next] == i + 1) {
      ++next;
      if (sum > bound) return sum;
    }
  }
  return sum;
}

StopRule scalarByteRule(std::int32_t length) { return blocksOf(8, length, length); }
StopRule byte64Rule() { return blocksOf(16, 196, 11 * 16); }
StopRule byte128Rule() { return StopRule{{160}}; }

// The float kernels: the scalar one adds in element order; the vector one
// keeps four sums and adds them as (s0 + s2) + (s1 + s3) at every test.
float floatScalarModel(const float* a, const float* b, std::int32_t length, float bound) {
  float sum = 0;
  for (std::int32_t i = 0; i < length; ++i) {
    const float d = a[i] - b[i];
    sum += d * d;
    if ((i + 1) % 8 == 0 && sum > bound) return sum;
  }
  return sum;
}

float floatVectorModel(const float* a, const float* b, std::int32_t length, float bound) {
  float lanes[4] = {0, 0, 0, 0};
  auto total = [&] { return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]); };
  std::int32_t i = 0;
  auto addFour = [&] {
    for (int l = 0; l < 4; ++l, ++i) {
      const float d = a[i] - b[i];
      lanes[l] += d * d;
    }
  };
  while (i + 16 <= length) {
    for (int q = 0; q < 4; ++q) addFour();
    if (i < length && total() > bound) return total();
  }
  while (i + 4 <= length) {
    addFour();
    if (i < length && total() > bound) return total();
  }
  float sum = total();
  for (; i < length; ++i) {
    const float d = a[i] - b[i];
    sum += d * d;
  }
  return sum;
}

void projectVectorModel(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out) {
  const std::int32_t whole = d - d % 4;
  for (std::int32_t i = 0; i < n; ++i) {
    const float* row = rows + i * d;
    float lanes[4] = {0, 0, 0, 0};
    for (std::int32_t k = 0; k < whole; ++k) lanes[k % 4] += x[k] * row[k];
    float sum = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
    for (std::int32_t k = whole; k < d; ++k) sum += x[k] * row[k];
    out[i] = sum;
  }
}

bool vectorKernelsRun() { return chooseSimdLevel() >= kSimdSse && sse2Level() == kSse2Usable; }
bool wideKernelsRun() { return vectorKernelsRun() && avx2Level() == kAvx2Usable; }
bool widestKernelsRun() { return wideKernelsRun() && avx512Level() == kAvx512Usable; }

std::uint32_t fullByteDistance(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<std::uint32_t>((a[i] - b[i]) * (a[i] - b[i]));
  return sum;
}

// Bounds that reach every stopping point: none, zero, the full distance and
// one below it, every partial sum at a block end and one below it.
std::vector<std::uint32_t> interestingBounds(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                             std::mt19937& rng) {
  std::vector<std::uint32_t> bounds = {0, UINT32_MAX};
  const std::uint32_t full = fullByteDistance(a, b);
  bounds.push_back(full);
  if (full > 0) bounds.push_back(full - 1);
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sum += static_cast<std::uint32_t>((a[i] - b[i]) * (a[i] - b[i]));
    if ((i + 1) % 8 == 0) {
      bounds.push_back(sum);
      if (sum > 0) bounds.push_back(sum - 1);
    }
  }
  bounds.push_back(std::uniform_int_distribution<std::uint32_t>(0, full + 1)(rng));
  return bounds;
}

std::vector<std::uint8_t> randomFeature(std::mt19937& rng, std::size_t length, int spread) {
  std::vector<std::uint8_t> f(length);
  std::uniform_int_distribution<int> value(0, spread);
  for (auto& v : f) v = static_cast<std::uint8_t>(value(rng));
  return f;
}

TEST(ByteDistance, EveryKernelFollowsItsStoppingRule) {
  std::mt19937 rng(1234);
  struct Kernel {
    const char* name;
    ByteDistanceKernel kernel;
    StopRule (*rule)(std::int32_t);
    bool (*runs)();
  };
  const auto always = [] { return true; };
  const auto byte128Or = [](std::int32_t length) { return length == 196 ? byte128Rule() : scalarByteRule(length); };
  const Kernel kernels[] = {
      {"scalar", byteDistanceScalar, scalarByteRule, always},
      {"64-bit", byteDistance64, [](std::int32_t length) { return length == 196 ? byte64Rule() : scalarByteRule(length); }, vectorKernelsRun},
      {"128-bit", byteDistance128, byte128Or, vectorKernelsRun},
      {"256-bit", byteDistance256, byte128Or, wideKernelsRun},
      {"512-bit", byteDistance512, byte128Or, widestKernelsRun},
  };
  for (int trial = 0; trial < 300; ++trial) {
    // Mostly the directional feature's length; a few others go to the scalar rule.
    const std::size_t length = trial % 10 == 9 ? std::size_t(trial % 37) : 196;
    const int spread = trial % 3 == 0 ? 255 : 40;  // far apart and close features
    const auto a = randomFeature(rng, length, spread);
    const auto b = randomFeature(rng, length, spread);
    for (const std::uint32_t bound : interestingBounds(a, b, rng)) {
      for (const Kernel& k : kernels) {
        if (!k.runs()) continue;
        const auto n = static_cast<std::int32_t>(length);
        ASSERT_EQ(k.kernel(a.data(), b.data(), n, bound), byteModel(a.data(), b.data(), n, bound, k.rule(n)))
            << k.name << " length " << length << " bound " << bound << " trial " << trial;
      }
    }
  }
}

TEST(ByteDistance, AKeptResultIsTheFullDistance) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 200; ++trial) {
    const auto a = randomFeature(rng, 196, 60);
    const auto b = randomFeature(rng, 196, 60);
    const std::uint32_t full = fullByteDistance(a, b);
    for (const std::uint32_t bound : interestingBounds(a, b, rng)) {
      for (const ByteDistanceKernel k : {byteDistanceScalar, byteDistance64, byteDistance128}) {
        const std::uint32_t d = k(a.data(), b.data(), 196, bound);
        if (d <= bound) {
          EXPECT_EQ(d, full);
        } else {
          EXPECT_GT(full, bound);
        }
      }
    }
  }
}

TEST(ByteDistance, EdgeCases) {
  std::vector<std::uint8_t> a(196, 77);
  for (const ByteDistanceKernel k : {byteDistanceScalar, byteDistance64, byteDistance128}) {
    for (const std::uint32_t bound : {0u, 1u, UINT32_MAX}) EXPECT_EQ(k(a.data(), a.data(), 196, bound), 0u);
  }
  // With bound 0 the scalar kernel stops after the first 8 elements once
  // their sum is positive.
  std::vector<std::uint8_t> b = a;
  b[3] = 79;    // 4 in the first block
  b[100] = 0;   // far more later on
  EXPECT_EQ(byteDistanceScalar(a.data(), b.data(), 196, 0), 4u);
  // The last length mod 8 elements are added without a test.
  std::vector<std::uint8_t> c(12, 0), d(12, 0);
  d[10] = 3;
  EXPECT_EQ(byteDistanceScalar(c.data(), d.data(), 12, 0), 9u);
  // The 64-bit kernel does not stop on a bound equal to a partial sum: the
  // sum then goes on and the full distance comes back when it is no larger.
  std::vector<std::uint8_t> e(196, 0);
  e[0] = 2;  // partial sum 4 from the first block on
  if (vectorKernelsRun()) {
    EXPECT_EQ(byteDistance64(a.data(), a.data(), 196, 0), 0u);
    std::vector<std::uint8_t> zero(196, 0);
    EXPECT_EQ(byteDistance64(zero.data(), e.data(), 196, 4), 4u);
    e[180] = 1;  // in the twelfth block, which is not tested
    EXPECT_EQ(byteDistance64(zero.data(), e.data(), 196, 4), 5u);
    EXPECT_EQ(byteDistance64(zero.data(), e.data(), 196, 3), 4u);  // stopped after the first block
    EXPECT_EQ(byteDistance128(zero.data(), e.data(), 196, 3), 4u);  // stopped after 160 elements
  }
}

std::vector<float> randomVector(std::mt19937& rng, std::size_t length) {
  std::vector<float> v(length);
  std::normal_distribution<float> value(0.0f, 1.0f);
  for (auto& x : v) x = value(rng);
  return v;
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Four vectors side by side: each result is the one-vector kernel's, bit
// for bit, whether it stops early, at another point than its neighbours, or
// not at all.
TEST(FloatDistance, FourAtOnceGiveTheOneVectorResults) {
  if (!vectorKernelsRun()) GTEST_SKIP() << "no vector kernels on this processor";
  std::mt19937 rng(91);
  for (const std::int32_t length : {0, 3, 4, 15, 16, 17, 35, 64, 150, 160}) {
    const auto a = randomVector(rng, static_cast<std::size_t>(length));
    std::vector<std::vector<float>> b;
    for (int k = 0; k < 4; ++k) {
      b.push_back(randomVector(rng, static_cast<std::size_t>(length)));
      // Vectors at different distances, so that they stop at different points.
      for (auto& x : b.back()) x *= static_cast<float>(k + 1) * 0.5f;
    }
    const float* rows[4] = {b[0].data(), b[1].data(), b[2].data(), b[3].data()};
    const float middle = floatDistance128(a.data(), rows[1], length, INFINITY);
    for (const float bound : {0.0f, INFINITY, middle, middle * 0.3f, middle * 2.0f}) {
      float four[4];
      floatDistance128x4(a.data(), rows, length, bound, four);
      for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(sameBits(four[k], floatDistance128(a.data(), rows[k], length, bound)))
            << "length " << length << " bound " << bound << " vector " << k;
    }
  }
}

// Eight vectors side by side, in the 128-bit form (two groups of four) and
// the 256-bit one (two vectors to a register): each result is again the
// one-vector kernel's, bit for bit.
TEST(FloatDistance, EightAtOnceGiveTheOneVectorResults) {
  if (!vectorKernelsRun()) GTEST_SKIP() << "no vector kernels on this processor";
  std::vector<FloatDistance8Kernel> kernels = {floatDistance128x8};
  if (wideKernelsRun()) kernels.push_back(floatDistance256x8);
  std::mt19937 rng(17);
  for (const std::int32_t length : {0, 3, 4, 15, 16, 17, 35, 64, 150, 160}) {
    const auto a = randomVector(rng, static_cast<std::size_t>(length));
    std::vector<std::vector<float>> b;
    const float* rows[8];
    for (int k = 0; k < 8; ++k) {
      b.push_back(randomVector(rng, static_cast<std::size_t>(length)));
      for (auto& x : b.back()) x *= static_cast<float>(k % 5 + 1) * 0.4f;
      rows[k] = b.back().data();
    }
    // One vector near: the others then stop at several points, or not at all.
    for (std::int32_t i = 0; i < length; ++i) b[5][static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)] + 0.01f;
    const float middle = floatDistance128(a.data(), rows[2], length, INFINITY);
    for (const float bound : {0.0f, INFINITY, NAN, middle, middle * 0.3f, middle * 2.0f}) {
      for (const FloatDistance8Kernel kernel : kernels) {
        float out[8];
        kernel(a.data(), rows, length, bound, out);
        for (int k = 0; k < 8; ++k)
          EXPECT_TRUE(sameBits(out[k], floatDistance128(a.data(), rows[k], length, bound)))
              << "length " << length << " bound " << bound << " vector " << k
              << (kernel == floatDistance256x8 ? " (256-bit)" : " (128-bit)");
      }
    }
  }
}

TEST(FloatDistance, KernelsFollowTheirOrderAndStoppingRule) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 400; ++trial) {
    const std::int32_t length = trial < 60 ? trial : (trial % 2 ? 150 : 456);
    const auto a = randomVector(rng, static_cast<std::size_t>(length));
    const auto b = randomVector(rng, static_cast<std::size_t>(length));
    const float full = floatScalarModel(a.data(), b.data(), length, INFINITY);
    for (const float bound : {0.0f, INFINITY, full, full * 0.5f, full * 0.9f, full * 0.1f}) {
      const float scalar = floatDistanceScalar(a.data(), b.data(), length, bound);
      ASSERT_TRUE(sameBits(scalar, floatScalarModel(a.data(), b.data(), length, bound)))
          << "length " << length << " bound " << bound;
      if (!vectorKernelsRun()) continue;
      const float vector = floatDistance128(a.data(), b.data(), length, bound);
      ASSERT_TRUE(sameBits(vector, floatVectorModel(a.data(), b.data(), length, bound)))
          << "length " << length << " bound " << bound;
      // Unstopped, both give the distance up to the order of additions.
      if (bound == INFINITY) {
        EXPECT_NEAR(vector, scalar, 1e-5f * std::max(1.0f, scalar));
      }
    }
  }
}

TEST(Projection, VectorKernelKeepsItsOrderOfAdditions) {
  std::mt19937 rng(5);
  for (const std::int32_t d : {0, 1, 3, 4, 5, 17, 391, 456}) {
    const std::int32_t n = 7;
    const auto x = randomVector(rng, static_cast<std::size_t>(d));
    const auto rows = randomVector(rng, static_cast<std::size_t>(n * d));
    std::vector<float> scalar(n), vector(n), model(n);
    projectScalar(x.data(), rows.data(), n, d, scalar.data());
    for (std::int32_t i = 0; i < n; ++i) {
      float s = 0;
      for (std::int32_t k = 0; k < d; ++k) s += x[k] * rows[i * d + k];
      EXPECT_TRUE(sameBits(scalar[i], s)) << "d " << d;
    }
    if (!vectorKernelsRun()) continue;
    project128(x.data(), rows.data(), n, d, vector.data());
    projectVectorModel(x.data(), rows.data(), n, d, model.data());
    for (std::int32_t i = 0; i < n; ++i) {
      EXPECT_TRUE(sameBits(vector[i], model[i])) << "d " << d << " row " << i;
      EXPECT_NEAR(vector[i], scalar[i], 1e-4f * std::max(1.0f, std::fabs(scalar[i])));
    }
  }
}

// The 256-bit projection reads eight rows at a time and the last ones as
// the 128-bit kernel does: every row as the 128-bit kernel gives it.
TEST(Projection, WideKernelGivesTheVectorKernelsResults) {
  if (!wideKernelsRun()) GTEST_SKIP() << "no 256-bit kernels on this processor";
  std::mt19937 rng(8);
  for (const std::int32_t n : {1, 7, 8, 9, 16, 23, 160}) {
    for (const std::int32_t d : {0, 3, 4, 5, 17, 456}) {
      const auto x = randomVector(rng, static_cast<std::size_t>(d));
      const auto rows = randomVector(rng, static_cast<std::size_t>(n * d));
      std::vector<float> narrow(static_cast<std::size_t>(n)), wide(static_cast<std::size_t>(n), -1.0f);
      project128(x.data(), rows.data(), n, d, narrow.data());
      project256(x.data(), rows.data(), n, d, wide.data());
      for (std::int32_t i = 0; i < n; ++i)
        EXPECT_TRUE(sameBits(wide[static_cast<std::size_t>(i)], narrow[static_cast<std::size_t>(i)]))
            << "n " << n << " d " << d << " row " << i;
    }
  }
}

// The rows laid out by columns give the 256-bit kernel's results bit for
// bit, whole groups and the rows and elements past them alike, with x's
// zeros (of either sign, in runs and alone) passed.
TEST(Projection, ColumnRowsGiveTheWideKernelsResults) {
  std::mt19937 rng(9);
  for (const std::int32_t n : {1, 7, 8, 9, 16, 23, 40, 72, 88, 136, 160}) {
    for (const std::int32_t d : {0, 3, 4, 5, 17, 456}) {
      for (const int zeros : {0, 1, 2}) {
        auto x = randomVector(rng, static_cast<std::size_t>(d));
        // Some x zero: every third (mixed signs), or a run of the first half.
        for (std::int32_t k = 0; k < d; ++k)
          if ((zeros == 1 && k % 3 == 0) || (zeros == 2 && k < d / 2))
            x[static_cast<std::size_t>(k)] = k % 2 == 0 ? 0.0f : -0.0f;
        const auto rows = randomVector(rng, static_cast<std::size_t>(n * d));
        std::vector<float> columns(projectionColumnsSize(n, d), -1.0f);
        projectionColumnsOf(rows.data(), n, d, columns.data());
        if (n >= 16 && d >= 8) {
          // Row 9's element 5 (partial sum 1, its second element) sits in the
          // first block, whose columns of sum 0 come first.
          const std::size_t blockRows = static_cast<std::size_t>(projectionBlockRows(n - n % 8));
          const std::size_t quarter = static_cast<std::size_t>(d - d % 4) / 4;
          EXPECT_EQ(columns[(quarter + 1) * blockRows + 9], rows[9 * static_cast<std::size_t>(d) + 5]);
        }
        if (!wideKernelsRun()) continue;
        std::vector<float> wide(static_cast<std::size_t>(n)), byColumns(static_cast<std::size_t>(n), -1.0f);
        project256(x.data(), rows.data(), n, d, wide.data());
        project256Columns(x.data(), rows.data(), columns.data(), n, d, byColumns.data());
        for (std::int32_t i = 0; i < n; ++i)
          EXPECT_TRUE(sameBits(byColumns[static_cast<std::size_t>(i)], wide[static_cast<std::size_t>(i)]))
              << "n " << n << " d " << d << " zeros " << zeros << " row " << i;
      }
    }
  }
}

TEST(KernelSelection, SlotsFollowTheProcessorLevel) {
  struct Case {
    std::int16_t level, sse2, avx2;
    ByteDistanceKernel byteKernel;
    FloatDistanceKernel floatKernel;
    ProjectionKernel projection;
    FloatDistance8Kernel eight;
    LevelGapKernel levelGaps;
  };
  const bool wide = wideKernelsBuilt();
  const Case cases[] = {
      {kSimdNone, kSse2Unusable, kAvx2Unusable, byteDistanceScalar, floatDistanceScalar, projectScalar, floatDistance128x8,
       levelGapsScalar},
      {kSimdMmx, kSse2Unusable, kAvx2Unusable, byteDistance64, floatDistanceScalar, projectScalar, floatDistance128x8,
       levelGapsScalar},
      {kSimdSse, kSse2Unusable, kAvx2Unusable, byteDistance64, floatDistance128, project128, floatDistance128x8,
       levelGapsScalar},
      {kSimdSse, kSse2Usable, kAvx2Unusable, byteDistance128, floatDistance128, project128, floatDistance128x8,
       levelGaps128},
      // The 256-bit kernels only with the 128-bit ones beneath them, and
      // only where they are built.
      {kSimdSse, kSse2Unusable, kAvx2Usable, byteDistance64, floatDistance128, project128, floatDistance128x8,
       levelGapsScalar},
      {kSimdSse, kSse2Usable, kAvx2Usable, wide ? byteDistance256 : byteDistance128, floatDistance128,
       wide ? project256 : project128, wide ? floatDistance256x8 : floatDistance128x8,
       wide ? levelGaps256 : levelGaps128},
  };
  for (const Case& c : cases) {
    selectDistanceKernels(c.level, c.sse2, c.avx2, kAvx512Unusable);
    const DistanceKernels& slots = distanceKernels();
    EXPECT_EQ(slots.byteDistance, c.byteKernel) << c.level << "/" << c.sse2 << "/" << c.avx2;
    EXPECT_EQ(slots.floatDistance, c.floatKernel) << c.level << "/" << c.sse2 << "/" << c.avx2;
    EXPECT_EQ(slots.projection, c.projection) << c.level << "/" << c.sse2 << "/" << c.avx2;
    EXPECT_EQ(slots.floatDistance8, c.eight) << c.level << "/" << c.sse2 << "/" << c.avx2;
    EXPECT_EQ(slots.levelGaps, c.levelGaps) << c.level << "/" << c.sse2 << "/" << c.avx2;
    const bool wideChosen = wide && c.level >= kSimdSse && c.sse2 >= kSse2Usable && c.avx2 >= kAvx2Usable;
    EXPECT_EQ(slots.columnProjection, wideChosen ? project256Columns : nullptr) << c.level << "/" << c.avx2;
  }
#if defined(__x86_64__)
  // Every x86-64 processor has SSE and SSE2; AVX2 decides the wider kernels.
  EXPECT_EQ(chooseSimdLevel(), kSimdSse);
  EXPECT_EQ(sse2Level(), kSse2Usable);
  selectDistanceKernels();
  EXPECT_EQ(distanceKernels().byteDistance, avx512Level() == kAvx512Usable ? byteDistance512
                                            : avx2Level() == kAvx2Usable   ? byteDistance256
                                                                           : byteDistance128);
#endif
  // The 512-bit integer kernels only over the 256-bit ones, and only where
  // they are built; the float kernels stay the 256-bit ones.
  struct Widest {
    std::int16_t sse2, avx2;
    bool chosen;
  };
  const bool widest = avx512KernelsBuilt() && wide;
  for (const Widest& w : {Widest{kSse2Usable, kAvx2Usable, widest}, Widest{kSse2Usable, kAvx2Unusable, false},
                          Widest{kSse2Unusable, kAvx2Usable, false}}) {
    selectDistanceKernels(kSimdSse, w.sse2, w.avx2, kAvx512Usable);
    const DistanceKernels& slots = distanceKernels();
    EXPECT_EQ(slots.byteDistance == byteDistance512, w.chosen) << w.sse2 << "/" << w.avx2;
    EXPECT_EQ(slots.levelGaps8 == levelGaps512x8, w.chosen) << w.sse2 << "/" << w.avx2;
    if (w.chosen) {
      EXPECT_EQ(slots.floatDistance8, floatDistance256x8);
      EXPECT_EQ(slots.levelGaps, levelGaps256);
    }
  }
  selectDistanceKernels();
  EXPECT_EQ(chooseSimdLevel(), chooseSimdLevel());
}

TEST(EngineImports, SwitchesReadOffWithoutTheEngine) {
  EXPECT_EQ(engineLowQualityRecog(), 0);
  EXPECT_EQ(engineRejectoutRecog(), 0);
}

}  // namespace
}  // namespace quvel::kestrun
