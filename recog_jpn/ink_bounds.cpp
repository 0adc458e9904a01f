// Bounding box of the ink in a rectangle, from its column and row profiles.

#include "recog_jpn/ink_bounds.h"

#include <vector>

#include "platform/brennick/image_measures.h"

namespace quvel::kestrun {
namespace {

constexpr int kMaxSide = 4096;

// First and last index of a non-zero count; false when all are zero.
bool inkedSpan(const std::vector<std::int32_t>& counts, int& first, int& last) {
  first = last = -1;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    if (first < 0) first = static_cast<int>(i);
    last = static_cast<int>(i);
  }
  return first >= 0;
}

}  // namespace

bool inkBounds(const CPICT_INFO* image, const Rect& region, Rect& out, int& pixels) {
  const int w = region.x2 - region.x1 + 1, h = region.y2 - region.y1 + 1;
  if (image == nullptr || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
  std::vector<std::int32_t> columns(static_cast<std::size_t>(w)), rows(static_cast<std::size_t>(h));
  if (vprj(&region, columns.data(), image) != 1 || hprj(&region, rows.data(), image) != 1) return false;
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  if (!inkedSpan(columns, x1, x2) || !inkedSpan(rows, y1, y2)) return false;
  pixels = 0;
  for (std::int32_t c : columns) pixels += c;
  out = Rect{region.x1 + x1, region.y1 + y1, region.x1 + x2, region.y1 + y2};
  return true;
}

}  // namespace quvel::kestrun
