#pragma once
// 1-bit test pages of vertical text columns: characters of 24 pixels, 26
// apart down a column, columns 48 apart; whole, or as thin print through a
// fax leaves them (upright pieces, the horizontals lost).

#include <functional>
#include <utility>

namespace columntest {

using Ink = std::function<bool(int, int)>;

inline constexpr int kEm = 24;
inline constexpr int kCharPitch = 26;
inline constexpr int kColumnPitch = 48;

// A whole character: a frame two pixels thick with a stem down its middle.
inline bool wholeGlyph(int cx, int cy, int) {
  return cx < 2 || cx >= kEm - 2 || cy < 2 || cy >= kEm - 2 || cx / 2 == kEm / 4;
}

// Character n of a column through a fax that lost its thin horizontals:
// two upright pieces two pixels wide, broken half way down and wavering
// by a pixel or two from row to row (no row repeats the one above, nor the
// one two rows above), whose places change from character to character as
// strokes do; every third character keeps its sides.
inline bool brokenGlyph(int cx, int cy, int n) {
  const int lean = cy % 3;
  const int a = n * 7 % (kEm - 4) + lean, b = (n * 7 + 11) % (kEm - 4) + lean;
  const bool sides = n % 3 == 0 && (cx < 2 || cx >= kEm - 2);
  const bool upright = sides || cx - a == 0 || cx - a == 1 || cx - b == 0 || cx - b == 1;
  return upright && cy >= 3 && cy < kEm - 3 && (cy < 9 || cy > 11);
}

using Glyph = bool (*)(int, int, int);

// Columns of characters from `left` to `right`, `top` to `bottom`.
inline Ink columnsOf(Glyph glyph, int left, int right, int top, int bottom) {
  return [=](int x, int y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const int cx = (x - left) % kColumnPitch, cy = (y - top) % kCharPitch;
    return cx < kEm && cy < kEm && glyph(cx, cy, (y - top) / kCharPitch + (x - left) / kColumnPitch);
  };
}

// `ink` sampled every second row, each row repeated: a page received at
// half the vertical resolution and stretched back.
inline Ink rowsDoubled(Ink ink) {
  return [ink = std::move(ink)](int x, int y) { return ink(x, y / 2 * 2); };
}

}  // namespace columntest
