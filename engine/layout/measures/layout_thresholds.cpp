#include "engine/layout/measures/layout_thresholds.h"

#include <cmath>

#include "engine/layout/measures/recg_thresholds.h"


LayoutThresholds rawLayoutThresholds{};
LayoutThresholds scaledLayoutThresholds{};
VLayoutThresholds rawVLayoutThresholds{};
VLayoutThresholds activeVLayoutThresholds{};

namespace {

constexpr LayoutThresholds kLayoutThresholdDefaults{
    35,    // minOutlineSize
    80,    // charAspectPercent
    20,    // minCharWidth
    20,    // minCharHeight
    70,    // dotAlongPercent
    40,    // dotAcrossPercent
    50,    // hDotJoinPercent
    120,   // hDotScanPercent
    100,   // hDotLineMinLength
    50,    // vDotJoinPercent
    120,   // vDotScanPercent
    100,   // vDotLineMinLength
    3,     // vSliverMargin
    3,     // hSliverMargin
    7,     // vSliverMaxWidth
    7,     // hSliverMaxHeight
    40,    // tinySize
    300,   // lineLikeLongPercent
    40,    // lineLikeThinPercent
    200,   // pictureMinHeight
    200,   // pictureMinWidth
    3000,  // maxAspectPercent
    95,    // pageSizePercent
    25,    // mergeMinSize
    70,    // mergeMaxSize
    120,   // hGapPitchPercent
    120,   // hGapMergePercent
    330,   // hGapLinePercent
    80,    // bandPitchPercent
    150,   // lineGapPercent
    20,    // bandOverlapPercent
    4,     // speckSize
    50,    // smallGapSize
    100,   // columnGapPercent
    300,   // columnSpanPercent
    60,    // lineSplitPercent
    155,   // lineHeightPercent
    200,   // captionGapPercent
    130,   // captionSpanPercent
};

constexpr VLayoutThresholds kVLayoutThresholdDefaults{
    40,   // vDotSize
    25,   // vPieceMinOverlap
    70,   // vPieceMaxSize
    80,   // vGapMinPercent
    120,  // vBandReachPercent
    370,  // vBandMinWidthPercent
    150,  // vBlockReachPercent
    60,   // vPitchPercent
    20,   // vCentreBandPercent
    4,    // vTinySize
    50,   // vAttachMinSize
    100,  // vTierBinPercent
    300,  // vTierPoolPercent
    60,   // vNarrowLinePercent
    155,  // vNormalLinePercent
    125,  // vFldGapYPercent
    200,  // vFldGapXPercent
};

// The length entries of each table; every entry not listed is copied.
using HEntry = std::int32_t LayoutThresholds::*;
constexpr HEntry kHTenths[] = {
    &LayoutThresholds::minCharWidth,      &LayoutThresholds::minCharHeight,
    &LayoutThresholds::hDotLineMinLength, &LayoutThresholds::vDotLineMinLength,
    &LayoutThresholds::vSliverMargin,     &LayoutThresholds::hSliverMargin,
    &LayoutThresholds::vSliverMaxWidth,   &LayoutThresholds::hSliverMaxHeight,
    &LayoutThresholds::pictureMinHeight,  &LayoutThresholds::pictureMinWidth,
    &LayoutThresholds::mergeMaxSize,      &LayoutThresholds::speckSize,
};
constexpr HEntry kHHundredths[] = {
    &LayoutThresholds::minOutlineSize,
    &LayoutThresholds::tinySize,
    &LayoutThresholds::mergeMinSize,
    &LayoutThresholds::smallGapSize,
};

using VEntry = std::int32_t VLayoutThresholds::*;
constexpr VEntry kVTenths[] = {
    &VLayoutThresholds::vPieceMaxSize,
    &VLayoutThresholds::vTinySize,
};
constexpr VEntry kVHundredths[] = {
    &VLayoutThresholds::vDotSize,
    &VLayoutThresholds::vPieceMinOverlap,
    &VLayoutThresholds::vAttachMinSize,
};

}  // namespace

void LayoutThresholdInit() { rawLayoutThresholds = kLayoutThresholdDefaults; }

void normalizeLayoutThreshold(std::int16_t dpi) {
  // Pixels per millimetre, kept fractional; the order of the operations
  // below fixes where the result truncates.
  const double u = dpi * 4.0 / 100.0;
  scaledLayoutThresholds = rawLayoutThresholds;
  for (HEntry entry : kHTenths) {
    scaledLayoutThresholds.*entry = static_cast<std::int32_t>(std::trunc(rawLayoutThresholds.*entry * (u / 10)));
  }
  for (HEntry entry : kHHundredths) {
    scaledLayoutThresholds.*entry =
        static_cast<std::int32_t>(std::trunc(rawLayoutThresholds.*entry * (u / 10) / 10));
  }
}

void VLayoutThresholdInit() { rawVLayoutThresholds = kVLayoutThresholdDefaults; }

void normalizeVLayoutThreshold(int /*flag*/, std::int16_t dpi) {
  // Pixels per tenth of a millimetre, in extended precision.
  const long double x = static_cast<long double>(dpi) * 4 / 100 / 10;
  activeVLayoutThresholds = rawVLayoutThresholds;
  for (VEntry entry : kVTenths) {
    activeVLayoutThresholds.*entry = static_cast<std::int32_t>(std::trunc(x * rawVLayoutThresholds.*entry));
  }
  for (VEntry entry : kVHundredths) {
    activeVLayoutThresholds.*entry = static_cast<std::int32_t>(std::trunc(x * rawVLayoutThresholds.*entry / 10));
  }
}

void prepareLayoutThresholds(std::int16_t dpi) {
  normalizeLayoutThreshold(dpi);
  normalizeVLayoutThreshold(1, dpi);
  applyHRecgThreshold();
  applyVRecgThreshold();
}
