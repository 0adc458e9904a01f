#pragma once
// Enlargement of small character boxes (zoomRect) and the ink rectangle of a
// picture (rectangle) (zoom.cpp). Both are feature code: see
// feature_version.h.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Enlarges the inclusive rectangle (x1, y1)-(x2, y2) of a 1-bit picture
// into `zoomed`, a new 1-bit picture that the caller owns and releases with
// ClearCPictInfo. The box keeps its proportions: both sides are scaled by the
// smaller of scaleX and scaleY (the recogniser asks 48 / box width and
// 48 / box height, so the longer side becomes about 48 pixels and the fine
// feature still sees the box's aspect). The zoom level chooses the
// enlargement: 0 repeats pixels; 1 interpolates the ink bilinearly and 2
// bicubically, black where the interpolated grey level (0 black, 255 white)
// is below `threshold` (the recogniser passes 144, which keeps strokes a
// little bolder than half coverage would). Levels above 2 count as 2. Only
// the pixels, bytes per row and height of `source` are read (its width is
// bytes per row x 8); the rectangle is clipped to it. `zoomed` must be empty
// and stays empty on failure. Returns 1; -3 bad arguments, a rectangle
// outside the picture or a result too large; -110 out of memory.
QUVEL_C_EXPORT std::int16_t zoomRect(const CPICT_INFO* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, CPICT_INFO* zoomed, double scaleX, double scaleY,
                                     std::int16_t zoomLevel, std::int16_t threshold);
// The bounding rectangle of the black pixels of a 1-bit picture (within its
// width when set, else bytes per row x 8): top-left x, y and size. Returns 1;
// 0 when the picture holds no black pixel or an argument is null (the
// outputs are then 0).
QUVEL_C_EXPORT std::int16_t rectangle(const CPICT_INFO* image, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                      std::int32_t* height);
