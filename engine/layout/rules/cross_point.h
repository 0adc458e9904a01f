#pragma once
// The crossing point of two straight lines, each given by two points: the
// corners of a cell where a row separator meets a column separator, the
// joint of a horizontal and a vertical ruled line.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// Two points of a straight line: (x1, y1) and (x2, y2).
struct LineEnds {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
};

struct CrossPoint {
  std::int32_t x;
  std::int32_t y;

  friend bool operator==(const CrossPoint&, const CrossPoint&) = default;
};

// The point where the straight line through a's two points meets the one
// through b's, as whole pixels (0.5 added, then cut toward zero):
//   t = ((b.x2 - a.x1) * dBy - (b.y2 - a.y1) * dBx) / (dAx * dBy - dAy * dBx)
//   point = a's first point + t * (dAx, dAy)
// where dA and dB run from each line's first point to its second. Parallel
// lines (denominator 0) divide by 1e-7 instead: the point lands far away,
// unless the lines coincide (numerator 0), when it is a's first point. A
// coordinate beyond the 32-bit range is held at the range's end, so callers
// that only test whether the point lies in a box can rely on a far point
// staying far.
CrossPoint crossPointOfLines(const LineEnds& a, const LineEnds& b);

// The crossing of a row separator with a column separator.
inline CrossPoint crossPointOfLines(const SeparatorItem& ySep, const SeparatorItem& xSep) {
  return crossPointOfLines(LineEnds{ySep.x1, ySep.y1, ySep.x2, ySep.y2}, LineEnds{xSep.x1, xSep.y1, xSep.x2, xSep.y2});
}
