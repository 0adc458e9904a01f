#pragma once
// A 1-bit A4 page at 300 dpi drawn from simple glyph-like shapes whose
// connected components are known, for the page tests and the benchmarks.

#include <cstdint>

#include "engine/imageprep/bit_image.h"
#include "platform/imageio/imageio.h"

namespace pagetest {

inline constexpr std::int32_t kA4Width = 2480;   // 210 mm at 300 dpi
inline constexpr std::int32_t kA4Height = 3508;  // 297 mm at 300 dpi

// What drawTextPage drew.
struct PageContents {
  int components = 0;  // 8-connected components
  int smallDots = 0;   // components of width + height 10 (5 x 5 dots)
};

inline void fill(CPICT_INFO& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const quvel::Rect r{x1, y1, x2, y2};
  fillImageRect(&page, &r);
}

// Draws one glyph of kind 0..5 in the 30 x 36 cell at (x, y) and returns its
// number of components.
inline int drawGlyph(CPICT_INFO& page, int kind, std::int32_t x, std::int32_t y) {
  switch (kind) {
    case 0:  // a ring
      fill(page, x, y, x + 29, y + 3);
      fill(page, x, y + 32, x + 29, y + 35);
      fill(page, x, y, x + 3, y + 35);
      fill(page, x + 26, y, x + 29, y + 35);
      return 1;
    case 1:  // "i": a dot over a stem
      fill(page, x + 12, y, x + 17, y + 5);
      fill(page, x + 12, y + 10, x + 17, y + 35);
      return 2;
    case 2:  // "=": two bars
      fill(page, x, y + 10, x + 29, y + 14);
      fill(page, x, y + 23, x + 29, y + 27);
      return 2;
    case 3:  // "L"
      fill(page, x, y, x + 4, y + 35);
      fill(page, x, y + 31, x + 29, y + 35);
      return 1;
    case 4:  // a one-pixel diagonal: joined only through corners
      for (int k = 0; k < 30; ++k) fill(page, x + k, y + k, x + k, y + k);
      return 1;
    default:  // three 5 x 5 dots
      fill(page, x, y + 30, x + 4, y + 34);
      fill(page, x + 12, y + 30, x + 16, y + 34);
      fill(page, x + 24, y + 30, x + 28, y + 34);
      return 3;
  }
}

// Makes `page` (an empty record) a white A4 page at 300 dpi with a frame
// and 53 lines of 54 glyphs. Returns what it drew; components 0 when the
// picture could not be made.
inline PageContents drawTextPage(CPICT_INFO& page) {
  InitCPictInfo(&page);
  page.width = kA4Width;
  page.height = kA4Height;
  page.bitsPerPixel = 1;
  page.xResolution = page.yResolution = page.workResolution = 300;
  if (CreateNewImageToCPictInfo(&page) != kImgOk) return {};
  PageContents drawn;
  // A frame 4 pixels thick, clear of the text.
  fill(page, 100, 100, kA4Width - 101, 103);
  fill(page, 100, kA4Height - 104, kA4Width - 101, kA4Height - 101);
  fill(page, 100, 100, 103, kA4Height - 101);
  fill(page, kA4Width - 104, 100, kA4Width - 101, kA4Height - 101);
  drawn.components = 1;
  int kind = 0;
  for (std::int32_t y = 150; y + 36 < kA4Height - 150; y += 60) {
    for (std::int32_t x = 150; x + 30 < kA4Width - 150; x += 40) {
      drawn.components += drawGlyph(page, kind, x, y);
      if (kind == 5) drawn.smallDots += 3;
      kind = (kind + 1) % 6;
    }
  }
  return drawn;
}

}  // namespace pagetest
