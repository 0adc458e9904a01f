#pragma once
// Test pages of book text: lines of ring-shaped characters (24 x 30, 10
// apart) whose baselines follow y + bow(x), optionally turned by a skew.

#include <cmath>
#include <functional>

#include "engine/core/bit_rows.h"
#include "platform/imageio/tests/test_pictures.h"

namespace booktest {

inline void ring(CPICT_INFO& p, int x, int top) {
  const quvel::Rect parts[4] = {{x, top, x + 23, top + 3},
                                {x, top + 26, x + 23, top + 29},
                                {x, top, x + 3, top + 29},
                                {x + 20, top, x + 23, top + 29}};
  for (const quvel::Rect& r : parts) fillImageRect(&p, &r);
}

struct Lines {
  int x1 = 100, x2 = 1100;  // columns the characters fill
  int y1 = 100;             // top of the first line
  int count = 10;
  int pitch = 50;
  // Right end of line k (ragged pages end some lines early).
  std::function<int(int)> lineEnd = [](int) { return 1 << 30; };
  // Indent of line k; staggered lines leave no blank columns.
  std::function<int(int)> indent = [](int k) { return k * 13 % 34; };
  // Vertical offset of a character at column x (the bend of the page).
  std::function<double(double)> bow = [](double) { return 0.0; };
};

// A white 1-bit page with the lines drawn on it.
inline void textPage(CPICT_INFO& p, int w, int h, const Lines& l, int dpi = 300) {
  imgtest::make(p, w, h, 1, [](int, int) { return 0u; }, dpi);
  for (int k = 0; k < l.count; ++k) {
    const int end = std::min(l.x2, l.lineEnd(k));
    for (int x = l.x1 + l.indent(k); x + 24 <= end; x += 34) {
      const int top = l.y1 + k * l.pitch + static_cast<int>(std::lround(l.bow(x + 12.0)));
      if (top >= 0 && top + 30 < h) ring(p, x, top);
    }
  }
}

// The same lines as columns of vertical writing: `x1..x2` run down the
// page, `y1` is the left of the first column and columns follow to the
// right; the bow moves a character sideways.
inline void verticalPage(CPICT_INFO& p, int w, int h, const Lines& l, int dpi = 300) {
  imgtest::make(p, w, h, 1, [](int, int) { return 0u; }, dpi);
  for (int k = 0; k < l.count; ++k) {
    const int end = std::min(l.x2, l.lineEnd(k));
    for (int y = l.x1 + l.indent(k); y + 30 <= end; y += 34) {
      const int left = l.y1 + k * l.pitch + static_cast<int>(std::lround(l.bow(y + 15.0)));
      if (left >= 0 && left + 24 < w) ring(p, left, y);
    }
  }
}

}  // namespace booktest
