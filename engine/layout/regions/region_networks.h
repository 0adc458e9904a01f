#pragma once
// First stage of the region classifier: two fixed 7-5-1 logistic networks
// on features 0..6 of a region. Network A gives the picture probability p1,
// network B a second probability p2 that splits each side in two:
//
//   kind  p1     p2     callers treat it as
//   100   < 0.5  < 0.5  text
//   101   >= 0.5 < 0.5  picture
//   103   < 0.5  >= 0.5 text (a second text class)
//   104   >= 0.5 >= 0.5 picture (a second picture class)

#include <array>
#include <cstdint>

#include "engine/layout/regions/region_features.h"

inline constexpr int kFirstStageInputs = 7;
inline constexpr int kFirstStageHidden = 5;

// A feature above this black percentage makes p1 = 1 whatever network A says.
inline constexpr double kPictureBlackPercent = 75;

struct LogisticNet {
  struct Hidden {
    double bias;
    std::array<double, kFirstStageInputs> weights;
  };
  std::array<Hidden, kFirstStageHidden> hidden;
  double outputBias;
  std::array<double, kFirstStageHidden> outputWeights;
};

extern const LogisticNet kRegionNetA;
extern const LogisticNet kRegionNetB;

// The (lo, hi) range of each first-stage input, features 0..6.
extern const std::array<std::array<double, 2>, kFirstStageInputs> kFirstStageRanges;

// Features 0..6 clamped to their ranges and scaled to 0..1.
std::array<double, kFirstStageInputs> firstStageInputs(const RegionFeatures& features);

// Output of a network on scaled inputs, in 0..1.
double runLogisticNet(const LogisticNet& net, const std::array<double, kFirstStageInputs>& inputs);

// Runs both networks: p1 from A (1 when the black percentage, feature 3,
// exceeds 75), p2 from B. Stores them in features 43 and 44 and sets the kind
// from them. Returns 1.
int decideAreaKindByNets(std::int16_t& kind, RegionFeatures& features, double& p1, double& p2);

// The kind of the table above for p1 and p2. Returns 1.
int kindFromProbabilities(std::int16_t& kind, double p1, double p2);
