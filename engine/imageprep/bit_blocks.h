#pragma once
// Pixel counts and 8 x 8 block turns on 1-bit images.
//
// Images are 1-bit picture records: bit 7 of a byte is the leftmost pixel, a
// set bit is black, and a row is bytesPerRow * 8 pixels wide (the padding at
// the end of a row counts as pixels). Rectangles are inclusive.
//
// Rectangles are clipped before use: x1 and y1 below 0 become 0, x2 beyond
// the row becomes bytesPerRow * 8 - 1, y2 beyond the image becomes height - 1.
// Count arrays are indexed from the clipped rectangle's first column or row.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes of the operations below.
enum : int {
  kBitCountOk = 1,
  kBitCountNoMemory = dorvane::imageprep::kNoMemory,
  kBitCountNoBlack = -150,
};

// Turns one 8 x 8 pixel block a quarter turn counter-clockwise: the block's
// rightmost column becomes the top row. `source` and `destination` point at
// the first of eight bytes, one per row, `sourceStride` and
// `destinationStride` bytes apart. The two blocks must not overlap.
void turnBlockLeft(const std::uint8_t* source, std::uint8_t* destination, std::int32_t sourceStride,
                   std::int32_t destinationStride);

// The clockwise twin of turnBlockLeft: the block's leftmost column becomes
// the top row. Note the argument order (source, its stride, destination, its
// stride).
void turnBlockRight(const std::uint8_t* source, std::int32_t sourceStride, std::uint8_t* destination,
                    std::int32_t destinationStride);

// Adds the number of black pixels of every column x of the clipped
// rectangle (rows y1..y2) to counts[x - x1]. `counts` holds at least
// x2 - x1 + 1 entries of the clipped rectangle; callers pass zeroed arrays.
// Nothing is added for an empty clipped rectangle or an image without
// pixels. Returns kBitCountOk.
int countBlackByColumn(std::int32_t* counts, const CPICT_INFO* image, const quvel::Rect* rect);

// The row twin: adds the black pixels of every row y (columns x1..x2) to
// counts[y - y1]. Returns kBitCountOk.
int countBlackByRow(std::int32_t* counts, const CPICT_INFO* image, const quvel::Rect* rect);

// Moves rect->x1 and rect->x2 to the first and last columns of the clipped
// rectangle that hold a black pixel. When none does (or the clipped
// rectangle is empty) the rectangle keeps the values the caller passed.
// Returns kBitCountOk, or kBitCountNoMemory when the count array cannot be
// allocated.
QUVEL_C_EXPORT int hgetOuterRect(quvel::Rect* rect, const CPICT_INFO* image);

// Moves rect->y1 and rect->y2 to the first and last rows of the clipped
// rectangle that hold a black pixel. Returns kBitCountOk; kBitCountNoBlack
// when no row does (the rectangle is left unchanged); kBitCountOk with the
// rectangle unchanged when the clipped rectangle is empty; kBitCountNoMemory
// when the count array cannot be allocated.
QUVEL_C_EXPORT int vgetOuterRect(quvel::Rect* rect, const CPICT_INFO* image);
