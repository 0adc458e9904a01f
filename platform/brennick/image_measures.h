#pragma once
// Ink measures of rectangles of 1-bit pictures (image_measures.cpp):
// existanceCheck, hasHole, verticalHalfWeight, vprj and hprj.
//
// Pictures are 1-bit (bit 7 leftmost, set = black). Only the pixel pointer,
// bytes per row and height of a picture are read: its width is bytes per
// row x 8. Rectangles are inclusive and clipped to the picture.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Ink percentage (0..100) of the w x h rectangle at (x, y); 0 when empty.
QUVEL_C_EXPORT double existanceCheck(const CPICT_INFO* image, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h);
// 1 when the ink inside the rectangle encloses white pixels, else 0.
QUVEL_C_EXPORT std::int16_t hasHole(const std::uint8_t* pixels, std::int32_t bytesPerRow, std::int32_t height,
                                    std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Ink of the upper and the lower half of the rectangle (the middle row of an
// odd height belongs to neither). Returns 1, 0 for bad arguments.
QUVEL_C_EXPORT std::int16_t verticalHalfWeight(const CPICT_INFO* image, const quvel::Rect* rect,
                                               std::int32_t weights[2]);
// Ink per column (vprj) or per row (hprj) of the rectangle into counts[x - x1]
// (counts[y - y1]); the caller's array has one cell per column (row). Returns
// 1, 0 for bad arguments.
QUVEL_C_EXPORT std::int16_t vprj(const quvel::Rect* rect, std::int32_t* counts, const CPICT_INFO* image);
QUVEL_C_EXPORT std::int16_t hprj(const quvel::Rect* rect, std::int32_t* counts, const CPICT_INFO* image);
