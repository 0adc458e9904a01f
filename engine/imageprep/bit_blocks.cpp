#include "engine/imageprep/bit_blocks.h"

#include <algorithm>
#include <array>

#include "engine/imageprep/bit_image.h"
#include "platform/alloc/alloc.h"
#include "platform/base/bit_pixels.h"

namespace {

// The clipped rectangle of the counting operations; false when empty.
bool clipCountRect(const CPICT_INFO* image, const quvel::Rect* rect, quvel::Rect& clipped) {
  if (image == nullptr || rect == nullptr || image->pixels == nullptr) return false;
  clipped = *rect;
  return clipRectToBitImage(*image, bitRowPixels(*image), clipped);
}

// Calls visit(x, byte) for every nonzero byte of row `row` inside columns
// x1..x2, with the pixels outside the columns masked off; x is the column of
// the byte's bit 7.
template <class Visit>
void forEachBlackByte(const std::uint8_t* row, std::int32_t x1, std::int32_t x2, Visit visit) {
  const std::int32_t first = x1 >> 3;
  const std::int32_t last = x2 >> 3;
  for (std::int32_t b = first; b <= last; ++b) {
    std::uint8_t v = row[b];
    if (b == first) v &= bitMaskFrom(x1);
    if (b == last) v &= bitMaskTo(x2);
    if (v != 0) visit(b * 8, v);
  }
}

}  // namespace

void turnBlockLeft(const std::uint8_t* source, std::uint8_t* destination, std::int32_t sourceStride,
                   std::int32_t destinationStride) {
  quvel::storeBitBlock(quvel::turnBitBlockLeft(quvel::loadBitBlock(source, sourceStride)), destination,
                       destinationStride);
}

void turnBlockRight(const std::uint8_t* source, std::int32_t sourceStride, std::uint8_t* destination,
                    std::int32_t destinationStride) {
  quvel::storeBitBlock(quvel::turnBitBlockRight(quvel::loadBitBlock(source, sourceStride)), destination,
                       destinationStride);
}

int countBlackByColumn(std::int32_t* counts, const CPICT_INFO* image, const quvel::Rect* rect) {
  quvel::Rect r;
  if (counts == nullptr || !clipCountRect(image, rect, r)) return kBitCountOk;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    forEachBlackByte(bitRow(*image, y), r.x1, r.x2, [&](std::int32_t x, std::uint8_t v) {
      // Without a branch per bit (the bits of a glyph's edge byte are hard
      // to predict), over the byte's columns inside the rectangle only.
      const int from = std::max(0, r.x1 - x), to = std::min(8, r.x2 - x + 1);
      for (int bit = from; bit < to; ++bit) counts[x + bit - r.x1] += (v >> (7 - bit)) & 1;
    });
  }
  return kBitCountOk;
}

int countBlackByRow(std::int32_t* counts, const CPICT_INFO* image, const quvel::Rect* rect) {
  quvel::Rect r;
  if (counts == nullptr || !clipCountRect(image, rect, r)) return kBitCountOk;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    std::int32_t n = 0;
    forEachBlackByte(bitRow(*image, y), r.x1, r.x2, [&](std::int32_t, std::uint8_t v) { n += quvel::blackPixelsInByte(v); });
    counts[y - r.y1] += n;
  }
  return kBitCountOk;
}

namespace {

// Counts the clipped rectangle with `count` into a zeroed array of `n`
// entries and calls found(first, last) with the first and last nonzero
// entries, or found(-1, -1) when every entry is 0.
template <class Count, class Found>
int outerRange(const CPICT_INFO* image, const quvel::Rect& clipped, std::int32_t n, Count count, Found found) {
  auto* counts = static_cast<std::int32_t*>(CALLOC(std::size_t(n), sizeof(std::int32_t)));
  if (counts == nullptr) return kBitCountNoMemory;
  count(counts, image, &clipped);
  std::int32_t first = -1;
  std::int32_t last = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    if (counts[i] == 0) continue;
    if (first < 0) first = i;
    last = i;
  }
  FREE(counts, std::size_t(n) * sizeof(std::int32_t));
  return found(first, last);
}

}  // namespace

int hgetOuterRect(quvel::Rect* rect, const CPICT_INFO* image) {
  quvel::Rect r;
  if (!clipCountRect(image, rect, r)) return kBitCountOk;
  return outerRange(image, r, r.x2 - r.x1 + 1, countBlackByColumn, [&](std::int32_t first, std::int32_t last) {
    if (first >= 0) {
      rect->x1 = r.x1 + first;
      rect->x2 = r.x1 + last;
    }
    return kBitCountOk;
  });
}

int vgetOuterRect(quvel::Rect* rect, const CPICT_INFO* image) {
  quvel::Rect r;
  if (rect == nullptr) return kBitCountNoBlack;
  if (image == nullptr || image->pixels == nullptr) return kBitCountNoBlack;
  if (!clipCountRect(image, rect, r)) return kBitCountOk;
  return outerRange(image, r, r.y2 - r.y1 + 1, countBlackByRow, [&](std::int32_t first, std::int32_t last) {
    if (first < 0) return kBitCountNoBlack;
    rect->y1 = r.y1 + first;
    rect->y2 = r.y1 + last;
    return kBitCountOk;
  });
}
