// Background colours of rectangles, and painting letters away.

#include "engine/core/background_color.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/scoped_picture.h"
#include "platform/base/bit_pixels.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"
#include "platform/lumwick/lumwick.h"

namespace dorvane {

namespace {

// Columns x1 .. x2 - 1 and rows y1 .. y2 of a rectangle, inside the
// picture and the mask; empty when x1 >= x2 or y1 > y2.
struct PixelRange {
  std::int32_t x1, y1, x2, y2;
  bool empty() const { return x1 >= x2 || y1 > y2; }
};

// The right limit is the smaller of the picture's width and the mask's whole row, padding bits
// included: a 100-pixel picture with a 13-byte mask row (104 pixels) gives 100. x2 is exclusive
// and may equal that width, while y2 is inclusive and stops at height - 1. A rectangle wholly
// outside yields an empty range, over which the loops do nothing.
PixelRange clipped(const quvel::Rect& r, const CPICT_INFO& picture, const CPICT_INFO& mask) {
  const std::int32_t width = std::min(picture.width, mask.bytesPerRow * 8);
  const std::int32_t height = std::min(picture.height, mask.height);
  return PixelRange{std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, width), std::min(r.y2, height - 1)};
}

// Checks the layout that maskBitAt relies on; the mask's height is dealt with in clipped.
bool usableMask(const CPICT_INFO& m) { return m.pixels != nullptr && m.bitsPerPixel == 1 && m.bytesPerRow > 0; }

bool maskBitAt(const CPICT_INFO& mask, std::int32_t x, std::int32_t y) {
  return quvel::bitPixel(mask.pixels + std::ptrdiff_t(y) * mask.bytesPerRow, x);
}

// The window around (x, y): rows y - 2 .. y + 1, columns x - 2 .. x + 1,
// inside the picture.
template <typename Paint>
void fillAround(CPICT_INFO& picture, std::int32_t x, std::int32_t y, Paint paint) {
  // For (5, 5) this covers rows and columns 3 to 6, and at (0, 0) only 0 and 1. The window is cut
  // to the picture but not to the rectangle being painted, so paint can spill over the rectangle's
  // edge.
  for (std::int32_t v = std::max(y - 2, 0); v <= std::min(y + 1, picture.height - 1); ++v) {
    std::uint8_t* row = picture.pixels + std::ptrdiff_t(v) * picture.bytesPerRow;
    for (std::int32_t u = std::max(x - 2, 0); u <= std::min(x + 1, picture.width - 1); ++u) paint(row, u);
  }
}

void fillAround8(CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::uint8_t value) {
  fillAround(picture, x, y, [value](std::uint8_t* row, std::int32_t u) { row[u] = value; });
}

void fillAround24(CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::uint8_t p0, std::uint8_t p1,
                  std::uint8_t p2) {
  fillAround(picture, x, y, [=](std::uint8_t* row, std::int32_t u) {
    row[3 * u] = p0;
    row[3 * u + 1] = p1;
    row[3 * u + 2] = p2;
  });
}

// Calls f(x, y) for every pixel of the range that is black in the mask.
template <typename F>
void forMaskBlack(const PixelRange& r, const CPICT_INFO& mask, F f) {
  // Only the mask decides which pixels are visited, so f may paint the picture during the walk
  // without changing the selection.
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    for (std::int32_t x = r.x1; x < r.x2; ++x) {
      if (maskBitAt(mask, x, y)) f(x, y);
    }
  }
}

// SetBackgroundColor widens a rectangle by two pixels where it keeps clear
// of the picture's border.
quvel::Rect widened(const quvel::Rect& r, const CPICT_INFO& picture) {
  // Either all four sides move or none does. In a picture 100 wide, x2 = 97 may become 99, but x2
  // = 98 leaves the whole rectangle as it was.
  if (r.x1 > 1 && r.y1 > 1 && r.x2 < picture.width - 2 && r.y2 < picture.height - 2) {
    return quvel::Rect{r.x1 - 2, r.y1 - 2, r.x2 + 2, r.y2 + 2};
  }
  return r;
}

