#pragma once
// Text-like ink on an A4 page at 300 dpi (bench/a4_page.h): rows of
// word-sized blocks with gaps, for the benchmarks that draw their own page.

namespace benchpage {

inline bool textInkAt(int x, int y) {
  const int line = y / 50, within = y % 50;
  return line > 2 && line < 66 && within > 10 && within < 38 && x > 200 && x < 2280 && (x / 30) % 5 != 4 &&
         ((x * 7 + y * 3) % 11) < 7;
}

}  // namespace benchpage
