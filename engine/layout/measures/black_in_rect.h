#pragma once
// Black pixels in a rectangle of a 1-bit image, with a margin cut off each
// side and the rectangle scaled down to the image.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// The rectangle is narrowed by mx = (x2 - x1) x margin / 100 on the left
// and right and my = (y2 - y1) x margin / 100 at the top and bottom, then
// divided by `scale` (all truncating), and clipped: left and top at least
// 0, right at most bytes per row x 8 - 1, bottom at most height - 1. When
// nothing of at least two columns and two rows is left (or the image has no
// pixels), *count stays as it was. Otherwise *count = the black pixels of the clipped rectangle.
// Returns 1; kNoMemory when memory runs out; -150 for a null argument or a scale
// below 1.
int countBlackInRect(std::int32_t* count, const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t margin,
                     std::int16_t scale);

// The same count as a percentage of the clipped rectangle's area; 0 when
// nothing of at least two columns and two rows is left (a rectangle one
// pixel wide gives 0). Returns as countBlackInRect.
int blackRatioInRect(double* ratio, const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t margin,
                     std::int16_t scale);
