#pragma once
// Simple shapes drawn into bitmaps: the glyph fixtures of the classifier's
// tests. No fonts are involved, so the pixels are the same everywhere.

#include <cstdint>
#include <string>
#include <vector>

#include "classify/char_features.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::wendrill::testing {

// A black-and-white bitmap, row-major, 1 = black.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> px;

  Bitmap(int w, int h) : width(w), height(h), px(std::size_t(w) * h, 0) {}
  std::uint8_t& at(int x, int y) { return px[std::size_t(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return px[std::size_t(y) * width + x]; }
  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) at(x, y) = 1;
  }
  void fillRect(int x1, int y1, int x2, int y2);
  // Annulus around (cx, cy) between radii inner and outer (pixel centres).
  void ring(double cx, double cy, double inner, double outer);
  // A stroke of the given thickness from (x1, y1) to (x2, y2).
  void line(double x1, double y1, double x2, double y2, double thickness);
  // Filled triangle.
  void triangle(double ax, double ay, double bx, double by, double cx, double cy);
};

// Named glyphs of a given size (pixels per side, at least 8).
Bitmap glyph(const std::string& name, int size);
// The names glyph() knows, each a clearly different shape.
const std::vector<std::string>& glyphNames();

// The bitmap in a cleared grid from row 1, column 1 (it must fit in 94 x 94).
CharGrid gridOf(const Bitmap& b);

// A 1-bit page holding the bitmap at (left, top); the record points into
// this object's pixel storage.
struct Page {
  std::vector<std::uint8_t> pixels;
  CPICT_INFO pict{};
  Page(int width, int height);
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  void draw(const Bitmap& b, int left, int top);
  void set(int x, int y);
};

}  // namespace quvel::wendrill::testing
