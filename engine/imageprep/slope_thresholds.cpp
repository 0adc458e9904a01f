/*
 * Holds the skew thresholds as process-wide state. The scaling call turns the defaults into
 * pixels, and readers then get a reference to that one scaled copy, which is all zeros until the
 * first scaling.
 */
#include "engine/imageprep/slope_thresholds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int32_t kDefaults[7] = {90, 14, 1, 100, 200, 200, 30};

std::int32_t gDefaults[7] = {90, 14, 1, 100, 200, 200, 30};
SlopeThresholds gScaled{};

}  // namespace

void SlopeThresholdInit() { std::copy(std::begin(kDefaults), std::end(kDefaults), std::begin(gDefaults)); }

void normalizeSlopeThreshold(std::int16_t reduction, std::int16_t dpi) {
  const double n = reduction > 0 ? reduction : 1;
  // f turns tenths of a millimetre into pixels of an image reduced n times.
  const double f = dpi * 4.0 / 100.0 / n / 10.0;
  // The factor n cancels the reduction in f, so letter sizes ignore it while contour limits
  // shrink: 300 dpi with n = 2 gives 108 here, 60 for the contour extent, and 16 raised to 25.
  gScaled.maxLetterSize = static_cast<std::int32_t>(gDefaults[0] * f * n);
  gScaled.minLetterSize = std::max<std::int32_t>(static_cast<std::int32_t>(gDefaults[1] * f * n), 25);
  gScaled.unused3 = gDefaults[2];
  gScaled.minContourExtent = static_cast<std::int32_t>(gDefaults[3] * f);
  gScaled.minContourLength = static_cast<std::int32_t>(gDefaults[4] * f);
  gScaled.unused6 = static_cast<std::int32_t>(gDefaults[5] * f);
  gScaled.unused7 = static_cast<std::int32_t>(gDefaults[6] * f);
}

const SlopeThresholds& slopeThresholds() { return gScaled; }

void setSlopeThresholdsForTest(const SlopeThresholds& values) { gScaled = values; }
