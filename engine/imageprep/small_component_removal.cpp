// Removal of specks.

#include "engine/imageprep/small_component_removal.h"

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"

namespace {

// No limit on the number of components in practice.
constexpr std::int32_t kComponentLimit = 1000000;

}  // namespace

std::int32_t speckSizePixels(std::int32_t dpi, std::int32_t size) {
  return std::int32_t(double(dpi) * double(size) * 4.0 / 100.0 / 100.0);
}

int eraseSmallComponents(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t size) {
  if (image == nullptr || image->pixels == nullptr) return kSpeckRemovalOk;
  const std::int32_t m = speckSizePixels(image->workResolution, size);
  quvel::Rect area = rect != nullptr ? *rect : quvel::Rect{1, 1, bitRowPixels(*image) - 2, image->height - 2};
  if (!clipRectToBitImage(*image, bitRowPixels(*image), area)) return kSpeckRemovalOk;
  // The extraction itself erases what is below m; the components of exactly
  // m go afterwards.
  Outline* list = nullptr;
  const int r = extractOutlineList(&list, image, area, 1, m, kComponentLimit, 0);
  if (r == kComponentNoMemory) return kSpeckRemovalNoMemory;
  if (list != nullptr) {
    for (const Outline* o = list->next; o != list; o = o->next) {
      if ((o->x2 - o->x1 + 1) + (o->y2 - o->y1 + 1) > m) continue;
      const quvel::Rect box{o->x1, o->y1, o->x2, o->y2};
      eraseImageRect(image, &box);
    }
  }
  freeOutlineList(&list);
  return kSpeckRemovalOk;
}
