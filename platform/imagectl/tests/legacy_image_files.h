#pragma once
// Small image files in the old formats the imaging control reads, written
// byte by byte from the formats' layouts. Every file shows the same
// picture: the top-left quarter black, the rest white (legacyPixelBlack),
// so a reader that turns or mirrors it is caught.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quvel::imagectl::test {

using Bytes = std::vector<std::uint8_t>;

inline bool legacyPixelBlack(int x, int y, int width, int height) { return x < width / 2 && y < height / 2; }

inline void putLe16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  putLe16(b, at, v & 0xFFFF);
  putLe16(b, at + 2, v >> 16);
}
inline void appendLe16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 1-bit PCX, RLE encoded, with the all-zero header palette that many old
// scanner files carry (set bits are white). `claimedWidth` replaces the
// width in the header when not 0.
inline Bytes legacyPcx(int width, int height, int claimedWidth = 0) {
  Bytes b(128, 0);
  b[0] = 0x0A;  // maker
  b[1] = 5;     // version
  b[2] = 1;     // RLE
  b[3] = 1;     // bits per pixel and plane
  putLe16(b, 8, static_cast<unsigned>((claimedWidth != 0 ? claimedWidth : width) - 1));  // x max
  putLe16(b, 10, static_cast<unsigned>(height - 1));                                    // y max
  putLe16(b, 12, 200);
  putLe16(b, 14, 200);
  b[65] = 1;  // planes
  const int bytesPerLine = (width + 15) / 16 * 2;
  putLe16(b, 66, static_cast<unsigned>(bytesPerLine));
  putLe16(b, 68, 1);
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < bytesPerLine; ++i) {
      std::uint8_t v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = i * 8 + bit;
        if (x >= width || !legacyPixelBlack(x, y, width, height)) v |= static_cast<std::uint8_t>(0x80 >> bit);
      }
      b.push_back(0xC1);  // a run of one byte: every byte may look like a count
      b.push_back(v);
    }
  }
  return b;
}

// A GIF 87a of two colours (0 black, 1 white). The LZW codes stay 3 bits
// wide: a clear code before every pair of pixels keeps the table small.
inline Bytes legacyGif(int width, int height) {
  Bytes b = {'G', 'I', 'F', '8', '7', 'a'};
  appendLe16(b, static_cast<unsigned>(width));
  appendLe16(b, static_cast<unsigned>(height));
  b.insert(b.end(), {0x80, 0, 0});  // global table of 2 entries
  b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  b.push_back(0x2C);  // image descriptor
  appendLe16(b, 0);
  appendLe16(b, 0);
  appendLe16(b, static_cast<unsigned>(width));
  appendLe16(b, static_cast<unsigned>(height));
  b.push_back(0);
  b.push_back(2);  // minimum code size
  std::vector<int> codes;
  for (int i = 0; i < width * height; ++i) {
    if (i % 2 == 0) codes.push_back(4);  // clear
    codes.push_back(legacyPixelBlack(i % width, i / width, width, height) ? 0 : 1);
  }
  codes.push_back(5);  // end
  Bytes data;
  std::uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= std::uint32_t(c) << bits;
    bits += 3;
    while (bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  b.push_back(0);     // no more sub-blocks
  b.push_back(0x3B);  // trailer
  return b;
}

// An 8-bit BMP compressed with RLE8 (palette 0 black, 1 white), rows
// bottom-up, one run per colour change.
inline Bytes legacyBmpRle8(int width, int height) {
  Bytes pixels;
  for (int y = height - 1; y >= 0; --y) {
    int x = 0;
    while (x < width) {
      const bool black = legacyPixelBlack(x, y, width, height);
      int run = 0;
      while (x + run < width && run < 255 && legacyPixelBlack(x + run, y, width, height) == black) ++run;
      pixels.push_back(static_cast<std::uint8_t>(run));
      pixels.push_back(black ? 0 : 1);
      x += run;
    }
    pixels.insert(pixels.end(), {0, 0});  // end of line
  }
  pixels.insert(pixels.end(), {0, 1});  // end of bitmap
  const std::uint32_t offset = 14 + 40 + 2 * 4;
  Bytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  putLe32(b, 2, offset + static_cast<std::uint32_t>(pixels.size()));
  putLe32(b, 10, offset);
  putLe32(b, 14, 40);
  putLe32(b, 18, static_cast<std::uint32_t>(width));
  putLe32(b, 22, static_cast<std::uint32_t>(height));
  putLe16(b, 26, 1);
  putLe16(b, 28, 8);
  putLe32(b, 30, 1);  // BI_RLE8
  putLe32(b, 34, static_cast<std::uint32_t>(pixels.size()));
  putLe32(b, 46, 2);  // colours used
  const std::size_t table = 54;
  for (int i = 0; i < 3; ++i) b[table + 4 + static_cast<std::size_t>(i)] = 255;  // entry 1 white
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// An uncompressed 8-bit grey TGA, rows bottom-up.
inline Bytes legacyTga(int width, int height) {
  Bytes b(18, 0);
  b[2] = 3;  // grey
  putLe16(b, 12, static_cast<unsigned>(width));
  putLe16(b, 14, static_cast<unsigned>(height));
  b[16] = 8;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b.push_back(legacyPixelBlack(x, y, width, height) ? 0 : 255);
  }
  return b;
}

// A binary PBM (set bits are black).
inline Bytes legacyPbm(int width, int height) {
  const std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  Bytes b(head.begin(), head.end());
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < (width + 7) / 8; ++i) {
      std::uint8_t v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = i * 8 + bit;
        if (x < width && legacyPixelBlack(x, y, width, height)) v |= static_cast<std::uint8_t>(0x80 >> bit);
      }
      b.push_back(v);
    }
  }
  return b;
}

}  // namespace quvel::imagectl::test
