#pragma once
// Training of the classifier's dictionaries from feature rows.
//
//  1. Projection: linear discriminant analysis of the 574 feature bytes (the
//     within-class scatter, slightly regularised, made the identity), the
//     150 leading discriminants. Each component is centred by its offset and
//     scaled so that +-2.5 total standard deviations fill 0..127, but never
//     coarser than 4 steps per within-class standard deviation.
//  2. Every training row is projected with the classifier's own projection
//     (integer p, as the classifier sees it); everything else is trained on p.
//  3. Coarse prototypes: the class means of p_0..p_29, with weights inverse to
//     the class's variance in coarse (p / 4) units.
//  4. Fine distance: a diagonal Gaussian per class. Weights K / (16 v) on the
//     quarter-unit differences and the constant K * sum log v (less the
//     smallest over the classes, so no distance is negative); v is the class
//     variance shrunk toward the pooled one.
//  5. Subspace dictionary: the 100 leading eigenvectors of each class's
//     covariance, shrunk toward the pooled covariance, with the remaining
//     variance delta spread over the other directions (a modified quadratic
//     distance). Each eigenvector is stored in i8 with its own scale; the term
//     weights undo that scale.

#include <cstdint>
#include <span>
#include <vector>

#include "classify/dictionary_image.h"
#include "tools/dictbuild/classifier/class_slots.h"
#include "tools/dictbuild/classifier/sample_features.h"

namespace quvel::dictbuild {

struct ClassifierTrainingSettings {
  int threads = 2;
  // K of the fine distance: list-1 distances are about K / 256 per
  // component-variance of misfit.
  double fineScale = 4000.0;
  // Pseudo-counts of the pooled statistics in each class's variance and
  // covariance. A class has about 90 rows; leaning this far on the pooled
  // statistics reads faces outside training better (validation faces: list
  // 3 right 81.8 % against 80.9 % with 10 and 40).
  double varianceShrink = 100.0;
  double covarianceShrink = 200.0;
  // Leave out the rows of the validation faces (the model the list scale is
  // calibrated on).
  bool withoutValidation = false;
};

struct ClassifierModel {
  wendrill::DictionaryImage image;
  std::vector<std::uint32_t> samplesPerClass;
  // Per class: the minor variance delta and the log-determinant term of the
  // subspace distance, kept so that its scale can be recalibrated.
  std::vector<double> subspaceDelta;
  std::vector<double> subspaceLogDet;
  double smallestLogDet = 0;
  double subspaceScale = 1.0;
  double subspaceOffset = 0.0;
};

// Trains every field of the three files. Slots without training rows become
// padding (flag word 3, code 0).
ClassifierModel trainClassifier(std::span<const ClassSlot> slots, const TrainingRows& rows,
                                const ClassifierTrainingSettings& settings);

// Sets the subspace distances' scale and offset: S = scale * (modified
// quadratic distance + log-determinant - the smallest log-determinant) +
// offset.
void setSubspaceScale(ClassifierModel& model, double scale, double offset);

}  // namespace quvel::dictbuild
