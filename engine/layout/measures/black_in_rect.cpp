/*
 * Measures how black a rectangle of a 1-bit image is, as a pixel count or as a percentage of the
 * area. Both entry points check their arguments and then share one helper, which narrows, scales
 * and clips the rectangle, adds up the black pixels row by row and hands back count and area
 * together. They differ in what a too small rectangle leaves behind: the count keeps the caller's
 * value, the ratio becomes 0.
 */
#include "engine/layout/measures/black_in_rect.h"

#include <algorithm>

#include "engine/imageprep/bit_blocks.h"
#include "engine/layout/measures/layout_results.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kNoMemory;
constexpr int kBadArgument = -150;

// The narrowed, scaled and clipped rectangle; false when it is too small.
bool imageRect(const CPICT_INFO& image, const quvel::Rect& rect, std::int32_t margin, std::int16_t scale,
               quvel::Rect& out) {
  // The margin is a share of x2 - x1, not of the inclusive width: x1 = 100, x2 = 300 and margin 10
  // cut mx = 20 from each side, and scale 2 then gives columns 60 to 140.
  const std::int32_t mx = (rect.x2 - rect.x1) * margin / 100;
  const std::int32_t my = (rect.y2 - rect.y1) * margin / 100;
  out.x1 = std::max((rect.x1 + mx) / scale, 0);
  out.x2 = std::min((rect.x2 - mx) / scale, image.bytesPerRow * 8 - 1);
  out.y1 = std::max((rect.y1 + my) / scale, 0);
  out.y2 = std::min((rect.y2 - my) / scale, image.height - 1);
  return out.x1 < out.x2 && out.y1 < out.y2;
}

// 1 with *count and *area set; 0 when the rectangle is too small.
int countIn(const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t margin, std::int16_t scale,
            std::int32_t& count, std::int64_t& area) {
  quvel::Rect r;
  if (image->pixels == nullptr || !imageRect(*image, rect, margin, scale, r)) return 0;
  quvel::alloc::AllocArray<std::int32_t> rows;
  if (!rows.allocate(static_cast<std::size_t>(r.y2 - r.y1 + 1))) return kNoMemory;
  countBlackByRow(rows.data(), image, &r);
  count = 0;
  for (std::size_t y = 0; y < rows.size(); ++y) count += rows[y];
  // The cast widens the first factor, so the product is formed in 64 bits.
  area = static_cast<std::int64_t>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
  return 1;
}

bool badArguments(const void* out, const CPICT_INFO* image, std::int16_t scale) {
  return out == nullptr || image == nullptr || scale < 1;
}

}  // namespace

int countBlackInRect(std::int32_t* count, const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t margin,
                     std::int16_t scale) {
  if (badArguments(count, image, scale)) return kBadArgument;
  std::int32_t black = 0;
  std::int64_t area = 0;
  const int result = countIn(image, rect, margin, scale, black, area);
  if (result == 1) *count = black;
  // A too small rectangle also returns 1, so the result alone does not tell whether *count was
  // written.
  return result == kNoMemory ? kNoMemory : 1;
}

int blackRatioInRect(double* ratio, const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t margin,
                     std::int16_t scale) {
  if (badArguments(ratio, image, scale)) return kBadArgument;
  *ratio = 0;
  std::int32_t black = 0;
  std::int64_t area = 0;
  const int result = countIn(image, rect, margin, scale, black, area);
  if (result == 1) *ratio = black * 100.0 / static_cast<double>(area);
  return result == kNoMemory ? kNoMemory : 1;
}
