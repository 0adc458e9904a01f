#pragma once
// Degraded print: a run-length test that tells whether a character box
// needs repair, and the morphological filters that repair it.
//
// Every filter works on 1-bit picture records (see bit_picture.h) and
// writes a destination of the source's size.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// Repairs of a degraded box (classifyPrintQuality, repairBoxImage).
enum PrintRepair : std::int16_t {
  kRepairNone = 0,
  kRepairClose = 1,    // broken strokes: close the gaps
  kRepairCorners = 2,  // ragged strokes: fill inner corners, cut outer corners, fill notches
};

// Which repair the box x, y, width, height of a 1-bit picture (as wide as
// its rows) needs, from
// the short black runs and the short gaps between black runs along its rows
// and columns. kRepairNone for a box narrower or lower than 3 pixels or not
// inside the picture.
[[nodiscard]] std::int16_t classifyPrintQuality(const CPICT_INFO& image, std::int32_t x, std::int32_t y,
                                                std::int32_t width, std::int32_t height);

// Cuts the inclusive box (x1, y1)-(x2, y2) out of a 1-bit picture (as wide
// as its rows), puts it
// at (2, 2) of a white picture 4 pixels wider and higher and repairs it
// with `kind` (kRepairClose or kRepairCorners) into `out`, a new picture the
// caller owns and releases with ClearCPictInfo. `out` must be empty.
// Returns 0; -1 for another kind; -111 when an image cannot be made (out of
// memory, or a box outside the picture). `out` stays empty on failure.
[[nodiscard]] std::int16_t repairBoxImage(const CPICT_INFO& image, CPICT_INFO& out, std::int32_t x1, std::int32_t y1,
                                          std::int32_t x2, std::int32_t y2, std::int16_t kind);

// The filters below copy the first and the last row unchanged and compute
// every other pixel from its 3 x 3 neighbourhood in `source`, pixels left
// of the first or right of the last column counting as white. Each returns
// 1, or -1 (destination untouched) when the pictures are not 1-bit pictures
// of one size.
//
// A white pixel turns black when two full sides at a corner are black and
// its other three neighbours are white (an inner corner).
std::int16_t fillInnerCorners(const CPICT_INFO& source, CPICT_INFO& destination);
// A black pixel turns white when it is a corner of a 2 x 2 block that is
// otherwise isolated in its neighbourhood.
std::int16_t cutOuterCorners(const CPICT_INFO& source, CPICT_INFO& destination);
// A white pixel turns black when one side of its neighbourhood is black in
// full and the two neighbours flanking that side at right angles are black.
std::int16_t fillNotches(const CPICT_INFO& source, CPICT_INFO& destination);

// Closing limited to the inclusive rectangle (x1, y1)-(x2, y2): a 3 x 3
// dilation into a temporary picture, pixels outside the rectangle counting
// as white, then a 3 x 3 erosion into `destination`, pixels outside the
// rectangle counting as black. Destination pixels outside the rectangle are
// left as they are. Returns 1; -1 (destination untouched) when the source is
// not a 1-bit picture, the pictures differ in size, the rectangle is not
// inside them or the temporary picture cannot be made.
std::int16_t closeBoxImage(const CPICT_INFO& source, CPICT_INFO& destination, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2);
// The two halves of closeBoxImage, with the same rules and results.
std::int16_t dilateInRect(const CPICT_INFO& source, CPICT_INFO& destination, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2);
std::int16_t erodeInRect(const CPICT_INFO& source, CPICT_INFO& destination, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2);

}  // namespace quvel::kestrun
