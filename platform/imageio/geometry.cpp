// Cutting, pasting and joining pictures.

#include <algorithm>

#include "platform/imageio/bit_rows.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

// The corners may come in either order. The cut is built in a separate record and handed over only
// at the end, so an early return leaves the destination as it was and source and destination may
// be one record.
short MakeSubPictImageFromPict(const CPICT_INFO* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                               std::int32_t y2, CPICT_INFO* destination) {
  if (!hasPixels(source) || destination == nullptr) return kImgInvalid;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, source->width - 1);
  y2 = std::min(y2, source->height - 1);
  // A rectangle wholly outside comes out of the clamping inverted: with width 100, columns 150 to
  // 180 become 150 to 99 and stop here, while -5 to 120 becomes 0 to 99 and goes on.
  if (x1 > x2 || y1 > y2) return kImgInvalid;

  PictHolder cut;
  // Both corners belong to the rectangle, hence the + 1: columns 10 to 10 make a picture one pixel
  // wide.
  const short r = newPicture(*cut, *source, x2 - x1 + 1, y2 - y1 + 1, source->bitsPerPixel, source);
  if (r != kImgOk) return r;
  for (std::int32_t y = y1; y <= y2; ++y) {
    copyPixels(rowOf(*cut, y - y1), 0, rowOf(*source, y), x1, cut->width, source->bitsPerPixel);
  }
  cut.moveTo(destination);
  return kImgOk;
}

short MakeSubPictImageFromPict(const CPICT_INFO* source, const quvel::Rect* rect, CPICT_INFO* destination) {
  if (rect == nullptr) return kImgInvalid;
  return MakeSubPictImageFromPict(source, rect->x1, rect->y1, rect->x2, rect->y2, destination);
}

// Unlike the other operations here, this one writes straight into the destination's existing
// pixels, so every check comes before the first copy.
short CreateBlendImage(CPICT_INFO* destination, std::int32_t x, std::int32_t y, const CPICT_INFO* source,
                       int /*reserved1*/, int /*reserved2*/) {
  if (!hasPixels(destination) || !hasPixels(source)) return kImgInvalid;
  if (destination->bitsPerPixel != source->bitsPerPixel) return kImgInvalid;
  // The part of the source that lands inside the destination.
  const std::int64_t sx0 = std::max<std::int64_t>(0, -std::int64_t(x));
  const std::int64_t sy0 = std::max<std::int64_t>(0, -std::int64_t(y));
  // With x = -3, a source 10 wide and a destination 5 wide, source columns 3 to 7 are copied to
  // destination columns 0 to 4. The 64-bit arithmetic keeps extreme offsets from overflowing.
  const std::int64_t sx1 = std::min<std::int64_t>(source->width, std::int64_t(destination->width) - x);
  const std::int64_t sy1 = std::min<std::int64_t>(source->height, std::int64_t(destination->height) - y);
  if (sx0 >= sx1 || sy0 >= sy1) return kImgOk;  // nothing overlaps: nothing to paste
  const auto n = static_cast<std::int32_t>(sx1 - sx0);
  for (std::int64_t sy = sy0; sy < sy1; ++sy) {
    copyPixels(rowOf(*destination, static_cast<std::int32_t>(sy + y)), static_cast<std::int32_t>(sx0 + x),
               rowOf(*source, static_cast<std::int32_t>(sy)), static_cast<std::int32_t>(sx0), n,
               source->bitsPerPixel);
  }
  return kImgOk;
}

short MakeConnectPictFromLRImage(const CPICT_INFO* left, const CPICT_INFO* right, CPICT_INFO* destination) {
  if (!hasPixels(left) || !hasPixels(right) || destination == nullptr) return kImgInvalid;
  if (left->bitsPerPixel != right->bitsPerPixel) return kImgInvalid;
  // Added in 64 bits so that the sum cannot wrap before the limit is tested: 40000 + 30000 is
  // refused as too large.
  const std::int64_t width = std::int64_t(left->width) + right->width;
  if (width > kImgMaxDimension) return kImgTooLarge;
  PictHolder joined;
  const short r = newPicture(*joined, *left, static_cast<std::int32_t>(width), std::max(left->height, right->height),
                             left->bitsPerPixel, left);
  if (r != kImgOk) return r;
  // Must come before the copies. With heights of 100 and 80, rows 80 to 99 beside the shorter
  // picture are never copied into and keep this white.
  fillWhite(*joined);
  for (std::int32_t y = 0; y < left->height; ++y) {
    copyPixels(rowOf(*joined, y), 0, rowOf(*left, y), 0, left->width, left->bitsPerPixel);
  }
  for (std::int32_t y = 0; y < right->height; ++y) {
    copyPixels(rowOf(*joined, y), left->width, rowOf(*right, y), 0, right->width, right->bitsPerPixel);
  }
  joined.moveTo(destination);
  return kImgOk;
}
