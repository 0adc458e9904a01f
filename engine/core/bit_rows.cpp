#include "engine/core/bit_rows.h"

#include <algorithm>
#include <utility>

namespace {

// Applies op(byte, mask) to the bytes of rows y1..y2 that hold columns
// x1..x2 of `image` (a clipped, ordered rectangle); `mask` selects the
// rectangle's pixels of each byte.
template <class Op>
void forEachRectByte(const CPICT_INFO& image, const quvel::Rect& r, Op op) {
  const std::int32_t first = r.x1 >> 3;
  const std::int32_t last = r.x2 >> 3;
  const std::uint8_t firstMask = bitMaskFrom(r.x1);
  const std::uint8_t lastMask = bitMaskTo(r.x2);
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    std::uint8_t* row = bitRow(image, y);
    if (first == last) {
      op(row[first], static_cast<std::uint8_t>(firstMask & lastMask), y, first);
      continue;
    }
    op(row[first], firstMask, y, first);
    for (std::int32_t b = first + 1; b < last; ++b) op(row[b], std::uint8_t(0xFF), y, b);
    op(row[last], lastMask, y, last);
  }
}

// The rectangle of erase and fill: ordered, then cut to the picture.
bool wholeRowRect(const CPICT_INFO* image, const quvel::Rect* rect, quvel::Rect& r) {
  if (image == nullptr || rect == nullptr || image->pixels == nullptr) return false;
  r = *rect;
  orderRectCorners(r);
  return clipRectToBitImage(*image, bitRowPixels(*image), r);
}

}  // namespace

bool clipRectToBitImage(const CPICT_INFO& image, std::int32_t columns, quvel::Rect& r) {
  if (image.pixels == nullptr) return false;
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, columns - 1);
  r.y2 = std::min(r.y2, image.height - 1);
  return r.x1 <= r.x2 && r.y1 <= r.y2;
}

void orderRectCorners(quvel::Rect& r) {
  if (r.x1 > r.x2) std::swap(r.x1, r.x2);
  if (r.y1 > r.y2) std::swap(r.y1, r.y2);
}

void eraseImageRect(CPICT_INFO* image, const quvel::Rect* rect) {
  quvel::Rect r;
  if (!wholeRowRect(image, rect, r)) return;
  forEachRectByte(*image, r, [](std::uint8_t& b, std::uint8_t mask, std::int32_t, std::int32_t) {
    b &= static_cast<std::uint8_t>(~mask);
  });
}

void fillImageRect(CPICT_INFO* image, const quvel::Rect* rect) {
  quvel::Rect r;
  if (!wholeRowRect(image, rect, r)) return;
  forEachRectByte(*image, r, [](std::uint8_t& b, std::uint8_t mask, std::int32_t, std::int32_t) { b |= mask; });
}

void copyImageRect(const CPICT_INFO* source, const quvel::Rect* rect, CPICT_INFO* destination) {
  if (source == nullptr || destination == nullptr || rect == nullptr) return;
  if (source->pixels == nullptr || destination->pixels == nullptr) return;
  quvel::Rect r = *rect;
  orderRectCorners(r);
  // Both pictures have one layout; cutting to the smaller of the two keeps a
  // mismatched pair from reading or writing past either.
  const std::int32_t columns = std::min({source->width, destination->width, bitRowPixels(*source),
                                         bitRowPixels(*destination)});
  r.y2 = std::min(r.y2, destination->height - 1);
  if (!clipRectToBitImage(*source, columns, r)) return;
  forEachRectByte(*destination, r, [&](std::uint8_t& b, std::uint8_t mask, std::int32_t y, std::int32_t bx) {
    const std::uint8_t s = bitRow(*source, y)[bx];
    b = static_cast<std::uint8_t>((b & ~mask) | (s & mask));
  });
}
