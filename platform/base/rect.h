#pragma once
// Rectangles. Engine rectangles are inclusive (x1, y1, x2, y2). Some
// operations intersect them with the window-system rule, where the right and
// bottom edges are exclusive; intersectRect keeps that rule in one place.

#include <algorithm>
#include <cstdint>

namespace quvel {

struct Rect {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Window-system emptiness: no area when x1 >= x2 or y1 >= y2.
constexpr bool rectIsEmpty(const Rect& r) { return r.x1 >= r.x2 || r.y1 >= r.y2; }

// Intersection with right/bottom exclusive. Writes the overlap to `out` and
// returns true when it is not empty; otherwise writes an all-zero rectangle
// and returns false.
constexpr bool intersectRect(Rect& out, const Rect& a, const Rect& b) {
  Rect r{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
  if (rectIsEmpty(a) || rectIsEmpty(b) || rectIsEmpty(r)) {
    out = Rect{};
    return false;
  }
  out = r;
  return true;
}

}  // namespace quvel