std::uint32_t colorValue(const BackgroundColor& c) {
  // Each component is cut to its low byte before shifting, so a larger value cannot spill into its
  // neighbour: c0 = 0x10, c1 = 0x20, c2 = 0x30 give 0x302010.
  return (std::uint32_t(c.c2 & 0xFF) << 16) | (std::uint32_t(c.c1 & 0xFF) << 8) | std::uint32_t(c.c0 & 0xFF);
}

struct Measure {
  BackgroundColor color;
  BackgroundColor palette;
};

// Fetches the plain colour and the palette colour in one call, so that paintEightBit can choose
// between them.
Measure measure(const CPICT_INFO& picture, const CPICT_INFO& mask, const quvel::Rect& r) {
  Measure m;
  MIGetLetterBackgroundColorFromCPICT(&picture, &mask, &r, nullptr, &m.color, nullptr, &m.palette);
  return m;
}

std::uint32_t paintOneBit(CPICT_INFO& picture, const CPICT_INFO& mask, const quvel::Rect& rect, bool fill) {
  if (fill) {
    // Clears exactly the black mask pixels, without the surrounding window the deeper pictures
    // get. Nothing is measured, so the result is white with or without fill.
    const PixelRange r = clipped(widened(rect, picture), picture, mask);
    forMaskBlack(r, mask, [&](std::int32_t x, std::int32_t y) {
      quvel::clearBitPixel(picture.pixels + std::ptrdiff_t(y) * picture.bytesPerRow, x);
    });
  }
  return kWhiteColor;
}

std::uint32_t paintEightBit(CPICT_INFO& picture, const CPICT_INFO& mask, const quvel::Rect& rect, bool fill) {
  // A rectangle with y1 == y2 counts as having no height here, although the range loops would
  // treat it as one row.
  if (rect.x2 - rect.x1 < 1 || rect.y2 - rect.y1 < 1) return 0;
  const quvel::Rect w = widened(rect, picture);
  // Measuring comes before painting, which would otherwise mix the new colour into the result.
  const Measure m = measure(picture, mask, w);
  // With a colour table the stored bytes are indices, so the value written must come from the
  // palette result.
  const auto value = static_cast<std::uint8_t>(picture.colorTable != nullptr ? m.palette.c0 : m.color.c0);
  if (fill) {
    forMaskBlack(clipped(w, picture, mask), mask,
                 [&](std::int32_t x, std::int32_t y) { fillAround8(picture, x, y, value); });
  }
  return value;
}

std::uint32_t paintColor(CPICT_INFO& picture, const CPICT_INFO& mask, const quvel::Rect& rect, bool fill) {
  quvel::Rect w = widened(rect, picture);
  // measure receives w directly, while clipped guards only the painting below, so the sides are
  // brought into the picture first. A left side of -5 becomes 1, and a right side at or past the
  // width becomes width - 1.
  if (w.x1 < 0) w.x1 = 1;
  if (w.y1 < 0) w.y1 = 1;
  if (w.x2 >= picture.width) w.x2 = picture.width - 1;
  if (w.y2 >= picture.height) w.y2 = picture.height - 1;
  const Measure m = measure(picture, mask, w);
  if (fill) {
    const auto p0 = static_cast<std::uint8_t>(m.color.c0);
    const auto p1 = static_cast<std::uint8_t>(m.color.c1);
    const auto p2 = static_cast<std::uint8_t>(m.color.c2);
    forMaskBlack(clipped(w, picture, mask), mask,
                 [&](std::int32_t x, std::int32_t y) { fillAround24(picture, x, y, p0, p1, p2); });
  }
  return colorValue(m.color);
}

