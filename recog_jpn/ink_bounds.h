#pragma once
// The bounding box and pixel count of the ink inside a rectangle of a 1-bit
// page: inkBounds, for the rules that look for specks a box left out.

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// Writes the bounding box of the inked pixels of `region` (inclusive,
// clipped to the page by the profiles) to `out` and their number to
// `pixels`. False when the region holds no ink or is empty or larger than
// 4096 pixels either way (nothing written then).
bool inkBounds(const CPICT_INFO* image, const Rect& region, Rect& out, int& pixels);

}  // namespace quvel::kestrun
