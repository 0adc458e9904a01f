#pragma once
// Rows and rectangles of the engine's 1-bit pictures: pixel access, byte
// masks, clipping and ordering of rectangles, and clearing, filling and
// copying rectangles.
//
// A 1-bit picture holds rows of bytesPerRow bytes, top row first; bit 7 of a
// byte is the leftmost pixel and a set bit is black. Unless an operation says
// otherwise a row is bytesPerRow * 8 pixels wide: the padding bits at the end
// of a row are pixels too (they are white in a well-formed picture).
// Rectangles are inclusive (x1, y1, x2, y2).

#include <cstddef>
#include <cstdint>

#include "platform/base/bit_pixels.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// --- Row access ----------------------------------------------------------------

inline std::uint8_t* bitRow(const CPICT_INFO& image, std::int32_t y) {
  return image.pixels + static_cast<std::ptrdiff_t>(y) * image.bytesPerRow;
}

// Pixels in a row as the engine counts them: bytesPerRow * 8.
inline std::int32_t bitRowPixels(const CPICT_INFO& image) { return image.bytesPerRow * 8; }

inline bool bitIsSet(const std::uint8_t* row, std::int32_t x) { return quvel::bitPixel(row, x); }
inline void bitSet(std::uint8_t* row, std::int32_t x) { quvel::setBitPixel(row, x); }
inline void bitClear(std::uint8_t* row, std::int32_t x) { quvel::clearBitPixel(row, x); }

// Mask of the pixels from column x to the end of its byte, and from the start
// of its byte up to column x.
inline std::uint8_t bitMaskFrom(std::int32_t x) { return static_cast<std::uint8_t>(0xFF >> (x & 7)); }
inline std::uint8_t bitMaskTo(std::int32_t x) { return static_cast<std::uint8_t>(0xFF << (7 - (x & 7))); }

// Clips `rect` to columns 0..columns - 1 and rows 0..image.height - 1 without
// reordering it; false when nothing is left (also for an image without
// pixels).
bool clipRectToBitImage(const CPICT_INFO& image, std::int32_t columns, quvel::Rect& rect);

// Puts the corners of `rect` in order (x1 <= x2, y1 <= y2).
void orderRectCorners(quvel::Rect& rect);

// --- Rectangles ----------------------------------------------------------------

// Clears the rectangle to white. Reversed corners are swapped; the rectangle
// is cut to the picture (rows of bytesPerRow * 8 pixels) and nothing outside
// the picture is touched. Null arguments do nothing.
void eraseImageRect(CPICT_INFO* image, const quvel::Rect* rect);

// Sets the rectangle to black, clipped like eraseImageRect.
void fillImageRect(CPICT_INFO* image, const quvel::Rect* rect);

// Copies the rectangle's pixels from `source` into `destination`, two
// pictures of the same layout; destination pixels outside it stay. Reversed
// corners are swapped, then the rectangle is cut to the pictures' width
// fields and heights.
void copyImageRect(const CPICT_INFO* source, const quvel::Rect* rect, CPICT_INFO* destination);
