#pragma once
// Background colours of rectangles of a page picture (background_color.cpp):
// measured where a letter mask is white, and on request the rectangles'
// letters (the mask's black pixels) painted over with that colour.
//
// Rectangles take the columns x1 .. x2 - 1 and the rows y1 .. y2; every
// rectangle is cut to the picture and the mask before a pixel is read or
// written. Colour values: for a 24-bit picture its three stored bytes p2,
// p1, p0 in bits 16-23, 8-15, 0-7; for an 8-bit picture the byte value;
// 0xFFFFFF stands for white.

#include <cstdint>
#include <span>

#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace dorvane {

inline constexpr std::uint32_t kWhiteColor = 0xFFFFFF;

// The colour of one rectangle: the mean under the white pixels of
// `layoutImage`, or (ownMask) of a mask made from the picture itself. 0 when
// nothing could be measured.
std::uint32_t cellBkColor(const CPICT_INFO& picture, const quvel::Rect& rect, bool ownMask,
                          const CPICT_INFO& layoutImage);

// SetBackgroundColor's work: the colour of each rectangle into `colors`
// (empty: not wanted; otherwise one entry per rectangle) and, with `fill`,
// the picture's letters inside it painted over. 1-bit pictures give white
// and lose their black mask pixels; 8-bit pictures skip rectangles without
// width or height (colour 0); 24-bit pictures are measured and painted;
// other depths are left alone. The mask is `layoutImage`, or (ownMask) one
// made from the picture. 1.
int setBackgroundColors(CPICT_INFO& picture, std::span<const quvel::Rect> rects, bool fill, bool ownMask,
                        const CPICT_INFO& layoutImage, std::span<std::uint32_t> colors);

// GetBackGroundColor's work on a packed bitmap: the mean colour of each
// rectangle (widened by one pixel where it stays inside) under the white
// pixels of `layoutImage`, into a new block of count x 4 + 2 bytes. With
// `fill` the letters are painted over and *dib is replaced by a new bitmap
// of the painted picture; the caller's block is freed only once the new one
// exists (when it cannot be made *dib stays as it was). Null for a bitmap
// with a colour table, one that does not validate, or out of memory.
quvel::GHandle getBackGroundColors(quvel::GHandle* dib, std::span<const quvel::Rect> rects, bool fill,
                                   const CPICT_INFO& layoutImage);

// A packed bitmap (header, colour table, rows) holding the picture; null
// when it cannot be made.
quvel::GHandle makeDibFromPicture(const CPICT_INFO& picture);

// A picture from a packed bitmap block into `picture` (emptied first).
// False when the block does not hold a valid bitmap or memory runs out.
bool pictureFromDibBlock(quvel::GHandle dib, CPICT_INFO& picture);

}  // namespace dorvane
