#pragma once
// Region features: the fixed vector of measurements from which the region
// classifier tells text from pictures in a rectangle of a 1-bit page image.
//
// Texture measures come from the black runs of the rows ("horizontal") and
// of the columns ("vertical") of a band inside the rectangle; the rest are
// statistics of the rectangle's connected components. All values are
// doubles; the caller zero-fills the vector.
//
// Layout of RegionFeatures (index: meaning):
//   0, 1, 2   horizontal pitch density E, pitch spread F, long-gap regularity G
//   3         black percentage of the band
//   4, 5, 6   mean and deviation of the component box areas, percentage of
//             components strictly within one deviation of the mean
//   7         unused
//   8..14     copies of 0..6 (12 and 13 then as logarithms)
//   15..17    vertical E, F, G
//   18..20    horizontal gap spectrum M, N, O;  21..23 the vertical ones
//   24        components;  25 components after overlapping boxes merged
//   26..28    fill density: mean, deviation, percentage within (inclusive)
//   29        log of the smallest-to-largest box-area ratio
//   30..32    aspect w/h: mean, log of the deviation, percentage within (inclusive)
//   33..35    merged: log mean box area, log deviation, percentage within (strict)
//   36..38    merged fill density as 26..28
//   39        merged log smallest-to-largest ratio
//   40..42    merged aspect as 30..32
//   43, 44    first-stage probabilities p1, p2 of the classifier
//   45..48    second-stage class scores (kinds 100, 101, 103, 104)
// "log" is the natural logarithm of the value plus 0.01.
//
// Rectangles are inclusive. The image's rows are bytesPerRow * 8 pixels
// wide. The image is never changed.

#include <array>
#include <cstdint>

#include "engine/core/components.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/layout/measures/layout_results.h"

inline constexpr int kRegionFeatureCount = 49;

// Version of the measures. The region model files are trained on them: a
// change that alters any value must raise it, so the builder makes new files.
inline constexpr int kRegionFeatureCodeVersion = 1;
using RegionFeatures = std::array<double, kRegionFeatureCount>;

// Indexes that other steps read.
enum : int {
  kFeatureBlackPercent = 3,
  kFeatureSecondStageFirst = 8,  // first of the 35 second-stage inputs (8..42)
  kFeatureComponentCount = 24,
  kFeatureMergedCount = 25,
  kFeatureP1 = 43,
  kFeatureP2 = 44,
  kFeatureScoreFirst = 45,  // 45..48
};

// Result codes.
enum : int {
  kFeaturesOk = 1,
  kFeaturesNoMemory = dorvane::layout::kNoMemory,
};

// Texture features of the rows: 0, 1, 2, 3, 8, 9, 10, 18, 19, 20.
//
// The band is the rectangle shrunk by 5 % of its width and height on each
// side, divided by `reduction` (the factor by which `image` is reduced
// against the rectangle's coordinates; values below 1 count as 1) and cut to
// the image. An empty band gives 0 for 0..3 and 18..23.
// Returns kFeaturesOk, or kFeaturesNoMemory with these features untouched.
int computeRowRunFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                          std::int16_t reduction);

// Texture features of the columns: 15, 16, 17, 21, 22, 23. An empty band
// gives 0 for 8..11 and 15..23. Results as computeRowRunFeatures.
int computeColumnRunFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                             std::int16_t reduction);

// Box-area statistics of the components: 4, 5, 6 (0 for a null or empty
// list). Returns kFeaturesOk.
int computeComponentAreaStats(RegionFeatures& features, const Outline* list);

// Shape statistics: 12..14 and 24..42 before the logarithms. Merges the
// list's overlapping boxes in place (mergeOverlappedOutline with 0, 0,
// 1,000,000). Returns kFeaturesOk.
int computeComponentShapeStats(RegionFeatures& features, Outline* list);

// Features 0..6: the row texture, then the component areas.
// Returns kFeaturesOk or kFeaturesNoMemory.
int computeRegionBaseFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                              std::int16_t reduction, const Outline* list);

// Features 8..42 after computeRegionBaseFeatures: copies 0..6 to 8..14, adds
// the column texture and the shape statistics (merging `list`), then takes
// the logarithms of 12, 13, 29, 31, 33, 34, 39 and 41.
// Returns kFeaturesOk or kFeaturesNoMemory.
int computeExtendedRegionFeatures(RegionFeatures& features, const CPICT_INFO& image, const quvel::Rect& rect,
                                  std::int16_t reduction, Outline* list);
