#pragma once
// The colour in which a line or a letter is printed, measured on the page
// picture under the binary page's black pixels.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// The colour (red | green << 8 | blue << 16) of the pixels of `picture`
// inside `rect` (inclusive) that are black in the 1-bit `mask` (a page of
// the same geometry); 0 when the picture or the mask is missing, the
// picture has one bit per pixel, the rectangle is all zero or nothing can
// be measured.
std::uint32_t lineColorInRect(const quvel::Rect& rect, const CPICT_INFO* picture, const CPICT_INFO* mask);
