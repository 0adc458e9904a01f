#pragma once
// Geometry of two blocks or lines that the noise decisions and the merge
// passes share: overlaps, the white gap between two boxes, the box between
// their facing edges, unions and areas. Boxes are inclusive.

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/outline_box.h"
#include "records/outline.h"
#include "platform/base/rect.h"

inline bool overlapsVertically(const Outline& a, const Outline& b) { return a.y2 >= b.y1 && a.y1 <= b.y2; }
inline bool overlapsHorizontally(const Outline& a, const Outline& b) { return a.x2 >= b.x1 && a.x1 <= b.x2; }

// The white pixels between the two boxes across x (or y); negative when
// they overlap there.
inline std::int32_t horizontalGap(const Outline& a, const Outline& b) {
  return std::max(a.x1, b.x1) - std::min(a.x2, b.x2) - 1;
}
inline std::int32_t verticalGap(const Outline& a, const Outline& b) {
  return std::max(a.y1, b.y1) - std::min(a.y2, b.y2) - 1;
}

// Height of the rows both boxes span (0 or less when they do not).
inline std::int32_t verticalOverlapOf(const Outline& a, const Outline& b) {
  return std::min(a.y2, b.y2) - std::max(a.y1, b.y1) + 1;
}

// The smallest rectangle holding both boxes.
inline quvel::Rect unionRect(const Outline& a, const Outline& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

inline std::int64_t rectWidth(const quvel::Rect& r) { return std::int64_t(r.x2) - r.x1 + 1; }
inline std::int64_t rectHeight(const quvel::Rect& r) { return std::int64_t(r.y2) - r.y1 + 1; }
inline std::int64_t rectArea(const quvel::Rect& r) { return rectWidth(r) * rectHeight(r); }
inline std::int64_t outlineArea(const Outline& o) { return rectArea(outlineRect(o)); }

// The columns between the facing edges of two boxes side by side (the
// shared columns when they overlap across x), over rows y1..y2. Never
// narrower than one pixel: boxes that touch give the column of the first
// box's edge.
inline quvel::Rect facingGapBox(const Outline& a, const Outline& b, std::int32_t y1, std::int32_t y2) {
  const std::int32_t x1 = std::min(a.x2, b.x2) + 1, x2 = std::max(a.x1, b.x1) - 1;
  if (x1 <= x2) return {x1, y1, x2, y2};
  const std::int32_t lo = std::max(a.x1, b.x1), hi = std::min(a.x2, b.x2);
  return lo <= hi ? quvel::Rect{lo, y1, hi, y2} : quvel::Rect{x2, y1, x1, y2};
}

// The facing-edge box over the rows both span (over the union's rows when
// they share none).
inline quvel::Rect commonHeightGapBox(const Outline& a, const Outline& b) {
  const std::int32_t y1 = std::max(a.y1, b.y1), y2 = std::min(a.y2, b.y2);
  if (y1 <= y2) return facingGapBox(a, b, y1, y2);
  return facingGapBox(a, b, std::min(a.y1, b.y1), std::max(a.y2, b.y2));
}

// The rows between two boxes one above the other over the columns both
// span (the shared rows when they overlap), never lower than one pixel.
inline quvel::Rect stackedGapBox(const Outline& a, const Outline& b) {
  const std::int32_t x1 = std::max(a.x1, b.x1), x2 = std::min(a.x2, b.x2);
  const std::int32_t y1 = std::min(a.y2, b.y2) + 1, y2 = std::max(a.y1, b.y1) - 1;
  if (y1 <= y2) return {x1, y1, x2, y2};
  const std::int32_t lo = std::max(a.y1, b.y1), hi = std::min(a.y2, b.y2);
  return lo <= hi ? quvel::Rect{x1, lo, x2, hi} : quvel::Rect{x1, y2, x2, y1};
}

// Whether a rectangle and a box share a pixel.
inline bool rectMeetsOutline(const quvel::Rect& r, const Outline& o) {
  return o.x2 >= r.x1 && o.x1 <= r.x2 && o.y2 >= r.y1 && o.y1 <= r.y2;
}
