// The gutter of a two-page spread (gutter_column.h).

#include "app/document/gutter_column.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/document/page_layout_file.h"

namespace quvel::app {
namespace {

constexpr std::int16_t kTextAreaKind = 100;

}  // namespace

int FindGutterColumn(const std::string& path) {
  std::vector<LayoutAreaRecord> areas;
  if (ReadLayoutAreaRecords(areas, path) <= 0) return 0;
  Rect all = areas.front().rect;
  for (const LayoutAreaRecord& area : areas) {
    all = Rect{std::min(all.x1, area.rect.x1), std::min(all.y1, area.rect.y1), std::max(all.x2, area.rect.x2),
               std::max(all.y2, area.rect.y2)};
  }
  const int width = all.x2 - all.x1;
  if (width <= 0) return 0;

  // Per x of the union: the heights (+ 1) of the text areas over it.
  std::vector<std::int64_t> coverage(static_cast<std::size_t>(width), 0);
  for (const LayoutAreaRecord& area : areas) {
    if (area.kind != kTextAreaKind) continue;
    for (int x = std::max(area.rect.x1, all.x1); x < std::min(area.rect.x2, all.x2); ++x)
      coverage[static_cast<std::size_t>(x - all.x1)] += area.rect.y2 - area.rect.y1 + 1;
  }
  // The longest uncovered run that a covered column ends; a covered first
  // column ends a run of length 0, so a page covered throughout has its
  // candidate at its left edge. A run that reaches the right edge does not
  // count.
  int run = 0;
  int longest = -1;
  int longestEnd = 0;
  for (int x = all.x1; x < all.x2; ++x) {
    if (coverage[static_cast<std::size_t>(x - all.x1)] < 1) {
      ++run;
      continue;
    }
    if (run > longest) {
      longest = run;
      longestEnd = x;
    }
    run = 0;
  }
  const int candidate = longest >= 0 ? longestEnd - all.x1 - longest / 2 : width / 2;
  return (width / 3 < candidate && candidate < 2 * width / 3) ? all.x1 + candidate : 0;
}

}  // namespace quvel::app
