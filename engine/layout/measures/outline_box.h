#pragma once
// The box of a component (Outline): its size, its rectangle, and the tests
// between two boxes that the layout steps share. Boxes are inclusive.

#include <algorithm>
#include <cstdint>

#include "records/outline.h"
#include "platform/base/rect.h"

inline std::int32_t outlineWidth(const Outline& o) { return o.x2 - o.x1 + 1; }
inline std::int32_t outlineHeight(const Outline& o) { return o.y2 - o.y1 + 1; }
inline quvel::Rect outlineRect(const Outline& o) { return {o.x1, o.y1, o.x2, o.y2}; }

// No side of `inner` beyond the same side of `outer`.
inline bool outlineInside(const Outline& inner, const Outline& outer) {
  return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

// The boxes share a pixel (touching borders count).
inline bool outlinesOverlap(const Outline& a, const Outline& b) {
  return a.x2 >= b.x1 && a.x1 <= b.x2 && a.y2 >= b.y1 && a.y1 <= b.y2;
}

// `a` takes the smallest box holding both.
inline void uniteOutlineBox(Outline& a, const Outline& b) {
  a.x1 = std::min(a.x1, b.x1);
  a.y1 = std::min(a.y1, b.y1);
  a.x2 = std::max(a.x2, b.x2);
  a.y2 = std::max(a.y2, b.y2);
}
