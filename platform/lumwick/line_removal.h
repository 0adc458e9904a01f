#pragma once
// Removal of ruled lines from a rectangle of a 1-bit page, with the strokes
// of the characters they touch put back.
//
// The caller hands the lines as plain segments: this library knows nothing
// of the records its callers keep them in.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// One ruled line: the pixels at its two ends, inclusive. The line's
// thickness is measured on the page.
struct LumwickSegment {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
};

// The lines to remove: mostly horizontal ones and mostly vertical ones.
// Either array may be null with a count of 0.
struct LumwickRuledLines {
  const LumwickSegment* horizontal;
  std::int32_t horizontalCount;
  const LumwickSegment* vertical;
  std::int32_t verticalCount;
};

// The block of three shorts of DeleteLineRestoreTouchedCharacter.
enum : int {
  kLineRemovalMaxStrokeWidth = 0,   // widest stroke put back across a horizontal line; 0 or less: any
  kLineRemovalMaxStrokeHeight = 1,  // tallest stroke put back across a vertical line; 0 or less: any
  kLineRemovalEuropean = 2,         // 1: European text (strokes looked for a pixel further off the line)
  kLineRemovalParams = 3,
};

// Copies `rect` (inclusive, cut to both pictures) of the 1-bit `image` into
// the 1-bit `rcgImage` at the same place, then removes from it every line
// of `lines` that runs through the rectangle, horizontal lines first:
//  - along the line, at each position where its middle (interpolated
//    between its ends) is black, the black run across the line is
//    measured on each side of the middle (at most 64 pixels); the medians
//    of the two sides are the line's half-thicknesses;
//  - the band of that thickness around the middle is cleared at every
//    position inside the rectangle;
//  - where the pixels just beyond both edges of the band are black in the
//    working copy (a stroke runs on through the line), the band is put back
//    from `image`, unless such positions follow each other over more than
//    the stroke bound of params (a solid patch, not a character's stroke).
//    With the European flag a stroke counts when either of the two pixels
//    beyond each edge is black.
// A vertical line crossing a horizontal one clears the crossing again: its
// restoration looks at the copy after the horizontal lines are gone.
// Pixels outside the rectangle are not touched.
// Returns kLumwickOk (also when no line runs through the rectangle or the
// rectangle lies outside the pictures), kLumwickNoMemory, or
// kLumwickWrongPicture when a picture is missing, not 1-bit, or the two
// differ in bytes per row or height.
QUVEL_C_EXPORT int DeleteLineRestoreTouchedCharacter(const CPICT_INFO* image, const LumwickRuledLines* lines,
                                                     const quvel::Rect* rect, CPICT_INFO* rcgImage,
                                                     const std::int16_t* params);
