#pragma once
// Stages of extractCharFeatures, each in its own file. They share the
// working record; the box, moments, maps and chord step are set before the
// contour stages run.

#include <cstdint>

#include "classify/char_features.h"

namespace quvel::wendrill {

// Step vectors of the chain codes (y grows downwards).
inline constexpr int kStepDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kStepDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// Step code d of a stored chain code (d - 3) mod 8, and back.
inline int stepOfCode(std::uint8_t code) { return (code + 3) & 7; }
inline std::uint8_t codeOfStep(int d) { return static_cast<std::uint8_t>((d + 5) & 7); }

// Traces every contour of work.grid into work.points / work.contours.
// Returns 1, kCeTooManyContours or kCeTooManyPoints.
std::int16_t traceContours(CharFeatureWork& work);

// Orientation, curvature and curvature-share values (bytes 64..261 but 192
// and 193). Returns kCeNoLongContour when no contour is long.
std::int16_t contourFeatures(CharFeatureWork& work);

// Peripheral crossing values (bytes 262..573).
void peripheralFeatures(CharFeatureWork& work);

}  // namespace quvel::wendrill
