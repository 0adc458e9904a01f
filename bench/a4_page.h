#pragma once
// A white A4 page at 300 dpi for the benchmarks that draw their own page:
// its size in pixels and the picture record made at that size.

#include <cstdint>

#include "platform/imageio/imageio.h"

namespace benchpage {

inline constexpr int kA4Width300 = 2480, kA4Height300 = 3508;

// Gives `page` (an initialised, empty record) the size of an A4 page at
// 300 dpi with `bits` (1, 8 or 24) per pixel and allocates its pixels, all
// zero. False when the pixels cannot be had.
inline bool createA4Page(CPICT_INFO& page, int bits) {
  page.width = kA4Width300;
  page.height = kA4Height300;
  page.bitsPerPixel = static_cast<std::int16_t>(bits);
  page.xResolution = page.yResolution = page.workResolution = 300;
  return CreateNewImageToCPictInfo(&page) == kImgOk;
}

}  // namespace benchpage
