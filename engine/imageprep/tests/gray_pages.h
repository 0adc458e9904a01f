#pragma once
// Grey test pages: "letters" (an L-shaped stroke pair in every cell of a
// grid) in one ink level on paper whose level may vary over the page.

#include <cstdint>
#include <functional>

#include "platform/imageio/tests/test_pictures.h"

namespace graytest {

// Whether (x, y) lies on a letter stroke: each cell of `cell` x `cell`
// pixels holds a 3-pixel vertical stroke and a 3-pixel horizontal stroke,
// with a margin of `cell` / 4 around them.
inline bool onLetter(int x, int y, int cell) {
  const int m = cell / 4;
  const int cx = x % cell;
  const int cy = y % cell;
  if (cx < m || cy < m || cx >= cell - m || cy >= cell - m) return false;
  return cx < m + 3 || cy < m + 3;
}

// A grey page of letters in `ink` on paper(x, y), with a small deterministic
// noise of +-noise levels on both.
inline void letterPage(CPICT_INFO& p, int w, int h, int cell, int ink, const std::function<int(int, int)>& paper,
                       int noise = 0, int dpi = 300) {
  imgtest::make(
      p, w, h, 8,
      [&](int x, int y) {
        int v = onLetter(x, y, cell) ? ink : paper(x, y);
        if (noise > 0) v += int(imgtest::noise(x, y, 5) % unsigned(2 * noise + 1)) - noise;
        return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
      },
      dpi);
}

// Pixels whose result differs from the expectation expected(x, y).
inline int wrongPixels(const CPICT_INFO& bits, const std::function<bool(int, int)>& expected) {
  int n = 0;
  for (int y = 0; y < bits.height; ++y) {
    for (int x = 0; x < bits.width; ++x) {
      if ((imgtest::pixel(bits, x, y) != 0) != expected(x, y)) ++n;
    }
  }
  return n;
}

// Whether every padding bit after the width of each row is white.
inline bool paddingIsWhite(const CPICT_INFO& bits) {
  for (int y = 0; y < bits.height; ++y) {
    for (int x = bits.width; x < bits.bytesPerRow * 8; ++x) {
      if (imgtest::pixel(bits, x, y) != 0) return false;
    }
  }
  return true;
}

}  // namespace graytest