// GetBackGroundColor widens a rectangle by one pixel where it stays inside.
quvel::Rect widenedByOne(const quvel::Rect& r, const CPICT_INFO& picture) {
  // x2 = width - 1 may grow to width because x2 is exclusive. y2 = height - 1 grows to height, one
  // row too far, and relies on clipped to cut it back.
  if (r.x1 >= 1 && r.y1 >= 1 && r.x2 < picture.width && r.y2 < picture.height) {
    return quvel::Rect{r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1};
  }
  return r;
}

// The mean of the pixels white in the mask, and with `fill` the black ones
// painted with it.
std::uint32_t averageAndPaint(CPICT_INFO& picture, const CPICT_INFO& mask, const quvel::Rect& rect, bool fill) {
  // Works on three bytes per pixel; getBackGroundColors checks for 24 bits before calling. The
  // same range serves the averaging and the painting.
  const PixelRange r = clipped(widenedByOne(rect, picture), picture, mask);
  double sum[3] = {0, 0, 0};
  std::int64_t n = 0;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    const std::uint8_t* row = picture.pixels + std::ptrdiff_t(y) * picture.bytesPerRow;
    for (std::int32_t x = r.x1; x < r.x2; ++x) {
      if (maskBitAt(mask, x, y)) continue;
      for (int k = 0; k < 3; ++k) sum[k] += row[3 * x + k];
      ++n;
    }
  }
  std::uint8_t avg[3] = {0, 0, 0};
  // The mean is truncated: samples 10 and 11 give 10. When no pixel of the range is white in the
  // mask, n is 0 and the colour stays 0, 0, 0, which also avoids dividing by zero.
  for (int k = 0; k < 3 && n > 0; ++k) avg[k] = static_cast<std::uint8_t>(sum[k] / double(n));
  if (fill) {
    // The sums are complete before the first pixel is painted, so the rectangle's own paint does
    // not affect its mean.
    forMaskBlack(r, mask, [&](std::int32_t x, std::int32_t y) { fillAround24(picture, x, y, avg[0], avg[1], avg[2]); });
  }
  return (std::uint32_t(avg[2]) << 16) | (std::uint32_t(avg[1]) << 8) | avg[0];
}

}  // namespace

std::uint32_t cellBkColor(const CPICT_INFO& picture, const quvel::Rect& rect, bool ownMask,
                          const CPICT_INFO& layoutImage) {
  ScopedPicture converted;
  // A mask is made only on request; if that fails the colour is 0, the same value as a measured
  // black.
  if (ownMask && ConvertBinaryImageFromPict(&picture, &converted.p, 0, 0, 0, 2) != kImgOk) return 0;
  const Measure m = measure(picture, ownMask ? converted.p : layoutImage, rect);
  return colorValue(m.color);
}

int setBackgroundColors(CPICT_INFO& picture, std::span<const quvel::Rect> rects, bool fill, bool ownMask,
                        const CPICT_INFO& layoutImage, std::span<std::uint32_t> colors) {
  ScopedPicture converted;
  // The mask is made once, before the loop, so letters painted away in one rectangle still count
  // as letters for the next. A failure returns 1 too, with colors left unwritten.
  if (ownMask && ConvertBinaryImageFromPict(&picture, &converted.p, 0, 0, 1, 2) != kImgOk) return 1;
  const CPICT_INFO& mask = ownMask ? converted.p : layoutImage;
  if (picture.pixels == nullptr || !usableMask(mask)) return 1;
  for (std::size_t k = 0; k < rects.size(); ++k) {
    std::uint32_t value = 0;
    switch (picture.bitsPerPixel) {
      case 1:
        value = paintOneBit(picture, mask, rects[k], fill);
        break;
      case 8:
        value = paintEightBit(picture, mask, rects[k], fill);
        break;
      case 24:
        value = paintColor(picture, mask, rects[k], fill);
        break;
      default:
        return 1;
    }
    // The colour is worked out even when no entry takes it, because the painting happens in the
    // same call.
    if (k < colors.size()) colors[k] = value;
  }
  return 1;
}

