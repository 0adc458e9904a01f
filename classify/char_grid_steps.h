#pragma once
// Steps of makeCharGrid.

#include <cstddef>
#include <cstdint>

#include "platform/base/bit_pixels.h"
#include "classify/char_features.h"

namespace quvel::wendrill {

// Pixel (x, y) of a 1-bit page: bit 7 leftmost, set = black.
inline bool pagePixel(const CPICT_INFO& page, int x, int y) {
  return quvel::bitPixel(page.pixels + std::size_t(y) * page.bytesPerRow, x);
}

// Reduces the w x h box at (x1, y1) (longer side above 64) by 64 / longer
// side into the cleared grid. Returns 1 or the image library's failure.
std::int16_t shrinkIntoGrid(const CPICT_INFO& page, int x1, int y1, int w, int h, CharGrid& grid);

}  // namespace quvel::wendrill
