/*
 * Draws simple synthetic shapes and hands them to the classifier's input types. Shapes are painted
 * by testing pixel coordinates against plain geometry, without antialiasing, so the same name and
 * size give the same bitmap. A finished bitmap is then either copied into a character grid or
 * drawn at a position on a page packed at one bit per pixel.
 */
#include "classify/tests/glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace quvel::wendrill::testing {

void Bitmap::fillRect(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) set(x, y);
}

void Bitmap::ring(double cx, double cy, double inner, double outer) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d >= inner && d <= outer) at(x, y) = 1;
    }
}

void Bitmap::line(double x1, double y1, double x2, double y2, double thickness) {
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // t is the nearest point's place along the segment. Clamping it gives round ends: for (0,0)
      // to (10,0), pixel (12,0) has t = 1.2, cut to 1, so its distance is 2 and a thickness of 4
      // still paints it. A segment of zero length becomes a dot.
      const double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0.0;
      if (std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= thickness / 2) at(x, y) = 1;
    }
}

void Bitmap::triangle(double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [](double px, double py, double qx, double qy, double x, double y) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double s1 = side(ax, ay, bx, by, x, y), s2 = side(bx, by, cx, cy, x, y), s3 = side(cx, cy, ax, ay, x, y);
      // Inside the triangle the three cross products share a sign. Accepting both signs allows
      // corners in either winding, and zero includes the edges.
      if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) at(x, y) = 1;
    }
}

Bitmap glyph(const std::string& name, int n) {
  Bitmap b(n, n);
  // s is the last pixel coordinate and t the stroke width, at least 2: n = 32 gives 31 and 4, n =
  // 8 gives 7 and 2.
  const double s = n - 1.0, t = std::max(2.0, n / 8.0);
  if (name == "block") {
    b.fillRect(n / 8, n / 8, n - 1 - n / 8, n - 1 - n / 8);
  } else if (name == "ring") {
    b.ring(s / 2, s / 2, s / 2 - t, s / 2);
  } else if (name == "cross") {
    b.line(s / 2, 0, s / 2, s, t);
    b.line(0, s / 2, s, s / 2, t);
  } else if (name == "saltire") {
    b.line(0, 0, s, s, t);
    b.line(s, 0, 0, s, t);
  } else if (name == "triangle") {
    b.triangle(s / 2, 0, 0, s, s, s);
  } else if (name == "tee") {
    b.line(0, t / 2, s, t / 2, t);
    b.line(s / 2, 0, s / 2, s, t);
  } else if (name == "frame") {
    b.fillRect(0, 0, n - 1, n - 1);
    // Clearing the inside of the filled square leaves a border int(t) pixels wide; for n = 32
    // pixels 4 to 27 are cleared.
    for (int y = int(t); y < n - int(t); ++y)
      for (int x = int(t); x < n - int(t); ++x) b.at(x, y) = 0;
  } else if (name == "ell") {
    b.line(t / 2, 0, t / 2, s, t);
    b.line(0, s - t / 2, s, s - t / 2, t);
  } else {
    throw std::invalid_argument("unknown glyph " + name);
  }
  return b;
}

const std::vector<std::string>& glyphNames() {
  static const std::vector<std::string> names{"block", "ring", "cross", "saltire", "triangle", "tee", "frame", "ell"};
  return names;
}

CharGrid gridOf(const Bitmap& b) {
  CharGrid g{};
  // The shift by one leaves row 0 and column 0 blank; the bitmap must fit the grid with that
  // margin.
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) g.cell[1 + y][1 + x] = b.at(x, y);
  return g;
}

Page::Page(int width, int height) {
  // Rows are padded to whole 32-bit words: width 32 takes 4 bytes, width 33 takes 8.
  const int bytesPerRow = (width + 31) / 32 * 4;
  pixels.assign(std::size_t(bytesPerRow) * height, 0);
  // pict borrows this buffer, so pixels must not be resized afterwards.
  pict.pixels = pixels.data();
  pict.width = width;
  pict.bytesPerRow = bytesPerRow;
  pict.height = height;
  pict.bitsPerPixel = 1;
  pict.xResolution = pict.yResolution = pict.workResolution = 300;
}

// The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1. Coordinates are not checked.
void Page::set(int x, int y) { pixels[std::size_t(y) * pict.bytesPerRow + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }

// Only ink is copied, so overlapping bitmaps merge and blank pixels erase nothing.
void Page::draw(const Bitmap& b, int left, int top) {
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.at(x, y)) set(left + x, top + y);
}

}  // namespace quvel::wendrill::testing
