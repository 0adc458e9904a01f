// Redrawing scaled contours: gap-free pixel chains, the common origin, the
// border pixels and the winding-number fill of their inside.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/components.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/spline_zoom.h"
#include "records/circular_list.h"

using dorvane::imageprep::kNoMemory;

namespace {

// Bytes other than these marks count as not yet classified. Only kBorder has to be in place before
// the fill.
constexpr std::uint8_t kBorder = 1;
constexpr std::uint8_t kOutside = 2;
constexpr std::uint8_t kInside = 3;

// The point after p in its closed chain (the sentinel skipped).
ContourPoint* successor(ContourPoint* p, ContourPoint* sentinel) {
  return p->next == sentinel ? sentinel->next : p->next;
}

// Parity decides, so even windings are skipped without changing the answer. A pixel within two
// nested contours gives 1 + 1 or 1 - 1, both even, and is outside whatever their directions.
bool oddWindingSum(Contour* contours, std::int32_t x, std::int32_t y) {
  int sum = 0;
  for (const Contour* c : dorvane::listNodes(contours)) {
    const int w = contourWinding(*c, x, y);
    if (w % 2 != 0) sum += w;
  }
  return sum % 2 != 0;
}

}  // namespace

// On a null return the chain is untouched. The old next point gets its back link before
// after->next is overwritten, since it is reached through that field.
ContourPoint* insertContourPointAfter(ContourPoint* after, std::int32_t x, std::int32_t y) {
  ContourPoint* p = allocContourPoint();
  if (p == nullptr) return nullptr;
  p->x = x;
  p->y = y;
  p->direction = 0;
  p->prev = after;
  p->next = after->next;
  after->next->prev = p;
  after->next = p;
  return p;
}

// Inserts the pixels strictly between p and q, stepping by one along the longer axis so that the
// other coordinate moves by at most one. From (0, 0) to (4, 2) the slope is 0.5 and the new points
// are (1, 1), (2, 1) and (3, 2). Points inserted before a failed allocation stay in the chain.
int joinContourPoints(ContourPoint* p, const ContourPoint* q) {
  const std::int32_t dx = q->x - p->x;
  const std::int32_t dy = q->y - p->y;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const std::int32_t longer = alongX ? dx : dy;
  const double slope = double(alongX ? dy : dx) / double(longer == 0 ? 1 : longer);
  const std::int32_t sign = longer < 0 ? -1 : 1;
  ContourPoint* last = p;
  for (std::int32_t k = 1; k < std::abs(longer); ++k) {
    const std::int32_t e = k * sign;
    const std::int32_t start = alongX ? p->y : p->x;
    // A shared row or column keeps the other coordinate as it is.
    const auto other = dx == 0 || dy == 0 ? start : std::int32_t(start + e * slope + 0.5);
    last = alongX ? insertContourPointAfter(last, p->x + e, other) : insertContourPointAfter(last, other, p->y + e);
    if (last == nullptr) return kNoMemory;
  }
  return 1;
}

int joinAllContourPoints(Contour* contours) {
  if (contours == nullptr) return 1;
  for (Contour* c : dorvane::listNodes(contours)) {
    ContourPoint* sentinel = c->points;
    if (sentinel == nullptr || sentinel->next == sentinel) continue;
    ContourPoint* first = sentinel->next;
    for (ContourPoint* p = first;;) {
      // q is taken before the insertion, so the walk goes from one original point to the next and
      // passes over the new ones.
      ContourPoint* q = successor(p, sentinel);
      if (q == p) break;
      if (joinContourPoints(p, q) != 1) return kNoMemory;
      if (q == first) break;
      p = q;
    }
    // Insertion maintains neither the count nor the directions, so both are rebuilt once the chain
    // is complete. A lone point is its own successor and gets direction 8.
    c->pointCount = 0;
    for (ContourPoint* p : dorvane::listNodes(sentinel)) {
      p->direction = contourStepDirection(*p, *successor(p, sentinel));
      ++c->pointCount;
    }
  }
  return 1;
}

