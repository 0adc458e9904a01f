// Size filters over run-group components, and the black pixel counts of a
// list of them.

#include "engine/imageprep/run_group_filters.h"

#include <algorithm>

#include "engine/core/bit_rows.h"

namespace {

// Extracts the run groups of the whole picture into *list and drops from
// the list every component outside the size window, erasing it from
// `eraseFrom` as well when that is not null.
int filterRunGroupsBySize(const CPICT_INFO* image, std::int32_t maxHeight, std::int32_t maxWidth,
                          std::int32_t minHeight, std::int32_t minWidth, RunGroup** list, CPICT_INFO* eraseFrom) {
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1 || list == nullptr) {
    return kRunFilterWrongKind;
  }
  const quvel::Rect whole{0, 0, bitRowPixels(*image) - 1, image->height - 1};
  const int r = extractRunGroupList(list, image, whole);
  if (r == kComponentNoMemory) return kRunFilterNoMemory;
  if (r != kComponentOk) return kRunFilterWrongKind;
  if (*list == nullptr) return kRunFilterOk;
  const std::int64_t maxArea = std::int64_t(maxHeight) * maxWidth;
  const std::int64_t minArea = std::int64_t(minHeight) * minWidth;
  for (RunGroup* g = (*list)->next; g != *list; g = g->next) {
    const std::int32_t w = g->x2 - g->x1 + 1;
    const std::int32_t h = g->y2 - g->y1 + 1;
    const std::int64_t area = std::int64_t(w) * h;
    const bool outside = area >= maxArea || w >= maxWidth || h >= maxHeight || area <= minArea || w <= minWidth ||
                         h <= minHeight;
    if (!outside) continue;
    if (eraseFrom != nullptr) eraseRunGroup(g, eraseFrom);
    g = freeRunGroupBp(g);
  }
  return kRunFilterOk;
}

}  // namespace

int eraseRunGroupsOutsideSize(CPICT_INFO* image, std::int32_t maxHeight, std::int32_t maxWidth,
                              std::int32_t minHeight, std::int32_t minWidth, RunGroup** list) {
  return filterRunGroupsBySize(image, maxHeight, maxWidth, minHeight, minWidth, list, image);
}

int listRunGroupsInsideSize(const CPICT_INFO* image, std::int32_t maxHeight, std::int32_t maxWidth,
                            std::int32_t minHeight, std::int32_t minWidth, RunGroup** list) {
  return filterRunGroupsBySize(image, maxHeight, maxWidth, minHeight, minWidth, list, nullptr);
}

void countRunGroupBlack(const RunGroup* list, std::int32_t width, std::int32_t height, std::int32_t* columns,
                        std::int32_t* rows) {
  if (list == nullptr || width <= 0 || height <= 0) return;
  // Each run adds one to every column it covers: +1 where it starts and -1
  // past its end, summed from the left once every run is in.
  for (const RunGroup* g = list->next; g != list; g = g->next) {
    for (const RowRun* r = g->runs; r != nullptr; r = r->next) {
      const std::int32_t first = std::max(r->first, 0), last = std::min(r->last, width - 1);
      if (r->row < 0 || r->row >= height || first > last) continue;
      rows[r->row] += last - first + 1;
      columns[first] += 1;
      if (last + 1 < width) columns[last + 1] -= 1;
    }
  }
  for (std::int32_t x = 1; x < width; ++x) columns[x] += columns[x - 1];
}
