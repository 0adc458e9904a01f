#pragma once
// Pixel access to a 1-bit picture record for the box operations: bit 7 of
// each byte is the leftmost pixel, a set bit is black. The width is the
// record's own when set, else bytes per row x 8 (the page record that the
// engine hands over may leave it unset).

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/base/bit_pixels.h"
#include "platform/imageio/imageio.h"

namespace quvel::kestrun {

struct BitPicture {
  std::uint8_t* pixels = nullptr;
  std::int32_t bytesPerRow = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  explicit BitPicture(const CPICT_INFO& p)
      : pixels(p.pixels),
        bytesPerRow(p.bytesPerRow > 0 ? p.bytesPerRow : 0),
        width(p.width > 0 && p.width <= bytesPerRow * 8 ? p.width : bytesPerRow * 8),
        height(p.pixels && p.height > 0 ? p.height : 0) {}
  // The picture as wide as its rows, whatever its width field says (the
  // engine's page record as the recogniser reads it).
  static BitPicture fullRows(const CPICT_INFO& p) {
    BitPicture b(p);
    b.width = b.bytesPerRow * 8;
    return b;
  }

  bool empty() const { return pixels == nullptr || width == 0 || height == 0; }
  std::uint8_t* row(std::int32_t y) const { return pixels + static_cast<std::ptrdiff_t>(y) * bytesPerRow; }
  bool black(std::int32_t x, std::int32_t y) const { return quvel::bitPixel(row(y), x); }
  void set(std::int32_t x, std::int32_t y, bool on) const { quvel::putBitPixel(row(y), x, on); }
  // Whether the box x, y, w, h (w, h >= 1) lies inside the picture.
  bool holds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const {
    return x >= 0 && y >= 0 && w >= 1 && h >= 1 && x <= width - w && y <= height - h;
  }
  // Cuts the box x, y, w, h to the picture; false when nothing is left.
  bool clip(std::int32_t& x, std::int32_t& y, std::int32_t& w, std::int32_t& h) const {
    const std::int64_t x1 = x < 0 ? 0 : x;
    const std::int64_t y1 = y < 0 ? 0 : y;
    const std::int64_t x2 = std::min<std::int64_t>(std::int64_t(x) + w, width);
    const std::int64_t y2 = std::min<std::int64_t>(std::int64_t(y) + h, height);
    if (empty() || w < 1 || h < 1 || x2 <= x1 || y2 <= y1) return false;
    x = static_cast<std::int32_t>(x1);
    y = static_cast<std::int32_t>(y1);
    w = static_cast<std::int32_t>(x2 - x1);
    h = static_cast<std::int32_t>(y2 - y1);
    return true;
  }
};

// A record over the pixels of `image` that describes them as a 1-bit
// picture as wide as its rows, at 400 dpi (the engine's page record as the
// box operations take it). The pixels stay the image's.
inline CPICT_INFO fullRowBitPicture(const CPICT_INFO& image) {
  CPICT_INFO page = image;
  page.width = image.bytesPerRow > 0 ? image.bytesPerRow * 8 : 0;
  page.bitsPerPixel = 1;
  page.xResolution = page.yResolution = 400;
  return page;
}

// Owns a picture record (releases its pixels) until it is handed on.
struct ScopedPicture {
  CPICT_INFO record{};
  ScopedPicture() { InitCPictInfo(&record); }
  ~ScopedPicture() { ClearCPictInfo(&record); }
  ScopedPicture(const ScopedPicture&) = delete;
  ScopedPicture& operator=(const ScopedPicture&) = delete;
  bool empty() const { return record.pixels == nullptr; }
  // Hands the record over; this one is empty afterwards.
  CPICT_INFO release() {
    const CPICT_INFO r = record;
    InitCPictInfo(&record);
    return r;
  }
};

}  // namespace quvel::kestrun
