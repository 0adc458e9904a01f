#pragma once
// The fine dictionary of the set: power transforms, a linear discriminant
// projection scaled so that Euclidean distance in the projected space is
// the pooled within-class Mahalanobis distance, class means (one class per
// code and orientation), the per-code size rates, and the calibration
// constants fitted on validation samples.

#include <cstdint>
#include <span>
#include <vector>

#include "recog_jpn/dictionary_set_writer.h"
#include "tools/dictbuild/recog/template_tree.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace quvel::dictbuild::recog {

struct FineSettings {
  int dimensions = 160;
  double ridge = 1e-3;  // added to the within-class covariance, relative to its mean diagonal
  double maskShare = 0.03;  // a record's shape classes: those of at least this share of its samples
  int meansPerClass = 3;  // records per code and orientation: k-means of its samples in the projected space
};

// The transformed raw feature (456 values), as the recogniser computes it.
void powerTransform(const std::uint8_t* raw, float divisorA, float divisorB, float* out);

// Builds A, B, n, m, d, the projection, the classes and the size rates; the
// calibration constants stay at their defaults (calibrateFine sets them).
kestrun::FineDictionaryImage buildFineDictionary(std::span<const TrainingSample> samples, const FineSettings& settings);

// The projected feature of a sample.
std::vector<float> projectSample(const kestrun::FineDictionaryImage& fine, const TrainingSample& s);

// Squared distance in the projected space.
float projectedDistance(const float* a, const float* b, int n);

// Fits E1, E2 (fine distances of the right class), D1, D2 (coarse scaled
// distances of right first candidates) and the decision line of the
// coarse ambiguity test on validation samples.
void calibrateFine(kestrun::FineDictionaryImage& fine, const CoarseSet& coarse,
                   std::span<const TrainingSample> samples);

}  // namespace quvel::dictbuild::recog
