#include "engine/layout/regions/region_classifier.h"

#include <gtest/gtest.h>

#include <cmath>

#include "records/tests/record_test_util.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_model.h"
#include "engine/layout/regions/region_networks.h"
#include "engine/layout/fixtures/region_model_fixture.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::FailingRun;
using dorvane::test::NoLeaks;
using imgtest::Pict;

RegionFeatures firstStageFeatures(std::array<double, 7> values) {
  RegionFeatures f{};
  for (int i = 0; i < 7; ++i) f[i] = values[i];
  return f;
}

// Reference outputs of both networks, computed once outside this code from
// the published weights.
TEST(RegionNetworks, GoldenOutputs) {
  struct Case {
    std::array<double, 7> features;
    double p1, p2;
  };
  const Case cases[] = {
      {{20, 30, 5, 10, 500, 2000, 60}, 0.44939319869445793, 0.5537583961583159},
      {{100, 10, 40, 50, 100000, 500000, 20}, 0.45095948544028186, 0.4503083489003655},
      // Clamped at both ends of the ranges.
      {{0.1, 200, -3, 97.35, 1.101885, 0, 100}, 0.5820984192749649, 0.4503083692532776},
      {{50, 20, 0, 15, 200, 100, 80}, 0.4373083896863326, 0.45355393586209053},
  };
  for (const Case& c : cases) {
    RegionFeatures f = firstStageFeatures(c.features);
    const auto x = firstStageInputs(f);
    EXPECT_NEAR(runLogisticNet(kRegionNetA, x), c.p1, 1e-13);
    EXPECT_NEAR(runLogisticNet(kRegionNetB, x), c.p2, 1e-13);
    std::int16_t kind = 0;
    double p1 = 0, p2 = 0;
    ASSERT_EQ(decideAreaKindByNets(kind, f, p1, p2), 1);
    EXPECT_EQ(p1, f[kFeatureBlackPercent] > 75 ? 1 : runLogisticNet(kRegionNetA, x));
    EXPECT_EQ(f[kFeatureP1], p1);
    EXPECT_EQ(f[kFeatureP2], p2);
  }
}

TEST(RegionNetworks, MostlyBlackIsAPicture) {
  RegionFeatures f = firstStageFeatures({20, 30, 5, 75.0001, 500, 2000, 60});
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  decideAreaKindByNets(kind, f, p1, p2);
  EXPECT_EQ(p1, 1);
  EXPECT_TRUE(kind == 101 || kind == 104) << kind;
  f[kFeatureBlackPercent] = 75;  // not above
  decideAreaKindByNets(kind, f, p1, p2);
  EXPECT_LT(p1, 0.5);
}

TEST(RegionNetworks, KindFromProbabilities) {
  struct Case {
    double p1, p2;
    std::int16_t kind;
  };
  for (const Case& c : {Case{0.49, 0.49, 100}, Case{0.5, 0.49, 101}, Case{0.49, 0.5, 103}, Case{0.5, 0.5, 104},
                        Case{0, 1, 103}, Case{1, 0, 101}}) {
    std::int16_t kind = 0;
    kindFromProbabilities(kind, c.p1, c.p2);
    EXPECT_EQ(kind, c.kind) << c.p1 << " " << c.p2;
  }
}

class SecondStage : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutThresholdInit();
    normalizeLayoutThreshold(400);
    // Half the picture size in pixels: larger rectangles can keep a first
    // answer that the second stage doubts little.
    halfWidth = scaledLayoutThresholds.pictureMinWidth * 50 / 100;
    halfHeight = scaledLayoutThresholds.pictureMinHeight * 50 / 100;
    small = {0, 0, halfWidth - 1, halfHeight - 1};  // width halfWidth: not wider
    large = {0, 0, halfWidth, halfHeight};
  }
  std::int32_t halfWidth = 0, halfHeight = 0;
  quvel::Rect small, large;
};

TEST_F(SecondStage, ClearFirstAnswersStand) {
  ASSERT_GT(halfWidth, 0);
  // Scores that would otherwise refine every answer.
  const double sorted[4] = {-200, -150, -100, -50};
  const std::int32_t order[4] = {1, 0, 2, 3};
  const double scores[4] = {-150, -200, -100, -50};
  struct Case {
    std::int16_t kind;
    double p1, p2;
    bool stands;
  };
  constexpr double e = 1e-5;
  const Case cases[] = {
      {100, 0.3, 0.3, true},
      {100, 0.3684934 - e, 0.3958831 - e, true},
      {100, 0.3684934 + e, 0.3, false},
      {100, 0.3, 0.3958831 + e, false},
      {101, 0.7941792 + e, 0.3490170 - e, true},
      {101, 0.7941792 - e, 0.3490170 - e, false},
      {101, 0.9, 0.3490170 + e, false},
      {103, 0.4141606 - e, 0.7586593 + e, true},
      {103, 0.4141606 + e, 0.9, false},
      {103, 0.1, 0.7586593 - e, false},
      {104, 0.7793038 + e, 0.8189255 + e, true},
      {104, 0.7793038 - e, 0.9, false},
      {104, 0.9, 0.8189255 - e, false},
  };
  for (const Case& c : cases) {
    KindMargins m{};
    EXPECT_EQ(computeKindMargins(c.kind, 101, c.p1, c.p2, sorted, order, scores, small, m), c.stands ? 0 : 1)
        << c.kind << " " << c.p1 << " " << c.p2;
  }
}

