#pragma once
// Shape classes of character boxes (shapeCalc, shape_class.cpp): the kShape*
// bits of a box's 8-bit class mask. Feature code: see feature_version.h.

#include <cstdint>

#include "platform/base/export.h"

// The engine's text line (records/records.h).
struct TextLine;

// Shape classes of a box: bits of an 8-bit mask. shapeCalc gives the four
// low bits; templates and fine classes carry the union of the classes of
// their samples and may add the direction marks, which shapeCalc never sets.
enum : std::uint8_t {
  kShapeSquare = 0x01,          // full size, about as wide as tall
  kShapeWide = 0x02,            // full size, clearly wider than tall (ー 一 ～)
  kShapeTall = 0x04,            // full size, clearly taller than wide (｜ １ ！)
  kShapeSmall = 0x08,           // small against the line's standard size (、 。 ・ small kana)
  kShapeAll = 0x0F,
  kShapeVerticalOnly = 0x40,    // the template is a vertical-writing form
  kShapeHorizontalOnly = 0x80,  // the template is a horizontal-writing form
};
// The shape classes of a `width` x `height` box in `line`, measured against
// the line's standard character width and height. Near a class boundary
// both classes are set, so that a box is compared with the templates of
// either side. Without a line, or with a line that has no standard size,
// the box also counts as small. 0 for a box without width or height.
QUVEL_C_EXPORT std::uint8_t shapeCalc(const TextLine* line, std::int32_t width, std::int32_t height);
