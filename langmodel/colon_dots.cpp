/*
 * Judges from a box's pixels whether its ink is two level dots, and from codes alone whether a
 * reading is a bracket or may hide a colon. The box test splits the ink into components and stops
 * at the first rule they fail: count, shape, size, level, then gap. The code lookups do not run
 * the box test themselves.
 */
#include "langmodel/colon_dots.h"

#include <algorithm>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kOpenParenthesis = 0x8169, kColon = 0x8146;  // （ ：
constexpr std::uint16_t kFirstBracket = 0x8169, kLastBracket = 0x817A;  // （ to 】
// Boxes smaller than this (pixels either way) are not judged.
constexpr int kSmallestBox = 3;

int widthOf(const BoxComponent& c) { return c.x2 - c.x1 + 1; }
int heightOf(const BoxComponent& c) { return c.y2 - c.y1 + 1; }
int longerOf(const BoxComponent& c) { return std::max(widthOf(c), heightOf(c)); }
int shorterOf(const BoxComponent& c) { return std::min(widthOf(c), heightOf(c)); }

bool isDot(const BoxComponent& c) {
  // A 5 by 7 component passes (7 against 5 * 1.6 = 8), a 5 by 9 one does not.
  return static_cast<float>(longerOf(c)) <= kDotAspect * static_cast<float>(shorterOf(c));
}

}  // namespace

bool boxHoldsTwoDotsSideBySide(const PageBits& page, const CellRect& rect) {
  // The bounds must hold before the page's runs are read; a reversed rectangle fails the size test
  // too.
  if (page.pixels == nullptr || rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= page.width || rect.y2 >= page.height ||
      rect.x2 - rect.x1 + 1 < kSmallestBox || rect.y2 - rect.y1 + 1 < kSmallestBox)
    return false;
  const BoxRuns box = boxRunsOf(page, rect);
  // Even a speck apart from the two dots makes a third component and fails the box.
  if (box.components.size() != 2) return false;
  BoxComponent left = box.components[0], right = box.components[1];
  // The gap below is measured from left to right, so the order must not depend on how the
  // components were listed.
  if (right.x1 < left.x1) std::swap(left, right);
  if (!isDot(left) || !isDot(right)) return false;
  const int larger = std::max(longerOf(left), longerOf(right)), smaller = std::min(longerOf(left), longerOf(right));
  if (static_cast<float>(larger) > kDotSizeRatio * static_cast<float>(smaller)) return false;
  // Negative when the dots share no row, which fails the test; rows 10-15 and 13-18 share 3 of 6
  // and just pass.
  const int overlap = std::min(left.y2, right.y2) - std::max(left.y1, right.y1) + 1;
  if (static_cast<float>(overlap) < kDotLevelShare * static_cast<float>(std::min(heightOf(left), heightOf(right))))
    return false;
  // Columns strictly between the dots: 3 for a left dot ending at 7 and a right one starting at
  // 11. Dots one above the other give a negative gap and fail.
  const int gap = right.x1 - left.x2 - 1;
  return gap >= 1 && static_cast<float>(gap) <= kDotGapWidths * static_cast<float>(std::min(widthOf(left), widthOf(right)));
}

bool isBracket(std::uint16_t code) { return code >= kFirstBracket && code <= kLastBracket; }

std::uint16_t colonBehindParenthesis(std::uint16_t engineCode, bool vertical) {
  return vertical && engineCode == kOpenParenthesis ? kColon : 0;
}

}  // namespace quvel::langmodel
