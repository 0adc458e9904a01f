#pragma once
// Copies of pixels and pixel runs within and between rows of any depth.

#include <cstdint>
#include <cstring>

#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

// Copies 1-bit pixel sx of src to pixel dx of dst.
inline void copyBit(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx) {
  if (bitAt(src, sx)) {
    setBit(dst, dx);
  } else {
    clearBit(dst, dx);
  }
}

// Copies pixel sx of src to pixel dx of dst, both of depth `bits`.
inline void copyPixel(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx, int bits) {
  switch (bits) {
    case 1:
      copyBit(dst, dx, src, sx);
      break;
    case 4:
      setNibble(dst, dx, nibbleAt(src, sx));
      break;
    case 8:
      dst[dx] = src[sx];
      break;
    default:
      std::memcpy(dst + std::ptrdiff_t(dx) * 3, src + std::ptrdiff_t(sx) * 3, 3);
  }
}

// Copies n 1-bit pixels from src (starting at pixel sx) to dst (at dx).
inline void copyBits(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx, std::int32_t n) {
  while (n > 0 && (dx & 7) != 0) {
    copyBit(dst, dx, src, sx);
    ++dx, ++sx, --n;
  }
  std::uint8_t* d = dst + (dx >> 3);
  const std::uint8_t* s = src + (sx >> 3);
  const int shift = sx & 7;
  const std::int32_t whole = n >> 3;
  if (shift == 0) {
    std::memcpy(d, s, static_cast<std::size_t>(whole));
  } else {
    // Every byte read here holds pixels of the run, so s[i + 1] exists.
    for (std::int32_t i = 0; i < whole; ++i) {
      d[i] = static_cast<std::uint8_t>((s[i] << shift) | (s[i + 1] >> (8 - shift)));
    }
  }
  dx += whole * 8, sx += whole * 8, n -= whole * 8;
  for (; n > 0; ++dx, ++sx, --n) copyBit(dst, dx, src, sx);
}

// Copies n pixels of depth `bits` from src (at pixel sx) to dst (at dx).
inline void copyPixels(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx, std::int32_t n,
                       int bits) {
  switch (bits) {
    case 1:
      copyBits(dst, dx, src, sx, n);
      break;
    case 4:
      if ((dx & 1) == 0 && (sx & 1) == 0) {
        std::memcpy(dst + dx / 2, src + sx / 2, static_cast<std::size_t>(n / 2));
        if (n & 1) setNibble(dst, dx + n - 1, nibbleAt(src, sx + n - 1));
      } else {
        for (std::int32_t i = 0; i < n; ++i) setNibble(dst, dx + i, nibbleAt(src, sx + i));
      }
      break;
    default: {
      const int bpp = bits / 8;
      std::memcpy(dst + std::ptrdiff_t(dx) * bpp, src + std::ptrdiff_t(sx) * bpp, std::size_t(n) * bpp);
    }
  }
}

}  // namespace quvel::imageio
