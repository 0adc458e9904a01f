#pragma once
// Stroke statistics of the ink inside one character box of a 1-bit page.
//
// Every black pixel lies on a horizontal run (along its row) and a vertical
// run (along its column), both cut at the box. The shorter of the two is the
// local stroke width. A vertical run whose every pixel lies on a horizontal
// run at least twice as long crosses a horizontal bar: its length is the
// bar's thickness there. A horizontal run whose every pixel lies on a
// vertical run at least twice as long crosses a vertical stem. Each crossing
// counts once, so the thick ends of a bar weigh no more than its thin middle;
// runs through crossings, dots and slanted strokes count for the width only.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::ostrel {

struct StrokeMeasure {
  std::int32_t ink = 0;          // black pixels in the box
  double width = 0;              // mean local stroke width over the ink, pixels
  double widthSpread = 0;        // standard deviation of the local width, pixels
  std::int32_t barRuns = 0;      // vertical runs across horizontal bars
  double barThickness = 0;       // their mean length, pixels
  std::int32_t stemRuns = 0;     // horizontal runs across vertical stems
  double stemThickness = 0;      // their mean length, pixels
};

// Measures the box (inclusive, page pixels; the part outside the picture is
// ignored). A picture that is not 1-bit, or has no pixels, measures empty.
QUVEL_EXPORT StrokeMeasure measureStrokes(const CPICT_INFO& image, const Rect& box);

}  // namespace quvel::ostrel
