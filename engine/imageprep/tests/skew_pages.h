#pragma once
// Small 1-bit pages whose text lines lean by a known angle, for the skew
// tests: rows of letter-sized blocks and rows of long bars.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/bit_rows.h"
#include "platform/imageio/tests/test_pictures.h"

namespace skewtest {

// Lines that descend to the right by `degrees` (y grows downwards).
struct Lean {
  double degrees;
  double drop(std::int32_t x) const { return x * std::tan(degrees * std::numbers::pi / 180.0); }
};

inline void blankPage(CPICT_INFO& page, int w, int h, int dpi = 300) {
  imgtest::make(page, w, h, 1, [](int, int) { return 0u; }, dpi);
}

inline void block(CPICT_INFO& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const quvel::Rect r{x1, y1, x2, y2};
  fillImageRect(&page, &r);
}

// Rows of 20 x 24 letters 8 pixels apart, rows 60 pixels apart, inside a
// margin; `spacing` is the letter pitch.
inline void drawLetterRows(CPICT_INFO& page, Lean lean, std::int32_t margin = 80, std::int32_t spacing = 28) {
  for (std::int32_t y = margin; y + 24 + lean.drop(page.width) < page.height - margin; y += 60) {
    for (std::int32_t x = margin; x + 20 < page.width - margin; x += spacing) {
      const auto top = y + static_cast<std::int32_t>(std::lround(lean.drop(x)));
      block(page, x, top, x + 19, top + 23);
    }
  }
}

// Rules 4 pixels thick across the page, 100 pixels apart, drawn column by
// column so that their edges follow the lean. Each rule rounds its edge
// with its own phase.
inline void drawRules(CPICT_INFO& page, Lean lean, std::int32_t margin = 80) {
  int row = 0;
  for (std::int32_t y = margin; y + 8 + lean.drop(page.width) < page.height - margin; y += 100, ++row) {
    const double phase = (row * 37 % 100) / 100.0;
    for (std::int32_t x = margin; x < page.width - margin; ++x) {
      const auto top = y + static_cast<std::int32_t>(std::floor(lean.drop(x) + phase));
      block(page, x, top, x, top + 3);
    }
  }
}

}  // namespace skewtest