bool pictureFromDibBlock(quvel::GHandle dib, CPICT_INFO& picture) {
  ClearCPictInfo(&picture);
  quvel::GLockGuard lock(dib);
  const auto* data = lock.as<const std::uint8_t>();
  quvel::DibLayout layout;
  // The layout's offset is used only after validateDib has accepted the block. The lock must last
  // through the conversion, which reads from the block.
  if (data == nullptr || quvel::validateDib({data, quvel::ghSize(dib)}, layout) != quvel::DibError::None) return false;
  const std::size_t front = layout.bitsOffset;
  return ConvertDIBToCPict(&picture, data, front, data + front, quvel::ghSize(dib) - front) == kImgOk;
}

quvel::GHandle makeDibFromPicture(const CPICT_INFO& picture) {
  std::uint8_t* header = nullptr;
  if (ConvertCPictToDIB(&picture, &header) != kImgOk || header == nullptr) return nullptr;
  quvel::BitmapInfoHeader info;
  quvel::unpackBitmapInfoHeader({header, quvel::kBitmapInfoHeaderSize}, info);
  // The colour table as bitmaps count it: clrUsed, else every colour of the depth.
  const std::size_t colours = info.clrUsed != 0 ? info.clrUsed : info.bitCount <= 8 ? (1u << info.bitCount) : 0;
  // For 8 bits with clrUsed 0 the table has 256 entries, 1024 bytes after the header; for 24 bits
  // with clrUsed 0 there is none.
  const std::size_t front = quvel::kBitmapInfoHeaderSize + colours * 4;
  const std::size_t image = std::size_t(picture.bytesPerRow) * std::size_t(picture.height);
  quvel::GHandle block = quvel::ghAlloc(front + image);
  // A failed allocation skips the copying but still reaches the release of the header below, and
  // null is returned.
  if (block != nullptr) {
    quvel::GLockGuard lock(block);
    std::memcpy(lock.data(), header, front);
    // The rows come straight from the picture, right behind the header and colour table; the
    // converted header supplies only that front part.
    std::memcpy(lock.as<std::uint8_t>() + front, picture.pixels, image);
  }
  MIClearDIBHeader(&header);
  return block;
}

quvel::GHandle getBackGroundColors(quvel::GHandle* dib, std::span<const quvel::Rect> rects, bool fill,
                                   const CPICT_INFO& layoutImage) {
  if (dib == nullptr || *dib == nullptr) return nullptr;
  {
    // A bitmap with a colour table is not measured.
    quvel::GLockGuard lock(*dib);
    quvel::DibLayout layout;
    const auto* data = lock.as<const std::uint8_t>();
    if (data == nullptr || quvel::validateDib({data, quvel::ghSize(*dib)}, layout) != quvel::DibError::None ||
        layout.colourCount != 0) {
      return nullptr;
    }
  }
  ScopedPicture work;
  if (!pictureFromDibBlock(*dib, work.p) || work.p.bitsPerPixel != 24 || !usableMask(layoutImage)) return nullptr;
  // Three rectangles take 14 bytes. The two extra bytes keep the request above zero for an empty
  // list, so null still means failure.
  quvel::GHandle colors = quvel::ghAlloc(rects.size() * 4 + 2);
  if (colors == nullptr) return nullptr;
  {
    quvel::GLockGuard lock(colors);
    auto* out = lock.as<std::uint32_t>();
    // Rectangles are handled in order on one working picture. With fill, paint that spilled from
    // an earlier rectangle counts in the mean of a later one that overlaps it.
    for (std::size_t k = 0; k < rects.size(); ++k) out[k] = averageAndPaint(work.p, layoutImage, rects[k], fill);
  }
  if (fill) {
    // The caller's bitmap goes only once its replacement exists.
    if (quvel::GHandle painted = makeDibFromPicture(work.p)) {
      // After this the old handle is dead, and other copies of it must not be used. If no
      // replacement was made, the colours are still returned.
      quvel::ghFree(*dib);
      *dib = painted;
    }
  }
  return colors;
}

}  // namespace dorvane
