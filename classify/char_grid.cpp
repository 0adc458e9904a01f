// The character grid of one box of a 1-bit page.
#include <algorithm>
#include <cstring>

#include "classify/char_grid_steps.h"

namespace quvel::wendrill {

std::int16_t makeCharGrid(const CPICT_INFO& page, int x1, int y1, int x2, int y2, CharGrid& grid) {
  std::memset(&grid, 0, sizeof grid);
  if (x2 < x1 || y2 < y1) return kCeBadBox;
  if (!page.pixels || page.bytesPerRow <= 0 || page.height <= 0) return kCeBadImage;
  // The caller's box is trusted no further than the pixels present.
  if (x1 < 0 || y1 < 0 || y2 >= page.height || std::int64_t(x2) >= std::int64_t(page.bytesPerRow) * 8) return kCeBadBox;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (std::max(w, h) > kMaxBoxSide) return shrinkIntoGrid(page, x1, y1, w, h, grid);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) grid.cell[1 + r][1 + c] = pagePixel(page, x1 + c, y1 + r) ? 1 : 0;
  return kCeOk;
}

}  // namespace quvel::wendrill
