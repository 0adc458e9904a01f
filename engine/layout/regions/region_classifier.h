#pragma once
// Region classification: whether a rectangle of a 1-bit page image holds
// text or a picture. The rectangle is measured (region_features.h), two
// fixed networks give a first answer (region_networks.h), and unless that
// answer is clear the four Gaussian class models of the region model
// (region_model.h) refine it. Callers treat kinds 100 and 103 as text, 101
// and 104 as picture.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/regions/region_features.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Result codes.
enum : int {
  kClassifyOk = 1,
  kClassifyNoMemory = dorvane::layout::kNoMemory,
  kClassifyBadArgument = -150,  // no image
};

// Classifies the rectangle (inclusive, page coordinates) of `image`.
// Writes the kind (100, 101, 103, 104) and the probabilities p1 (picture) and
// p2 (second class) on success. The second stage is skipped while the page
// set-up runs the camera distortion correction (the page's
// distortionCorrecting flag) and when no region model is loaded; the
// first-stage answer stands then. The image is not changed.
// Returns kClassifyOk, kClassifyNoMemory (p1 and p2 may hold the first-stage
// values), kClassifyBadArgument.
int classifyAreaKind(std::int16_t& kind, CPICT_INFO* image, const quvel::Rect& rect, double& p1, double& p2,
                     const PageContext& page);

// The first stage only.
int classifyAreaKindQuick(std::int16_t& kind, CPICT_INFO* image, const quvel::Rect& rect, double& p1, double& p2);

// Measures the rectangle as classifyAreaKind does: features 0..6 and the
// first-stage kind and probabilities (also in features 43 and 44), and with
// `extended` features 8..42 as well. `features` is zeroed first.
// Returns kClassifyOk, kClassifyNoMemory or kClassifyBadArgument.
int measureRegion(RegionFeatures& features, CPICT_INFO* image, const quvel::Rect& rect, bool extended,
                  std::int16_t& kind, double& p1, double& p2);

// The second stage on a measured region: scores the classes and applies
// refineAreaKind. kind, p1 and p2 hold the first stage's answer on entry.
// Does nothing when no region model is loaded. Returns kClassifyOk.
int applySecondStage(RegionFeatures& features, const quvel::Rect& rect, std::int16_t& kind, double& p1, double& p2);

// Two margins for refining a first-stage answer.
struct KindMargins {
  double m1;  // p1 side
  double m2;  // p2 side
};

// Decides whether the first stage stands (result 0) or margins are needed
// (result 1, margins written).
//   firstKind, p1, p2: the first stage's answer; secondKind: the second
//   stage's best kind; sorted/order: the class scores ascending and their
//   class indexes; scores: the unsorted scores of classes 0..3; rect: the
//   classified rectangle, compared with the picture size thresholds.
int computeKindMargins(std::int16_t firstKind, std::int16_t secondKind, double p1, double p2, const double* sorted,
                       const std::int32_t* order, const double* scores, const quvel::Rect& rect,
                       KindMargins& margins);

// New probabilities on the side of `secondKind` from the margins: a margin
// of 0 gives 0.5, larger margins move away from 0.5.
void marginsToProbabilities(std::int16_t secondKind, const KindMargins& margins, double& p1, double& p2);

// Applies the second stage: margins, new probabilities, then the kind from
// the probabilities. `features` holds the unsorted scores in 45..48.
// Returns 1.
int refineAreaKind(const RegionFeatures& features, std::int16_t& kind, std::int16_t secondKind, double& p1,
                   double& p2, const double* sorted, const std::int32_t* order, const quvel::Rect& rect);
