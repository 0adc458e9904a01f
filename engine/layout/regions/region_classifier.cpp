#include "engine/layout/regions/region_classifier.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_model.h"
#include "engine/layout/regions/region_networks.h"

namespace {

// Components of fewer than this many pixels of width plus height are left
// out of the measures.
constexpr std::int32_t kMinimumComponentSize = 6;
constexpr std::int32_t kComponentLimit = 1000000;

// Typical first-stage probabilities per first-stage class: mean and
// deviation of p1, mean and deviation of p2.
struct KindConfidence {
  double meanP1, sigmaP1, meanP2, sigmaP2;
};
constexpr KindConfidence kKindConfidence[kRegionClassCount] = {
    {0.458535609, 0.045939885, 0.473849092, 0.039778592},  // 100
    {0.622380287, 0.087652511, 0.485431091, 0.069599044},  // 101
    {0.534220887, 0.061255254, 0.692606633, 0.03370034},   // 103
    {0.665025688, 0.058305162, 0.668610819, 0.076691157},  // 104
};
// Deviations beyond which a first-stage answer is clear.
constexpr double kConfidenceDeviations = 1.96;

// Doubt score s = S0 * a - (S1 - S0) * b + c of the two best class scores.
constexpr double kDoubtBest = 0.03861648;
constexpr double kDoubtGap = 0.02276696;
constexpr double kDoubtBase = 3.601615;
constexpr double kDoubtSlack = 0.4;
// Doubt offsets by first-stage class (row) and second-stage class (column).
constexpr double kDoubtOffsets[kRegionClassCount][kRegionClassCount] = {
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, -1, 0, -1},
    {0, 0, -0.4, 0},
};

// Margin scale of the probabilities: q = 1 / (1 + e^(m / 200)).
constexpr double kMarginScale = 200;

int classIndexOf(std::int16_t kind) {
  for (int q = 0; q < kRegionClassCount; ++q) {
    if (kRegionClassKinds[q] == kind) return q;
  }
  return 0;
}

// The first stage's probabilities lie far on its kind's side.
bool firstStageIsClear(int a, double p1, double p2) {
  const KindConfidence& c = kKindConfidence[a];
  const double p1Low = c.meanP1 - kConfidenceDeviations * c.sigmaP1;
  const double p1High = c.meanP1 + kConfidenceDeviations * c.sigmaP1;
  const double p2Low = c.meanP2 - kConfidenceDeviations * c.sigmaP2;
  const double p2High = c.meanP2 + kConfidenceDeviations * c.sigmaP2;
  const bool picture = (a & 1) != 0;
  const bool second = (a & 2) != 0;
  const bool p1Clear = picture ? p1 > p1High : p1 < p1Low;
  const bool p2Clear = second ? p2 > p2High : p2 < p2Low;
  return p1Clear && p2Clear;
}

bool isPair(int x, int y, int u, int v) { return (x == u && y == v) || (x == v && y == u); }

struct ListHolder {
  Outline* list = nullptr;
  ~ListHolder() { freeOutlineList(&list); }
};

// secondStage: whether the region model may refine the first answer.
int classify(std::int16_t& kind, CPICT_INFO* image, const quvel::Rect& rect, double& p1, double& p2,
             bool secondStage) {
  RegionFeatures features{};
  const bool extended = secondStage && regionModel != nullptr;
  const int result = measureRegion(features, image, rect, extended, kind, p1, p2);
  if (result != kClassifyOk || !extended) return result;
  return applySecondStage(features, rect, kind, p1, p2);
}

}  // namespace

int measureRegion(RegionFeatures& features, CPICT_INFO* image, const quvel::Rect& rect, bool extended,
                  std::int16_t& kind, double& p1, double& p2) {
  features.fill(0);
  if (image == nullptr) return kClassifyBadArgument;
  ListHolder components;
  const int extracted = extractOutlineList(&components.list, image, rect, 1, kMinimumComponentSize, kComponentLimit, 1);
  if (extracted == kComponentNoMemory) return kClassifyNoMemory;
  if (extracted == kComponentBadArgument) return kClassifyBadArgument;
  // Past the limit the list is gone: the region is measured as one without
  // components.
  if (computeRegionBaseFeatures(features, *image, rect, 1, components.list) != kFeaturesOk) return kClassifyNoMemory;
  decideAreaKindByNets(kind, features, p1, p2);
  if (!extended) return kClassifyOk;
  if (computeExtendedRegionFeatures(features, *image, rect, 1, components.list) != kFeaturesOk) {
    return kClassifyNoMemory;
  }
  return kClassifyOk;
}