TEST_F(SecondStage, DoubtScoreKeepsLargeRegionsOnly) {
  const std::int32_t order[4] = {1, 0, 2, 3};
  KindMargins m{};
  // s = S0 * 0.0386 - (S1 - S0) * 0.0228 + 3.6: 3.6 for zero scores.
  const double zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(computeKindMargins(100, 101, 0.45, 0.45, zero, order, zero, large, m), 0);
  EXPECT_EQ(computeKindMargins(100, 101, 0.45, 0.45, zero, order, zero, small, m), 1);
  EXPECT_EQ(computeKindMargins(100, 101, 0.45, 0.45, zero, order, zero, {0, 0, halfWidth, halfHeight - 1}, m), 1);
  // s about 0.126: above T + 0.4 only where T is -1 (first 103, second 101 or 104).
  const double low[4] = {-90, -90, -90, -90};
  EXPECT_EQ(computeKindMargins(100, 101, 0.45, 0.45, low, order, low, large, m), 1);
  EXPECT_EQ(computeKindMargins(103, 101, 0.45, 0.6, low, order, low, large, m), 0);
  EXPECT_EQ(computeKindMargins(103, 104, 0.45, 0.6, low, order, low, large, m), 0);
  // T[3][2] = -0.4: s must pass 0.
  EXPECT_EQ(computeKindMargins(104, 103, 0.6, 0.6, low, order, low, large, m), 0);
  const double lower[4] = {-95, -95, -95, -95};  // s about -0.07
  EXPECT_EQ(computeKindMargins(104, 103, 0.6, 0.6, lower, order, lower, large, m), 1);
}

TEST_F(SecondStage, MarginsWhenBothStagesAgree) {
  const double sorted[4] = {1, 4, 9, 16};
  struct Case {
    std::int32_t first, second;  // class indexes of the two best scores
    double m1, m2;
  };
  const Case cases[] = {
      {0, 2, 8, 3},  // runner-up differs on the p2 side: m1 looks further
      {1, 3, 8, 3},
      {0, 1, 3, 8},  // runner-up differs on the p1 side: m2 looks further
      {3, 2, 3, 8},
      {0, 3, 3, 3},  // differs on both sides
  };
  for (const Case& c : cases) {
    std::int32_t order[4] = {c.first, c.second, -1, -1};
    KindMargins m{};
    const std::int16_t kind = kRegionClassKinds[c.first];
    ASSERT_EQ(computeKindMargins(kind, kind, 0.5, 0.5, sorted, order, sorted, small, m), 1);
    EXPECT_EQ(m.m1, c.m1) << c.first << c.second;
    EXPECT_EQ(m.m2, c.m2) << c.first << c.second;
  }
}

TEST_F(SecondStage, MarginsWhenTheStagesDisagree) {
  struct Case {
    std::int16_t first, second;
    std::array<double, 4> scores;
    double m1, m2;
  };
  const Case cases[] = {
      // 100 against 103 (only p2 differs): the p1 side compares with the
      // better picture class (104 at 6), the p2 side then with 100 (5).
      {100, 103, {5, 7, 0, 6}, 6, 5},
      {100, 103, {5, 6, 0, 7}, 6, 6},  // r = 101: no second look
      // 101 against 104: the p1 side against the better text class (103),
      // the p2 side then against the better of 100 and 101.
      {101, 104, {3, 8, 2, 0}, 2, 3},
      // 100 against 101 (only p1 differs): m1 against 100, m2 against the
      // better of 103 and 104.
      {100, 101, {4, 1, 9, 7}, 3, 6},
      // 103 against 101 (both sides differ): both margins against 103.
      {103, 101, {4, 1, 9, 7}, 8, 8},
  };
  for (const Case& c : cases) {
    const double sorted[4] = {0, 0, 0, 0};  // not used when the classes differ
    const std::int32_t order[4] = {0, 1, 2, 3};
    KindMargins m{};
    ASSERT_EQ(computeKindMargins(c.first, c.second, 0.5, 0.5, sorted, order, c.scores.data(), small, m), 1);
    EXPECT_EQ(m.m1, c.m1) << c.first << " " << c.second;
    EXPECT_EQ(m.m2, c.m2) << c.first << " " << c.second;
  }
}

