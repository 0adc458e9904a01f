#pragma once
// Thresholds of skew measurement: the seven defaults (tenths of a
// millimetre, one count) and the copy scaled to pixels before every
// measurement.

#include <cstdint>

#include "platform/base/export.h"

// The scaled copy, in pixels of the measured image.
struct SlopeThresholds {
  std::int32_t maxLetterSize;     // letters larger than this both ways are dropped
  std::int32_t minLetterSize;     // minimum component size when letters are extracted (at least 25)
  std::int32_t unused3;
  std::int32_t minContourExtent;  // contours whose box is smaller than this both ways are dropped
  std::int32_t minContourLength;  // contours of at most this length (points x step) are dropped
  std::int32_t unused6;
  std::int32_t unused7;
};

// Sets the seven defaults (90, 14, 1, 100, 200, 200, 30).
QUVEL_C_EXPORT void SlopeThresholdInit();

// Scales the defaults for a reduction n and a working resolution in dpi
// into the copy that the measurements read.
QUVEL_C_EXPORT void normalizeSlopeThreshold(std::int16_t reduction, std::int16_t dpi);

// The scaled copy in force (process-wide, rewritten by every measurement).
const SlopeThresholds& slopeThresholds();

// Lets a test set the scaled copy directly.
void setSlopeThresholdsForTest(const SlopeThresholds& values);