int applySecondStage(RegionFeatures& features, const quvel::Rect& rect, std::int16_t& kind, double& p1,
                     double& p2) {
  std::int16_t secondKind = 0;
  double sorted[kRegionClassCount];
  std::int32_t order[kRegionClassCount];
  if (scoreRegionClasses(secondKind, features, sorted, order) != kRegionModelOk) return kClassifyOk;
  return refineAreaKind(features, kind, secondKind, p1, p2, sorted, order, rect);
}

int classifyAreaKind(std::int16_t& kind, CPICT_INFO* image, const quvel::Rect& rect, double& p1, double& p2,
                     const PageContext& page) {
  return classify(kind, image, rect, p1, p2, !page.distortionCorrecting);
}

int classifyAreaKindQuick(std::int16_t& kind, CPICT_INFO* image, const quvel::Rect& rect, double& p1,
                          double& p2) {
  return classify(kind, image, rect, p1, p2, false);
}

int computeKindMargins(std::int16_t firstKind, std::int16_t secondKind, double p1, double p2, const double* sorted,
                       const std::int32_t* order, const double* scores, const quvel::Rect& rect,
                       KindMargins& margins) {
  const int a = classIndexOf(firstKind);
  const int b = classIndexOf(secondKind);
  if (firstStageIsClear(a, p1, p2)) return 0;

  // Regions larger than half the picture size keep a first answer that the
  // second stage only doubts a little.
  const double doubt = sorted[0] * kDoubtBest - (sorted[1] - sorted[0]) * kDoubtGap + kDoubtBase;
  const std::int32_t width = rect.x2 - rect.x1 + 1;
  const std::int32_t height = rect.y2 - rect.y1 + 1;
  if (doubt > kDoubtOffsets[a][b] + kDoubtSlack && width > scaledLayoutThresholds.pictureMinWidth * 50 / 100 &&
      height > scaledLayoutThresholds.pictureMinHeight * 50 / 100) {
    return 0;
  }

  if (a == b) {
    // The runner-up tells which side is close: it differs from the winner on
    // the p2 side only (index bit 1) or on the p1 side only (bit 0).
    const int first = order[0];
    const int second = order[1];
    const bool runnerUpOtherP2 = (first ^ second) == 2;
    const bool runnerUpOtherP1 = (first ^ second) == 1;
    margins.m1 = runnerUpOtherP2 ? sorted[2] - sorted[0] : sorted[1] - sorted[0];
    margins.m2 = runnerUpOtherP1 ? sorted[2] - sorted[0] : sorted[1] - sorted[0];
    return 1;
  }

  const double d = scores[b];
  int r = a;
  if (isPair(a, b, 0, 2)) {
    r = scores[3] <= scores[1] ? 3 : 1;
  } else if (isPair(a, b, 1, 3)) {
    r = scores[2] <= scores[0] ? 2 : 0;
  }
  margins.m1 = scores[r] - d;
  if (isPair(r, b, 0, 1)) {
    r = scores[3] <= scores[2] ? 3 : 2;
  } else if (isPair(r, b, 2, 3)) {
    r = scores[1] <= scores[0] ? 1 : 0;
  }
  margins.m2 = scores[r] - d;
  return 1;
}

void marginsToProbabilities(std::int16_t secondKind, const KindMargins& margins, double& p1, double& p2) {
  const double q1 = 1.0 / (1.0 + std::exp(margins.m1 / kMarginScale));
  const double q2 = 1.0 / (1.0 + std::exp(margins.m2 / kMarginScale));
  const bool picture = secondKind == 101 || secondKind == 104;
  const bool second = secondKind == 103 || secondKind == 104;
  p1 = std::clamp(picture ? 1 - q1 : q1, 0.0, 1.0);
  p2 = std::clamp(second ? 1 - q2 : q2, 0.0, 1.0);
}

int refineAreaKind(const RegionFeatures& features, std::int16_t& kind, std::int16_t secondKind, double& p1,
                   double& p2, const double* sorted, const std::int32_t* order, const quvel::Rect& rect) {
  KindMargins margins{};
  if (computeKindMargins(kind, secondKind, p1, p2, sorted, order, &features[kFeatureScoreFirst], rect, margins) ==
      1) {
    marginsToProbabilities(secondKind, margins, p1, p2);
  }
  return kindFromProbabilities(kind, p1, p2);
}
