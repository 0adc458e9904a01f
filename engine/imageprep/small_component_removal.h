#pragma once
// Removal of specks: every component of a 1-bit page up to a size.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kSpeckRemovalOk = 1,
  kSpeckRemovalNoMemory = dorvane::imageprep::kNoMemory,
};

// Pixels of a component size given in 0.01 mm at a working resolution (dpi):
// trunc(dpi x size x 4 / 100 / 100); size 100 is about 1 mm.
std::int32_t speckSizePixels(std::int32_t dpi, std::int32_t size);

// Erases from the picture every component inside `rect` whose width plus
// height (inclusive box sizes) is at most speckSizePixels(working
// resolution, size), with whatever else lies inside its box. A null `rect`
// is the picture less a one-pixel frame.
// kSpeckRemovalOk, or kSpeckRemovalNoMemory when the extraction ran out of
// memory (the picture may then be partly cleaned).
int eraseSmallComponents(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t size);
