#pragma once
// A read-only view of a 1-bit picture: bit 7 of each byte is the leftmost
// pixel, a set bit is black. Only the pixel pointer, the bytes per row and the
// height are used; the width is bytes per row x 8, as the recogniser hands its
// page record over without a width.

#include <cstddef>
#include <cstdint>

#include "platform/base/bit_pixels.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::brennick {

struct BitImageView {
  const std::uint8_t* pixels = nullptr;
  std::int32_t bytesPerRow = 0;
  std::int32_t height = 0;

  BitImageView(const std::uint8_t* p, std::int32_t bpr, std::int32_t h)
      : pixels(p), bytesPerRow(bpr > 0 ? bpr : 0), height(h > 0 ? h : 0) {}
  explicit BitImageView(const CPICT_INFO& image) : BitImageView(image.pixels, image.bytesPerRow, image.height) {}

  std::int32_t width() const { return bytesPerRow * 8; }
  const std::uint8_t* row(std::int32_t y) const { return pixels + static_cast<std::ptrdiff_t>(y) * bytesPerRow; }
  bool black(std::int32_t x, std::int32_t y) const { return quvel::bitPixel(row(y), x); }
  // The part of r inside the picture; false when nothing is left.
  bool clip(const Rect& r, Rect& out) const;
  // Black pixels of row y from x1 to x2 (inside the picture, x1 <= x2).
  std::int32_t countRow(std::int32_t y, std::int32_t x1, std::int32_t x2) const;
};

}  // namespace quvel::brennick
