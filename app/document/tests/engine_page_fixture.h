#pragma once
// A page handed to the layout engine through its exports and laid out from
// the caller's areas: the engine layout whose files a recognised page
// writes. The page is 1 bit per pixel, rows top first, padded to 4 bytes,
// a set bit black.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/frame/dorvane.h"
#include "platform/base/dib.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app::test {

struct EngineArea {
  Rect rect;
  AreaAttributes attributes;
};

// SetLayoutImage with the page, then GetLayout of `areas`: GetLayout's
// result (1 done), or SetLayoutImage's error.
inline int layOutEnginePage(const std::uint8_t* rows, int width, int height, int dpi,
                            const std::vector<EngineArea>& areas, AreaAttributes defaults) {
  BitmapInfoHeader header;
  header.width = width;
  header.height = -height;  // rows top first
  header.bitCount = 1;
  header.xPelsPerMeter = header.yPelsPerMeter = dpiToPelsPerMeter(dpi);
  const std::uint8_t palette[8] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};  // white, black
  const std::size_t stride = dibStride(static_cast<std::uint32_t>(width), 1);
  const std::vector<std::uint8_t> packed =
      packDib(header, palette, std::span<const std::uint8_t>(rows, stride * static_cast<std::size_t>(height)));
  UniqueGHandle dib(ghAlloc(packed.size()));
  if (dib == nullptr) return -111;
  std::memcpy(GLockGuard(dib.get()).data(), packed.data(), packed.size());
  const int setUp = SetLayoutImage(dib.get(), 1, 0, 0, 0, 0, 0, 0);
  if (setUp != 0) return setUp;
  Fld* list = nullptr;
  for (const EngineArea& area : areas) {
    AreaAttributes attributes = area.attributes;
    (void)setOneField(&list, area.rect.x1, area.rect.y1, area.rect.x2, area.rect.y2, &attributes, GetLayoutImage());
  }
  const int result = GetLayout(nullptr, &defaults, &list, "", -1, 0);
  freeFldList(&list);
  return result;
}

}  // namespace quvel::app::test
