#include "tools/readpage/light_print.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace quvel::readpage {

namespace {

// Rows are read a byte (eight pixels) at a time, with the bits of the
// neighbouring bytes carried in, so that a page costs a pass over its
// bytes rather than its pixels.

bool isWholeOneBit(const CPICT_INFO& p) {
  return p.bitsPerPixel == 1 && p.pixels != nullptr && p.width > 0 && p.height > 0 && p.bytesPerRow * 8 >= p.width;
}

std::uint8_t* rowOf(const CPICT_INFO& p, int y) {
  return p.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.bytesPerRow);
}

// The bytes of a row that hold pixels and the mask of the pixels of its
// last byte that lie inside the row's width.
struct RowBytes {
  int count = 0;
  std::uint8_t lastMask = 0xFF;
};

RowBytes rowBytesOf(const CPICT_INFO& p) {
  RowBytes b;
  b.count = (p.width + 7) / 8;
  if (p.width % 8 != 0) b.lastMask = static_cast<std::uint8_t>(0xFF << (8 - p.width % 8));
  return b;
}

// Byte `i` of a row (null: a white row outside the picture), pixels past
// the row's width cleared.
std::uint8_t byteAt(const std::uint8_t* row, int i, const RowBytes& b) {
  if (row == nullptr || i < 0 || i >= b.count) return 0;
  return i + 1 == b.count ? static_cast<std::uint8_t>(row[i] & b.lastMask) : row[i];
}

// For each pixel of byte `i`, whether its left (resp. right) neighbour is
// black.
std::uint8_t leftInk(const std::uint8_t* row, int i, const RowBytes& b) {
  return static_cast<std::uint8_t>((byteAt(row, i, b) >> 1) | ((byteAt(row, i - 1, b) & 1) << 7));
}

std::uint8_t rightInk(const std::uint8_t* row, int i, const RowBytes& b) {
  return static_cast<std::uint8_t>((byteAt(row, i, b) << 1) | (byteAt(row, i + 1, b) >> 7));
}

struct InkCounts {
  long ink = 0;
  long runs = 0;  // horizontal and vertical runs together
  long lone = 0;
};

void countRow(const CPICT_INFO& p, int y, const RowBytes& b, InkCounts& c) {
  const std::uint8_t* row = rowOf(p, y);
  const std::uint8_t* above = y > 0 ? rowOf(p, y - 1) : nullptr;
  const std::uint8_t* below = y + 1 < p.height ? rowOf(p, y + 1) : nullptr;
  for (int i = 0; i < b.count; ++i) {
    const std::uint8_t v = byteAt(row, i, b);
    if (v == 0) continue;
    const std::uint8_t up = byteAt(above, i, b);
    const std::uint8_t left = leftInk(row, i, b);
    c.ink += std::popcount(v);
    // A run starts at a black pixel whose left (or upper) neighbour is white.
    c.runs += std::popcount(static_cast<std::uint8_t>(v & ~left));
    c.runs += std::popcount(static_cast<std::uint8_t>(v & ~up));
    const std::uint8_t near = left | rightInk(row, i, b) | up | byteAt(below, i, b);
    c.lone += std::popcount(static_cast<std::uint8_t>(v & ~near));
  }
}

}  // namespace

StrokeMeasure measureStrokes(const CPICT_INFO& picture) {
  StrokeMeasure m;
  if (!isWholeOneBit(picture)) return m;
  const RowBytes bytes = rowBytesOf(picture);
  InkCounts c;
  for (int y = 0; y < picture.height; ++y) countRow(picture, y, bytes, c);
  if (c.ink < kStrokeMinInk || c.runs == 0) return m;
  m.width = static_cast<double>(c.ink) / static_cast<double>(c.runs);
  m.loneShare = static_cast<double>(c.lone) / static_cast<double>(c.ink);
  return m;
}

bool isLightPrint(const StrokeMeasure& strokes, int dpi) {
  if (dpi <= 0 || strokes.width <= 0) return false;
  const double width = strokes.width * kStrokeWidthDpi / dpi;
  return width < kLightStrokeWidth && strokes.loneShare <= kLightMaxLoneShare;
}

bool thickenStrokes(CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return true;
  const std::size_t size = static_cast<std::size_t>(picture.bytesPerRow) * static_cast<std::size_t>(picture.height);
  std::vector<std::uint8_t> was;
  try {
    was.assign(picture.pixels, picture.pixels + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  CPICT_INFO original = picture;
  original.pixels = was.data();
  const RowBytes bytes = rowBytesOf(picture);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = rowOf(original, y);
    const std::uint8_t* above = y > 0 ? rowOf(original, y - 1) : nullptr;
    const std::uint8_t* below = y + 1 < picture.height ? rowOf(original, y + 1) : nullptr;
    std::uint8_t* out = rowOf(picture, y);
    for (int i = 0; i < bytes.count; ++i) {
      const std::uint8_t grown = byteAt(row, i, bytes) | leftInk(row, i, bytes) | rightInk(row, i, bytes) |
                                 byteAt(above, i, bytes) | byteAt(below, i, bytes);
      // The padding bits past the row's width stay as they were.
      const std::uint8_t keep = i + 1 == bytes.count ? static_cast<std::uint8_t>(~bytes.lastMask) : 0;
      out[i] = static_cast<std::uint8_t>((out[i] & keep) | (grown & ~keep));
    }
  }
  return true;
}

}  // namespace quvel::readpage
