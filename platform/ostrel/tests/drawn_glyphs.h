#pragma once
// A 1-bit page with simple glyphs drawn on it: two horizontal bars (top and
// bottom) and two vertical stems between them that touch neither, each with
// a thickness of its own, so a glyph can look like Mincho (thin bars, thick
// stems) or Gothic (both alike), light or heavy. Without crossings the
// measures are exact: bars `bar` thick, stems `stem` thick.

#include <cstdint>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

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

class DrawnPage {
 public:
  DrawnPage(int width, int height) : width_(width), height_(height), bytesPerRow_(((width + 31) / 32) * 4) {
    pixels_.assign(static_cast<std::size_t>(bytesPerRow_) * static_cast<std::size_t>(height), 0);
  }

  void fill(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) setBitPixel(&pixels_[static_cast<std::size_t>(y) * bytesPerRow_], x);
    }
  }

  // Draws a glyph in the square of side `size` at (x, y); returns its box.
  Rect glyph(int x, int y, int size, Strokes s) {
    const int last = size - 1;
    fill(x, y, x + last, y + s.bar - 1);
    fill(x, y + last - s.bar + 1, x + last, y + last);
    const int top = y + s.bar + 2;
    const int bottom = y + last - s.bar - 2;
    fill(x + size / 4, top, x + size / 4 + s.stem - 1, bottom);
    fill(x + 3 * size / 4 - s.stem, top, x + 3 * size / 4 - 1, bottom);
    return Rect{x, y, x + last, y + last};
  }

  CPICT_INFO picture() {
    CPICT_INFO p{};
    p.pixels = pixels_.data();
    p.width = width_;
    p.height = height_;
    p.bytesPerRow = bytesPerRow_;
    p.bitsPerPixel = 1;
    p.xResolution = p.yResolution = p.workResolution = 300;
    return p;
  }

 private:
  int width_;
  int height_;
  int bytesPerRow_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace quvel::ostrel::test