TEST(RegionSecondStage, ProbabilitiesFromMargins) {
  double p1 = 0, p2 = 0;
  marginsToProbabilities(100, {0, 0}, p1, p2);
  EXPECT_EQ(p1, 0.5);
  EXPECT_EQ(p2, 0.5);
  std::int16_t kind = 0;
  kindFromProbabilities(kind, p1, p2);
  EXPECT_EQ(kind, 104);  // a zero margin falls on the picture side, whatever the winner
  marginsToProbabilities(100, {200, 400}, p1, p2);
  EXPECT_DOUBLE_EQ(p1, 1 / (1 + std::exp(1.0)));
  EXPECT_DOUBLE_EQ(p2, 1 / (1 + std::exp(2.0)));
  marginsToProbabilities(104, {200, 400}, p1, p2);
  EXPECT_DOUBLE_EQ(p1, 1 - 1 / (1 + std::exp(1.0)));
  EXPECT_DOUBLE_EQ(p2, 1 - 1 / (1 + std::exp(2.0)));
  marginsToProbabilities(101, {1e6, 1e6}, p1, p2);
  EXPECT_EQ(p1, 1);
  EXPECT_EQ(p2, 0);
}

// A page of text-like strokes: short horizontal and vertical bars in rows.
void textLike(Pict& p, int w, int h) {
  imgtest::make(p.p, w, h, 1, [](int x, int y) {
    const int cx = x % 24, cy = y % 30;
    if (cy >= 22) return 0u;  // line gap
    if (cx >= 20) return 0u;  // character gap
    const bool bar = (cy % 7 == 0 && cx > 2 && cx < 18) || ((cx % 6 == 1) && cy > 2 && cy < 20);
    return bar ? 1u : 0u;
  });
}

class Classifier : public SecondStage {
 protected:
  void TearDown() override { closeRegionModel(); }
};

TEST_F(Classifier, MostlyBlackRectangleIsAPicture) {
  Pict p;
  imgtest::make(p.p, 120, 120, 1, [](int x, int y) { return (x * 7 + y * 3) % 10 < 8 ? 1u : 0u; });
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  ASSERT_EQ(classifyAreaKindQuick(kind, p.get(), {0, 0, 119, 119}, p1, p2), kClassifyOk);
  EXPECT_EQ(p1, 1);
  EXPECT_TRUE(kind == 101 || kind == 104) << kind;
}

TEST_F(Classifier, SecondStageFollowsTheModelAndTheSwitchStopsIt) {
  Pict p;
  textLike(p, 200, 160);
  const quvel::Rect rect{0, 0, 150, 120};  // under half the picture size at 400 dpi
  ASSERT_LT(rect.x2 + 1, halfWidth);

  std::int16_t quickKind = 0;
  double q1 = 0, q2 = 0;
  ASSERT_EQ(classifyAreaKindQuick(quickKind, p.get(), rect, q1, q2), kClassifyOk);

  // Without a model the first stage stands.
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  ASSERT_EQ(classifyAreaKind(kind, p.get(), rect, p1, p2, PageContext{}), kClassifyOk);
  EXPECT_EQ(kind, quickKind);
  EXPECT_EQ(p1, q1);

  // Every region scores 0 for class 1 (picture, kind 101), 50 for the rest.
  regiontest::LoadedModel model(regiontest::zeroProjection(), regiontest::classesScoring({50, 0, 50, 50}));
  ASSERT_EQ(classifyAreaKind(kind, p.get(), rect, p1, p2, PageContext{}), kClassifyOk);
  EXPECT_EQ(kind, 101);
  EXPECT_DOUBLE_EQ(p1, 1 - 1 / (1 + std::exp(50.0 / 200)));

  // While the page set-up corrects the distortion, the first stage stands.
  PageContext correcting;
  correcting.distortionCorrecting = true;
  ASSERT_EQ(classifyAreaKind(kind, p.get(), rect, p1, p2, correcting), kClassifyOk);
  EXPECT_EQ(kind, quickKind);
  EXPECT_EQ(p1, q1);
  EXPECT_EQ(p2, q2);
}

TEST_F(Classifier, MeasureRegionFillsTheSecondStageInputs) {
  Pict p;
  textLike(p, 200, 160);
  RegionFeatures f;
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  ASSERT_EQ(measureRegion(f, p.get(), {0, 0, 199, 159}, true, kind, p1, p2), kClassifyOk);
  EXPECT_GT(f[kFeatureComponentCount], 20);
  EXPECT_GT(f[15], 0);  // vertical texture
  EXPECT_EQ(f[kFeatureP1], p1);
  EXPECT_EQ(f[8], f[0]);
}

TEST_F(Classifier, OutOfMemoryFreesEverything) {
  Pict p;
  textLike(p, 120, 100);
  regiontest::LoadedModel model(regiontest::zeroProjection(), regiontest::classesScoring({1, 0, 1, 1}));
  NoLeaks noLeaks;
  for (unsigned long n = 1;; ++n) {
    std::int16_t kind = 0;
    double p1 = 0, p2 = 0;
    FailingRun run(n);
    const int result = classifyAreaKind(kind, p.get(), {0, 0, 119, 99}, p1, p2, PageContext{});
    if (!run.finish()) {
      EXPECT_EQ(result, kClassifyOk);
      break;
    }
    EXPECT_EQ(result, kClassifyNoMemory) << n;
  }
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  EXPECT_EQ(classifyAreaKind(kind, nullptr, {0, 0, 1, 1}, p1, p2, PageContext{}), kClassifyBadArgument);
}

}  // namespace
