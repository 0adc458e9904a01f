#pragma once
// The rules by which a page read from an image file gets its resolution
// and its shape.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// A page of a multi-page file: its stored horizontal resolution when it is
// 1..600, else `defaultResolution`.
int multiPageResolution(int storedResolution, int defaultResolution);

// The page of a one-page file. With camera data (`exif`) a stored
// resolution of 200..600 is used, otherwise the resolution follows the
// pixel size in either orientation (below 1664 x 2349 → 200, below
// 2491 x 3518 → 300, below 3318 x 4688 → 400, else 600). Without camera
// data a stored resolution of 1..600 is used, else `defaultResolution`.
int onePageResolution(int storedResolution, bool exif, std::int32_t width, std::int32_t height,
                      int defaultResolution);

// A picture whose horizontal and vertical resolutions differ (a fax page)
// stretched along the axis of the lower one by higher / lower, 1-bit
// pictures kept 1-bit; both resolutions are then the higher one. 1 done or
// nothing to do (a resolution missing, or equal ones); 0 when the
// stretching fails (the picture is left as it was).
int stretchToSquarePixels(CPICT_INFO* picture);

}  // namespace quvel::app
