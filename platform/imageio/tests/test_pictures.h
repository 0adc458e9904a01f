#pragma once
// Small pictures for the image layer's tests: built from text art or
// functions, read back pixel by pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/imageio/imageio.h"

namespace imgtest {

// Owns a record for a test.
struct Pict {
  CPICT_INFO p;
  Pict() { InitCPictInfo(&p); }
  // A blank picture of the size and depth given.
  Pict(int width, int height, int bits) : Pict() {
    p.width = width;
    p.height = height;
    p.bitsPerPixel = static_cast<std::int16_t>(bits);
    EXPECT_EQ(CreateNewImageToCPictInfo(&p), kImgOk);
  }
  ~Pict() { ClearCPictInfo(&p); }
  Pict(const Pict&) = delete;
  Pict& operator=(const Pict&) = delete;
  CPICT_INFO* operator->() { return &p; }
  CPICT_INFO* get() { return &p; }
  const CPICT_INFO* get() const { return &p; }
  // The byte that holds pixel (x, y); its first component from 8 bits up.
  std::uint8_t* at(int x, int y) { return p.pixels + std::ptrdiff_t(y) * p.bytesPerRow + x * p.bitsPerPixel / 8; }
};

// Pixel value: 1 = black for 1 bit, the index for 4 bits, the level for
// 8 bits, 0xRRGGBB for 24 bits.
inline std::uint32_t pixel(const CPICT_INFO& p, int x, int y) {
  const std::uint8_t* row = p.pixels + std::ptrdiff_t(y) * p.bytesPerRow;
  switch (p.bitsPerPixel) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4);
    case 8:
      return row[x];
    default:
      return (std::uint32_t(row[3 * x + 2]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
  }
}

inline void setPixel(CPICT_INFO& p, int x, int y, std::uint32_t v) {
  std::uint8_t* row = p.pixels + std::ptrdiff_t(y) * p.bytesPerRow;
  switch (p.bitsPerPixel) {
    case 1:
      if (v) {
        row[x / 8] |= 0x80 >> (x % 8);
      } else {
        row[x / 8] &= ~(0x80 >> (x % 8));
      }
      break;
    case 4:
      row[x / 2] = (x & 1) ? (row[x / 2] & 0xF0) | (v & 15) : (row[x / 2] & 0x0F) | ((v & 15) << 4);
      break;
    case 8:
      row[x] = static_cast<std::uint8_t>(v);
      break;
    default:
      row[3 * x] = v & 0xFF;
      row[3 * x + 1] = (v >> 8) & 0xFF;
      row[3 * x + 2] = (v >> 16) & 0xFF;
  }
}

// Makes a picture of the given geometry with pixels from f(x, y).
inline void make(CPICT_INFO& p, int w, int h, int bits, const std::function<std::uint32_t(int, int)>& f,
                 int dpi = 300) {
  ClearCPictInfo(&p);
  p.width = w;
  p.height = h;
  p.bitsPerPixel = static_cast<std::int16_t>(bits);
  p.xResolution = p.yResolution = p.workResolution = static_cast<std::int16_t>(dpi);
  if (bits == 4) p.colorCount = 16;
  ASSERT_EQ(CreateNewImageToCPictInfo(&p), kImgOk);
  if (bits == 4) {
    for (int i = 0; i < 16; ++i) {
      p.colorTable[i] = PictColor{std::uint16_t(i * 17), std::uint16_t(255 - i * 17), std::uint16_t(i * 8)};
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) setPixel(p, x, y, f(x, y));
  }
}

// A 1-bit picture from rows of '#' (black) and '.' (white).
inline void fromArt(CPICT_INFO& p, const std::vector<std::string>& rows) {
  make(p, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1,
       [&](int x, int y) { return rows[y][x] == '#' ? 1u : 0u; });
}

inline std::vector<std::string> toArt(const CPICT_INFO& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.height; ++y) {
    std::string r;
    for (int x = 0; x < p.width; ++x) r += pixel(p, x, y) ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

// A deterministic pseudo-random pattern value for (x, y).
inline std::uint32_t noise(int x, int y, std::uint32_t seed = 1) {
  std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Pixels equal over the whole picture (padding excluded).
inline bool samePixels(const CPICT_INFO& a, const CPICT_INFO& b) {
  if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel) return false;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (pixel(a, x, y) != pixel(b, x, y)) return false;
    }
  }
  return true;
}

}  // namespace imgtest
