// The letter method of skew measurement: centres of letter-sized
// components, collected cell by cell.

#include <algorithm>

#include "engine/core/components.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/near_components.h"
#include "engine/imageprep/sample_outlines.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/imageprep/skew_points.h"
#include "engine/imageprep/slope_thresholds.h"
#include "records/outline_lists.h"

using dorvane::imageprep::kNoMemory;

namespace {

constexpr std::int32_t kLetterLimit = 100000;
constexpr std::int32_t kEdgeMargin = 16;     // pixels
constexpr double kMergeReach = 20;           // tenths
constexpr double kMergeOverlap = 3;          // tenths
constexpr double kCellInset = 6;             // tenths
constexpr std::size_t kEarlyStopLetters = 400;
constexpr std::size_t kMinLetters = 10;

// Both sides must exceed the limit. With maxSize 100 a box of 300 x 40, such as a merged word,
// stays and one of 300 x 120 goes.
void deleteLargeLetters(Outline* list, std::int32_t maxSize) {
  deleteOutlines(list, [maxSize](const Outline& o) { return boxWidth(o) > maxSize && boxHeight(o) > maxSize; });
}

// One direction of the letter grid: the number of cells across a length,
// each at least `minimum` long.
std::int32_t cellCount(std::int32_t length, std::int32_t wanted, std::int32_t minimum) {
  std::int32_t count = wanted;
  // The minimum is 0 when the resolution is 0, and the test keeps it from becoming a divisor. For
  // a length of 1500, 10 wanted cells and a minimum of 240, cells of 150 are too short, so the
  // count becomes 1500 / 240 = 6.
  if (minimum > 0 && length / count < minimum) count = length / minimum;
  if (length < minimum || count < 1) count = 1;
  return count;
}

int writingDirection(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t direction,
                     std::int16_t* horizontalOrVertical) {
  if (direction == 4) {
    const quvel::Rect whole{0, 0, image->bytesPerRow * 8 - 1, image->height - 1};
    std::int16_t decided = 0;
    // Only lack of memory stops the measurement; any decision other than 1 counts as horizontal.
    if (layout.textDirection(image, &whole, &decided) == kNoMemory) return -1;
    *horizontalOrVertical = decided == 1 ? 1 : 0;
    return 1;
  }
  *horizontalOrVertical = direction == 1 || direction == 3 ? 1 : 0;
  return 1;
}

}  // namespace

int slopeLetterRects(const LayoutMeasures& layout, Outline** list, CPICT_INFO* image, const quvel::Rect* rect,
                     std::int16_t step) {
  std::int16_t kind = 0;
  if (layout.areaKind(&kind, image, *rect) == kNoMemory) return kNoMemory;
  // Returns before extraction, so *list stays as the caller set it.
  if (kind == 101 || kind == 104) return 0;
  const SlopeThresholds& t = slopeThresholds();
  const int r = extractOutlineList(list, image, *rect, step, t.minLetterSize, kLetterLimit, 1);
  if (r == kComponentNoMemory) return kNoMemory;
  if (*list == nullptr || numberOfOutline(*list) == 0) return 0;
  const std::int32_t dpi = image->workResolution;
  // Large boxes go before the merge so that they cannot absorb the letters near them, and again
  // after it because merging can produce new ones.
  deleteLargeLetters(*list, t.maxLetterSize);
  mergeNearComponents(*list, skewTenths(kMergeReach, dpi), -skewTenths(kMergeOverlap, dpi));
  deleteLargeLetters(*list, t.maxLetterSize);
  const quvel::Rect e = *rect;
  // A component near the edge may be cut off by it, which would shift its centre. With e.x1 = 100
  // a box starting at 116 goes and one at 117 stays. This can empty the list, and the result is
  // still 1.
  deleteOutlines(*list, [&e](const Outline& o) {
    return o.x1 <= e.x1 + kEdgeMargin || o.x2 >= e.x2 - kEdgeMargin || o.y1 <= e.y1 + kEdgeMargin ||
           o.y2 >= e.y2 - kEdgeMargin;
  });
  return 1;
}

int letterSkew(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t step, double* angle,
               std::int16_t direction, std::int32_t thoroughness) {
  std::int16_t vertical = 0;
  if (writingDirection(layout, image, direction, &vertical) != 1) return -1;
  const std::int32_t dpi = image->workResolution;
  const std::int32_t width = image->bytesPerRow * 8, height = image->height;
  // Cells are longer along the writing direction: at least 40 mm by 20 mm, with the counts swapped
  // for vertical text.
  const std::int32_t columns = cellCount(width, vertical ? 10 : 5, skewMillimetres(vertical ? 20 : 40, dpi));
  const std::int32_t rows = cellCount(height, vertical ? 5 : 10, skewMillimetres(vertical ? 40 : 20, dpi));
  const std::int32_t cellW = width / columns, cellH = height / rows;
  const std::int32_t inset = skewTenths(kCellInset, dpi);
  // The inner loop follows the writing direction, so an early stop leaves whole strips of text
  // sampled rather than scattered cells.
  const std::int32_t outer = vertical ? columns : rows, inner = vertical ? rows : columns;
  OwnedOutlines letters;
  bool enough = false;
  for (std::int32_t i = 0; i < outer && !enough; ++i) {
    for (std::int32_t j = 0; j < inner && !enough; ++j) {
      const std::int32_t k = vertical ? i : j, m = vertical ? j : i;
      // With step 1, cellW 496 and inset 7, column k = 1 spans x from 503 to 985.
      const quvel::Rect cell{step * k * cellW + inset, step * m * cellH + inset, step * (k + 1) * cellW - inset,
                             step * (m + 1) * cellH - inset};
      // Declared inside the loop so that whatever addOutline leaves in it is freed before the next
      // cell, also on the early exits.
      OwnedOutlines found;
      const int r = slopeLetterRects(layout, &found.list, image, &cell, step);
      if (r == kNoMemory) return -1;
      if (r == 0) continue;
      if (addOutline(&found.list, &letters.list) != kComponentOk) return -1;
      // Tested after a whole cell has been added, so the total may go well past 400.
      enough = thoroughness == 0 && static_cast<std::size_t>(numberOfOutline(letters.list)) > kEarlyStopLetters;
    }
  }
  // Also ensures that letters.list exists before the loop below follows its links.
  if (static_cast<std::size_t>(numberOfOutline(letters.list)) < kMinLetters) return 0;
  SkewPointBuffer points;
  for (const Outline* o = letters.list->next; o != letters.list; o = o->next) {
    const std::int32_t cx = (o->x1 + o->x2) / 2, cy = (o->y1 + o->y2) / 2;
    // A quarter turn makes vertical lines level for the search: centres (100, 40) and (100, 90)
    // become (40, -100) and (90, -100), which share one y and measure as 0 degrees.
    if (!points.push(vertical ? SkewPoint{cy, -cx} : SkewPoint{cx, cy})) return -1;
  }
  const int r = searchLineAngle(points.data(), points.size(), angle);
  // measureSkew recognises failure only as -1, so kNoMemory is translated here.
  return r == kNoMemory ? -1 : (r == 1 ? 1 : 0);
}
