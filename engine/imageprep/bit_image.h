#pragma once
// Operations on the engine's 1-bit pictures: copies, quarter and half
// turns, conversion to and from one byte per pixel, and the release of a
// page image slot. Row access and rectangles are in engine/core/bit_rows.h.
//
// A 1-bit picture holds rows of bytesPerRow bytes, top row first; bit 7 of a
// byte is the leftmost pixel and a set bit is black. Unless an operation says
// otherwise a row is bytesPerRow * 8 pixels wide: the padding bits at the end
// of a row are pixels too (they are white in a well-formed picture).
// Rectangles are inclusive (x1, y1, x2, y2).
//
// Operations that build a new picture into a destination record follow the
// image layer's rule: the destination is empty or owns its pixels, which are
// released when the new picture replaces them (only on success); source and
// destination may be the same record.

#include <cstddef>
#include <cstdint>

#include "engine/core/bit_rows.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes.
enum : int {
  kBitImageOk = 1,
  kBitImageNoMemory = dorvane::imageprep::kNoMemory,
  kBitImageBadArgument = -150,  // no picture, no pixels, wrong depth or an empty rectangle
};

// Number of records in a page image slot.
inline constexpr int kPageImageSlotSize = 5;

// --- Page image slots ----------------------------------------------------------

// Releases the pixels and colour tables of the five records of a page image
// slot (ClearCPictInfo on each). Null does nothing.
void clearPageImage(CPICT_INFO* slot);

// --- Pictures --------------------------------------------------------------------

// `bytes` zero bytes for a picture's pixels (ICALLOC); null when out of memory.
std::uint8_t* allocZeroed(std::size_t bytes);

// Makes `destination` a copy of `source`'s record with its own copy of the
// pixels. kBitImageOk, kBitImageNoMemory; kBitImageBadArgument when `source`
// is not a valid picture.
int copyPictImage(const CPICT_INFO* source, CPICT_INFO* destination);

// Turns a 1-bit picture a quarter turn counter-clockwise into `destination`:
// width = old height, bytesPerRow = ((old height + 31) / 8) rounded down to a
// multiple of 4, height = old bytesPerRow * 8, and pixel (x, y) goes to
// (y, new height - 1 - x). The whole padded row turns, so the old padding
// columns become the top rows. The other record fields are copied.
// kBitImageOk, kBitImageNoMemory, kBitImageBadArgument (not a 1-bit picture).
int rotateBitImageLeft(const CPICT_INFO* source, CPICT_INFO* destination);

// The clockwise quarter turn with the same geometry: pixel (x, y) goes to
// (new bytesPerRow * 8 - 1 - y, x), so the picture lies against the right
// end of the new rows. Results as rotateBitImageLeft.
int rotateBitImageRight(const CPICT_INFO* source, CPICT_INFO* destination);

// The half turn, same geometry: pixel (x, y) goes to
// (bytesPerRow * 8 - 1 - x, height - 1 - y). Results as rotateBitImageLeft.
int rotateBitImage180(const CPICT_INFO* source, CPICT_INFO* destination);

// Copies a rectangle of a 1-bit picture out as one byte per pixel: the
// destination is an 8-bit record (resolutions from the source) whose
// bytesPerRow is the rectangle's width with no padding; a byte is the
// pixel's bit (0x80 >> (x % 8)) for black and 0 for white. Reversed corners
// are swapped before the rectangle is cut to the picture.
// kBitImageOk, kBitImageNoMemory, kBitImageBadArgument (not a 1-bit picture,
// or nothing of the rectangle inside it).
int expandBitRectToBytes(const CPICT_INFO* source, const quvel::Rect* rect, CPICT_INFO* destination);

// Packs a byte-per-pixel record (bytesPerRow bytes a row, nonzero = black)
// into a 1-bit picture with bytesPerRow = source bytesPerRow / 8 + 1 rounded
// up to a multiple of 4, the same height and width = bytesPerRow * 8.
// kBitImageOk, kBitImageNoMemory, kBitImageBadArgument (no pixels).
int packBytesToBitImage(const CPICT_INFO* source, CPICT_INFO* destination);

// *out = the eight bits of `in` in mirrored order (bit 7 <-> bit 0).
void reverseByteBits(std::uint8_t* out, std::uint8_t in);
