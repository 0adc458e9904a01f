// Enlargement of small character boxes and the ink rectangle of a picture.
//
// The enlargement itself is the image layer's: the box is cut out and
// scaled with grey interpolation and a threshold (MakeXYExpandImageFromPict).

#include "platform/brennick/zoom.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/brennick/image_view.h"
#include "platform/brennick/statuses.h"
#include "platform/imageio/imageio.h"

namespace {

// The image layer's scaling modes for zoom levels 0, 1 and 2.
constexpr int kLevelMode[3] = {0, 2, 3};

// The first and last black columns of `row` within columns 0..w-1 (w > 0),
// found a byte at a time; false when the row has none there.
bool rowInkEnds(const std::uint8_t* row, std::int32_t w, std::int32_t& first, std::int32_t& last) {
  const std::int32_t bytes = (w + 7) / 8;
  // The columns of the last byte inside the width.
  const auto tail = static_cast<std::uint8_t>(0xFFu << ((8 - (w & 7)) & 7));
  auto byteAt = [&](std::int32_t b) { return static_cast<std::uint8_t>(b == bytes - 1 ? row[b] & tail : row[b]); };
  std::int32_t b = 0;
  while (b < bytes && byteAt(b) == 0) ++b;
  if (b == bytes) return false;
  first = b * 8 + std::countl_zero(byteAt(b));
  b = bytes - 1;
  while (byteAt(b) == 0) --b;
  last = b * 8 + 7 - std::countr_zero(byteAt(b));
  return true;
}

std::int16_t fromImageStatus(short status) {
  if (status == kImgOk) return kBrennickOk;
  return status == kImgNoMemory ? kBrennickNoMemory : kBrennickBadArgument;
}

}  // namespace

std::int16_t zoomRect(const CPICT_INFO* source, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      CPICT_INFO* zoomed, double scaleX, double scaleY, std::int16_t zoomLevel,
                      std::int16_t threshold) {
  if (source == nullptr || zoomed == nullptr || source->pixels == nullptr || source->bytesPerRow < 1 ||
      source->height < 1 || x1 > x2 || y1 > y2) {
    return kBrennickBadArgument;
  }
  if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX <= 0 || scaleY <= 0) return kBrennickBadArgument;
  // The caller's record may carry only pixels, bytes per row and height.
  CPICT_INFO page = *source;
  page.width = source->bytesPerRow * 8;
  page.bitsPerPixel = 1;
  page.colorCount = 0;
  page.colorTable = nullptr;
  if (x2 < 0 || y2 < 0 || x1 >= page.width || y1 >= page.height) return kBrennickBadArgument;
  CPICT_INFO cut;
  InitCPictInfo(&cut);
  short status = MakeSubPictImageFromPict(&page, x1, y1, x2, y2, &cut);
  if (status == kImgOk) {
    // One scale for both axes keeps the character's proportions, which the
    // fine feature's normalisation reads from the zoomed box.
    const double scale = std::min(scaleX, scaleY);
    const int mode = kLevelMode[std::clamp<int>(zoomLevel, 0, 2)];
    status = MakeXYExpandImageFromPict(&cut, zoomed, scale, scale, mode, threshold);
  }
  ClearCPictInfo(&cut);
  return fromImageStatus(status);
}

std::int16_t rectangle(const CPICT_INFO* image, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                       std::int32_t* height) {
  if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) return kBrennickFailed;
  *x = *y = *width = *height = 0;
  if (image == nullptr || image->pixels == nullptr || image->bytesPerRow < 1 || image->height < 1) {
    return kBrennickFailed;
  }
  const quvel::brennick::BitImageView view(*image);
  const std::int32_t w = image->width > 0 ? std::min(image->width, view.width()) : view.width();
  std::int32_t left = w, right = -1, top = -1, bottom = -1;
  for (std::int32_t row = 0; row < view.height; ++row) {
    std::int32_t first = 0, last = 0;
    if (w < 1 || !rowInkEnds(view.row(row), w, first, last)) continue;
    if (top < 0) top = row;
    bottom = row;
    // Only the row's ends can widen the rectangle.
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return kBrennickFailed;
  *x = left;
  *y = top;
  *width = right - left + 1;
  *height = bottom - top + 1;
  return kBrennickOk;
}
