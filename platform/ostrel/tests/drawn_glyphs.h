#pragma once
// A 1-bit page with simple glyphs drawn on it: two horizontal bars (top and
// bottom) and two vertical stems between them that touch neither, each with
// a thickness of its own, so a glyph can look like Mincho (thin bars, thick
// stems) or Gothic (both alike), light or heavy. Without crossings the
// measures are exact: bars `bar` thick, stems `stem` thick.

#include "platform/base/rect.h"
#include "platform/imageio/fixtures/bit_canvas.h"

namespace quvel::ostrel::test {

// Stroke thicknesses of a drawn glyph.
struct Strokes {
  int bar;
  int stem;
};
inline constexpr Strokes kMinchoRegular{2, 5};
inline constexpr Strokes kMinchoBold{4, 8};
inline constexpr Strokes kGothicRegular{5, 5};
inline constexpr Strokes kGothicBold{9, 9};

class DrawnPage : public imageio::testing::BitCanvas {
 public:
  DrawnPage(int width, int height) : BitCanvas(width, height, 300) {}

  // Draws a glyph in the square of side `size` at (x, y); returns its box.
  Rect glyph(int x, int y, int size, Strokes s) {
    const int last = size - 1;
    fill(Rect{x, y, x + last, y + s.bar - 1});
    fill(Rect{x, y + last - s.bar + 1, x + last, y + last});
    const int top = y + s.bar + 2;
    const int bottom = y + last - s.bar - 2;
    fill(Rect{x + size / 4, top, x + size / 4 + s.stem - 1, bottom});
    fill(Rect{x + 3 * size / 4 - s.stem, top, x + 3 * size / 4 - 1, bottom});
    return Rect{x, y, x + last, y + last};
  }

  // A copy of the page's record; its pixels stay the page's.
  CPICT_INFO picture() const { return record(); }
};

}  // namespace quvel::ostrel::test