std::uint8_t contourStepDirection(const ContourPoint& p, const ContourPoint& q) {
  static constexpr std::uint8_t kByStep[3][3] = {
      {3, 2, 1},  // dy = -1: north-west, north, north-east
      {4, 8, 0},  // dy = 0: west, (none), east
      {5, 6, 7},  // dy = +1: south-west, south, south-east
  };
  const std::int32_t dx = q.x - p.x;
  const std::int32_t dy = q.y - p.y;
  // Must precede the lookup, which has entries only for steps of -1 to 1.
  if (std::abs(dx) > 1 || std::abs(dy) > 1) return 8;
  return kByStep[dy + 1][dx + 1];
}

// One shift serves all contours, so holes keep their place within outlines. With x from -3 to 6,
// each x grows by 3 and the width is 10.
void normalizeContours(Contour* contours, std::int32_t* width, std::int32_t* height) {
  *width = *height = 0;
  if (contours == nullptr) return;
  std::int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
  for (const Contour* c : dorvane::listNodes(contours)) {
    for (const ContourPoint* p : dorvane::listNodes(static_cast<const ContourPoint*>(c->points))) {
      x1 = std::min(x1, p->x);
      y1 = std::min(y1, p->y);
      x2 = std::max(x2, p->x);
      y2 = std::max(y2, p->y);
    }
  }
  // No point was seen: the size stays 0 by 0.
  if (x1 > x2) return;
  for (Contour* c : dorvane::listNodes(contours)) {
    for (ContourPoint* p : dorvane::listNodes(c->points)) {
      p->x -= x1;
      p->y -= y1;
    }
  }
  *width = x2 - x1 + 1;
  *height = y2 - y1 + 1;
}

void drawContourPoints(Contour* contours, std::uint8_t* bytes, std::int32_t width, std::int32_t height) {
  if (contours == nullptr) return;
  for (const Contour* c : dorvane::listNodes(contours)) {
    for (const ContourPoint* p : dorvane::listNodes(static_cast<const ContourPoint*>(c->points))) {
      if (p->x >= 0 && p->x < width && p->y >= 0 && p->y < height) {
        bytes[std::size_t(p->y) * std::size_t(width) + std::size_t(p->x)] = kBorder;
      }
    }
  }
}

// Expects gap-free contours already drawn into `bytes`. Between such borders a pixel shares the
// class of its left or upper neighbour, so the costly winding test runs only where neither has
// one; a gap would let a class leak across.
void fillContours(Contour* contours, std::uint8_t* bytes, std::int32_t width, std::int32_t height) {
  auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
    return bytes[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  };
  auto classified = [](std::uint8_t v) { return v == kOutside || v == kInside; };
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      if (at(x, y) == kBorder) continue;
      if (x > 0 && classified(at(x - 1, y))) {
        at(x, y) = at(x - 1, y);
      } else if (y > 0 && classified(at(x, y - 1))) {
        at(x, y) = at(x, y - 1);
      } else {
        at(x, y) = contours != nullptr && oddWindingSum(contours, x, y) ? kInside : kOutside;
      }
    }
  }
  // Border pixels belong to the shape.
  for (std::int32_t i = 0; i < width * height; ++i) bytes[i] = (bytes[i] == kBorder || bytes[i] == kInside) ? 1 : 0;
}

// Counts the edges crossing row y to the right of the pixel. Each edge includes its upper end but
// not its lower, so a vertex on the row is not counted twice and horizontal edges add nothing. For
// pixel (2, 2), the square (0, 0), (4, 0), (4, 4), (0, 4) gives 1, and its reverse -1.
int contourWinding(const Contour& contour, std::int32_t x, std::int32_t y) {
  ContourPoint* sentinel = contour.points;
  if (sentinel == nullptr) return 0;
  int winding = 0;
  for (ContourPoint* p : dorvane::listNodes(sentinel)) {
    const ContourPoint* q = successor(p, sentinel);
    if (p->y <= y) {
      if (q->y > y && edgeSide(*p, *q, x, y) > 0) ++winding;  // downwards, pixel on its left
    } else if (q->y <= y && edgeSide(*p, *q, x, y) < 0) {
      --winding;  // upwards, pixel on its right
    }
  }
  return winding;
}

// Cross product, 0 on the edge's line; for the edge (4, 0) to (4, 4) and pixel (2, 2) it is 8. The
// products are taken in 64 bits.
std::int64_t edgeSide(const ContourPoint& p, const ContourPoint& q, std::int32_t x, std::int32_t y) {
  return std::int64_t(q.x - p.x) * (y - p.y) - std::int64_t(x - p.x) * (q.y - p.y);
}
