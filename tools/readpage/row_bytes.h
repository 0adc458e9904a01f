// The rows of a 1-bit page read a byte (eight pixels) at a time: the page
// measures of readpage pass over white bytes and mask the pixels that lie
// past a row's width.

#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

// A 1-bit picture with pixels whose rows hold its width.
inline bool isWholeOneBit(const CPICT_INFO& p) {
  return p.bitsPerPixel == 1 && p.pixels != nullptr && p.width > 0 && p.height > 0 && p.bytesPerRow * 8 >= p.width;
}

inline std::uint8_t* rowOf(const CPICT_INFO& p, int y) {
  return p.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.bytesPerRow);
}

// The bytes of a row that hold pixels, and the mask of the pixels of its
// last byte that lie inside the row's width.
struct RowBytes {
  int count = 0;
  std::uint8_t lastMask = 0xFF;
};

inline RowBytes rowBytesOf(const CPICT_INFO& p) {
  RowBytes b;
  b.count = (p.width + 7) / 8;
  if (p.width % 8 != 0) b.lastMask = static_cast<std::uint8_t>(0xFF << (8 - p.width % 8));
  return b;
}

// Byte `i` (inside the row) of a row, pixels past the row's width cleared.
inline std::uint8_t byteAt(const std::uint8_t* row, int i, const RowBytes& b) {
  return i + 1 == b.count ? static_cast<std::uint8_t>(row[i] & b.lastMask) : row[i];
}

}  // namespace quvel::readpage
