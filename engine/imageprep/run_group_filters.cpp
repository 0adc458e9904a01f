// Size filters over run-group components.

#include "engine/imageprep/run_group_filters.h"

#include "engine/core/bit_rows.h"

int eraseRunGroupsOutsideSize(CPICT_INFO* image, std::int32_t maxHeight, std::int32_t maxWidth,
                              std::int32_t minHeight, std::int32_t minWidth, RunGroup** list) {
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
    eraseRunGroup(g, image);
    g = freeRunGroupBp(g);
  }
  return kRunFilterOk;
}
