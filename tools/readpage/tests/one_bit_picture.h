#pragma once
// A 1-bit picture for the page-measure tests: drawn pixel by pixel or in
// filled rectangles, rows padded to four bytes, top row first, bit 7 the
// leftmost pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage::fixtures {

class Bitmap {
 public:
  Bitmap(int width, int height, int dpi)
      : bytesPerRow_((width + 31) / 32 * 4), bits_(static_cast<std::size_t>(bytesPerRow_) * height, 0) {
    record_.pixels = bits_.data();
    record_.width = width;
    record_.bytesPerRow = bytesPerRow_;
    record_.height = height;
    record_.bitsPerPixel = 1;
    record_.xResolution = record_.yResolution = static_cast<std::int16_t>(dpi);
  }
  void set(int x, int y) { bits_[index(y, x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
  void fill(int x0, int y0, int width, int height) {
    for (int y = y0; y < y0 + height; ++y) {
      for (int x = x0; x < x0 + width; ++x) set(x, y);
    }
  }
  bool black(int x, int y) const { return (bits_[index(y, x / 8)] >> (7 - x % 8)) & 1; }
  std::uint8_t& byte(int y, int i) { return bits_[index(y, i)]; }
  CPICT_INFO& record() { return record_; }

 private:
  std::size_t index(int y, int i) const { return static_cast<std::size_t>(y) * bytesPerRow_ + i; }
  int bytesPerRow_;
  std::vector<std::uint8_t> bits_;
  CPICT_INFO record_;
};

}  // namespace quvel::readpage::fixtures
