/*
 * Finds where two lines, extended without end, meet as a fraction t along line a, using integer
 * products and a clamped conversion to pixels.
 */
#include "engine/layout/rules/cross_point.h"

#include <cmath>
#include <limits>

namespace {

// `v` cut toward zero, held inside the 32-bit range.
std::int32_t truncatedToInt32(double v) {
  // Casting an out-of-range double to an integer is undefined, so both ends are tested before the
  // cast.
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (!(v > kLow)) return std::numeric_limits<std::int32_t>::min();  // also NaN
  if (v >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

CrossPoint crossPointOfLines(const LineEnds& a, const LineEnds& b) {
  // Products of page coordinates fit 32 bits; 64 keeps far-off input defined.
  const std::int64_t dAx = std::int64_t{a.x2} - a.x1;
  const std::int64_t dAy = std::int64_t{a.y2} - a.y1;
  const std::int64_t dBx = std::int64_t{b.x2} - b.x1;
  const std::int64_t dBy = std::int64_t{b.y2} - b.y1;
  // For a from (0, 10) to (100, 10) and b from (50, 0) to (50, 200), this is 10,000 over 20,000: t
  // = 0.5, point (50, 10).
  const std::int64_t numerator = (std::int64_t{b.x2} - a.x1) * dBy - (std::int64_t{b.y2} - a.y1) * dBx;
  const std::int64_t denominator = dAx * dBy - dAy * dBx;
  const double t = static_cast<double>(numerator) / (denominator != 0 ? static_cast<double>(denominator) : 1e-7);
  return {truncatedToInt32(t * static_cast<double>(dAx) + a.x1 + 0.5),
          truncatedToInt32(t * static_cast<double>(dAy) + a.y1 + 0.5)};
}
