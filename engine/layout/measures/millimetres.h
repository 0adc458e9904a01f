#pragma once
// Lengths in millimetres on a page of a given resolution, for the steps
// that size their tests in millimetres: N mm are N x dpi x 4 / 100 pixels,
// computed in floating point, then either rounded (0.5 added before the
// fraction is cut off) or cut off.

#include <cstdint>

inline double millimetresToPixels(double millimetres, std::int32_t dpi) { return millimetres * dpi * 4 / 100; }

inline std::int32_t roundedMillimetres(double millimetres, std::int32_t dpi) {
  return static_cast<std::int32_t>(millimetresToPixels(millimetres, dpi) + 0.5);
}

inline std::int32_t truncatedMillimetres(double millimetres, std::int32_t dpi) {
  return static_cast<std::int32_t>(millimetresToPixels(millimetres, dpi));
}

// Pixels per millimetre, u = dpi x 4 / 100 in floating point, and whole
// multiples of it cut off (trunc(k x u)).
inline double pixelsPerMillimetre(std::int32_t dpi) { return dpi * 4.0 / 100; }
inline std::int32_t truncatedUnits(double k, double u) { return static_cast<std::int32_t>(k * u); }
