#pragma once
// Pictures to and from packed bitmaps; shared by the DIB conversions and
// the BMP file format.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/dib.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::imageio {

// Builds a picture from a validated bitmap. `preset` gives the fields the
// bitmap has no value for (resolutions when the header has none).
// kImgOk, kImgTooLarge, kImgNoMemory.
short pictureFromDib(const DibLayout& layout, std::span<const std::uint8_t> headerAndPalette,
                     std::span<const std::uint8_t> bits, const CPICT_INFO& preset, CPICT_INFO& out);

// The information header and colour table of a bitmap holding the picture,
// rows top-down (negative height) or bottom-up. False when the picture's
// rows are not padded as bitmap rows are.
bool dibHeaderOf(const CPICT_INFO& picture, bool topDown, std::vector<std::uint8_t>& headerAndPalette);

}  // namespace quvel::imageio
