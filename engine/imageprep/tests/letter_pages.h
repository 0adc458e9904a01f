#pragma once
// Pages of one letter shape for the paper-direction tests, and a recogniser
// answer that reads the shape only when it stands upright.

#include <cstdint>

#include "engine/core/bit_rows.h"
#include "records/records.h"
#include "platform/imageio/tests/test_pictures.h"

namespace lettertest {

// The letter of the test pages: a 24 x 24 corner with bars 4 pixels thick
// along two sides. Upright it has the top and the left bar.
enum Side { kTop = 1, kLeft = 2, kBottom = 4, kRight = 8 };
constexpr int kLetter = 24, kBar = 4;

inline void drawLetter(CPICT_INFO& page, int x, int y, int sides) {
  const auto fill = [&page](int x1, int y1, int x2, int y2) {
    const quvel::Rect r{x1, y1, x2, y2};
    fillImageRect(&page, &r);
  };
  const int e = kLetter - 1;
  if (sides & kTop) fill(x, y, x + e, y + kBar - 1);
  if (sides & kLeft) fill(x, y, x + kBar - 1, y + e);
  if (sides & kBottom) fill(x, y + e - kBar + 1, x + e, y + e);
  if (sides & kRight) fill(x + e - kBar + 1, y, x + e, y + e);
}

// A page of letters on a 40-pixel pitch, `count` of them (-1 = as many as
// fit), all with the given sides.
inline void letterPage(CPICT_INFO& page, int sides, int count = -1, int w = 800, int h = 600) {
  imgtest::make(page, w, h, 1, [](int, int) { return 0u; });
  int drawn = 0;
  for (int y = 40; y + kLetter < h - 40; y += 40) {
    for (int x = 40; x + kLetter < w - 40; x += 40) {
      if (drawn == count) return;
      drawLetter(page, x, y, sides);
      ++drawn;
    }
  }
}

inline bool barAlong(const CPICT_INFO& image, const Recg& box, Side side) {
  for (int y = box.y1; y <= box.y2; ++y) {
    for (int x = box.x1; x <= box.x2; ++x) {
      const bool on = (side == kTop && y < box.y1 + kBar) || (side == kBottom && y > box.y2 - kBar) ||
                      (side == kLeft && x < box.x1 + kBar) || (side == kRight && x > box.x2 - kBar);
      if (on && imgtest::pixel(image, x, y) == 0) return false;
    }
  }
  return true;
}

// The recogniser's answer for a box: distance 300 for the upright letter,
// 1500 for anything else. 1.
inline std::int16_t readCornerLetter(const CPICT_INFO* image, Recg* box) {
  const bool upright = barAlong(*image, *box, kTop) && barAlong(*image, *box, kLeft) &&
                       !barAlong(*image, *box, kBottom) && !barAlong(*image, *box, kRight);
  box->codes[0] = 0x82A0;
  box->distances[0] = upright ? 300 : 1500;
  return 1;
}

}  // namespace lettertest
