/*
 * Edits a page bitmap as an unpacked raster. rasterFromDib validates a global block through
 * layoutOf and copies its palette and rows into a PageRaster, top row first; commitRasterToDib and
 * packRaster turn a raster back into a block, reversing the rows where the block is bottom-up. In
 * between, filling, inverting, line drawing, cropping and pasting go pixel by pixel through pixel
 * and setPixel, which know the bit layout of each depth. Those two check no coordinates, so the
 * drawing functions pass their rectangles through clipped first.
 */
#include "app/imageview/page_raster.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "app/core/dib_blocks.h"
#include "platform/base/dib.h"

namespace quvel::app {

namespace {

// Other depths are refused because pixel and setPixel treat whatever is not 1, 4 or 8 as three
// bytes per pixel.
bool depthSupported(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24; }

// The layout of a validated block; false for null or invalid blocks.
bool layoutOf(GHandle dib, DibLayout& layout) {
  if (dib == nullptr) return false;
  GLockGuard lock(dib);
  if (lock.data() == nullptr) return false;
  // The block's own size is passed with its bytes; a valid bitmap of another depth, 16 or 32 bits
  // for instance, still gives false.
  return validateDib({lock.as<const std::uint8_t>(), ghSize(dib)}, layout) == DibError::None &&
         depthSupported(layout.header.bitCount);
}

// The block row holding raster row `y`.
std::size_t blockRow(const DibLayout& layout, std::int32_t y) {
  // With height 4, raster row 0 is block row 3 in a bottom-up block and block row 0 in a top-down
  // one.
  return layout.topDown ? std::size_t(y) : std::size_t(layout.height) - 1 - std::size_t(y);
}

Rect clipped(const PageRaster& raster, const Rect& rect) {
  Rect out;
  intersectRect(out, rect, Rect{0, 0, raster.width, raster.height});
  return out;
}

}  // namespace

std::uint32_t PageRaster::pixel(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* row = rows.data() + std::size_t(y) * stride;
  switch (bitCount) {
    case 1:
      // The leftmost pixel is the high bit: x = 10 reads byte 1 shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      // Two pixels share a byte, the even column in the high half: x = 5 is the low half of byte
      // 2.
      return (x & 1) != 0 ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    case 8:
      return row[x];
    default: {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
  }
}

void PageRaster::setPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
  std::uint8_t* row = rows.data() + std::size_t(y) * stride;
  switch (bitCount) {
    case 1: {
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      // Changes one bit and keeps the seven neighbours in the byte; x = 10 is bit 0x20 of byte 1.
      row[x >> 3] = static_cast<std::uint8_t>((value & 1) != 0 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      std::uint8_t& b = row[x >> 1];
      // The neighbour's half is kept, and the value is cut to four bits so that it cannot spill
      // into it.
      b = static_cast<std::uint8_t>((x & 1) != 0 ? (b & 0xF0) | (value & 0x0F) : (b & 0x0F) | (value & 0x0F) << 4);
      break;
    }
    case 8:
      row[x] = static_cast<std::uint8_t>(value);
      break;
    default: {
      std::uint8_t* p = row + std::size_t(x) * 3;
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value >> 8);
      p[2] = static_cast<std::uint8_t>(value >> 16);
      break;
    }
  }
}

RasterColour PageRaster::colourOf(std::uint32_t value) const {
  if (bitCount == 24) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
  }
  // An index beyond the palette gives black instead of reading outside it.
  return value < palette.size() ? palette[value] : RasterColour{};
}

// Compares squared RGB distances. With black and white entries, (200, 200, 200) is 120000 from
// black and 9075 from white, so the result is 1. An empty palette gives 0.
std::uint32_t PageRaster::nearestValue(RasterColour colour) const {
  if (bitCount == 24) return std::uint32_t(colour.red) << 16 | std::uint32_t(colour.green) << 8 | colour.blue;
  std::uint32_t best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const long dr = long(palette[i].red) - colour.red;
    const long dg = long(palette[i].green) - colour.green;
    const long db = long(palette[i].blue) - colour.blue;
    const long distance = dr * dr + dg * dg + db * db;
    // A negative bestDistance means no entry has been tried yet; the strict comparison lets the
    // first of equal entries win.
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
    }
  }
  return best;
}

std::optional<PageRaster> makeRaster(std::int32_t width, std::int32_t height, int bitCount,
                                     std::vector<RasterColour> palette) {
  // Must come before the unsigned casts below, which would turn a negative side into a huge one.
  if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide || !depthSupported(bitCount)) {
    return std::nullopt;
  }
  PageRaster raster;
  raster.width = width;
  raster.height = height;
  raster.bitCount = bitCount;
  raster.stride = dibStride(std::uint32_t(width), std::uint32_t(bitCount));
  raster.palette = std::move(palette);
  try {
    // The stride includes padding: 33 pixels at 1 bit need 5 bytes and take 8.
    raster.rows.assign(raster.stride * std::size_t(height), 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return raster;
}

std::optional<PageRaster> rasterFromDib(GHandle dib) {
  DibLayout layout;
  if (!layoutOf(dib, layout)) return std::nullopt;
  GLockGuard lock(dib);
  const auto* bytes = lock.as<const std::uint8_t>();
  std::vector<RasterColour> palette;
  for (std::uint32_t i = 0; i < layout.colourCount; ++i) {
    // Entries are stored blue, green, red; stepping by colourEntryBytes passes over whatever
    // follows those three bytes.
    const std::uint8_t* entry = bytes + layout.paletteOffset + i * layout.colourEntryBytes;
    palette.push_back({entry[2], entry[1], entry[0]});
  }
  std::optional<PageRaster> raster = makeRaster(std::int32_t(layout.width), std::int32_t(layout.height),
                                                layout.header.bitCount, std::move(palette));
  if (!raster) return std::nullopt;
  for (std::int32_t y = 0; y < raster->height; ++y) {
    std::memcpy(raster->rows.data() + std::size_t(y) * raster->stride,
                bytes + layout.bitsOffset + blockRow(layout, y) * layout.stride, raster->stride);
  }
  return raster;
}

GHandle commitRasterToDib(GHandle dib, const PageRaster& raster) {
  DibLayout layout;
  // The palettes are not compared: the raster's values are written as they are and take their
  // colours from the block's own table.
  if (!layoutOf(dib, layout) || layout.width != std::uint32_t(raster.width) ||
      layout.height != std::uint32_t(raster.height) || layout.header.bitCount != raster.bitCount) {
    return nullptr;
  }
  // Working on a copy leaves `dib` unchanged; the caller receives a second block.
  GHandle out = CopyGlobalBlock(dib);
  if (out == nullptr) return nullptr;
  GLockGuard lock(out);
  auto* bytes = lock.as<std::uint8_t>();
  for (std::int32_t y = 0; y < raster.height; ++y) {
    std::memcpy(bytes + layout.bitsOffset + blockRow(layout, y) * layout.stride,
                raster.rows.data() + std::size_t(y) * raster.stride, raster.stride);
  }
  return out;
}

GHandle packRaster(const PageRaster& raster, std::int32_t pelsPerMeter) {
  BitmapInfoHeader header;
  header.width = raster.width;
  header.height = raster.height;
  header.bitCount = static_cast<std::uint16_t>(raster.bitCount);
  header.xPelsPerMeter = pelsPerMeter;
  header.yPelsPerMeter = pelsPerMeter;
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> rows;
  try {
    for (const RasterColour& c : raster.palette) palette.insert(palette.end(), {c.blue, c.green, c.red, 0});
    rows.resize(raster.rows.size());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Packed bitmaps keep their rows bottom-up.
  for (std::int32_t y = 0; y < raster.height; ++y) {
    // The positive height in the header stands for bottom-up rows, so of three rows, row 0 goes to
    // place 2.
    std::memcpy(rows.data() + std::size_t(raster.height - 1 - y) * raster.stride,
                raster.rows.data() + std::size_t(y) * raster.stride, raster.stride);
  }
  std::vector<std::uint8_t> packed;
  try {
    packed = packDib(header, palette, rows);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  GHandle out = ghAlloc(packed.size());
  if (out == nullptr) return nullptr;
  GLockGuard lock(out);
  std::memcpy(lock.data(), packed.data(), packed.size());
  return out;
}

void fillRasterRect(PageRaster& raster, const Rect& rect, std::uint32_t value) {
  const Rect r = clipped(raster, rect);
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    for (std::int32_t x = r.x1; x < r.x2; ++x) raster.setPixel(x, y, value);
  }
}

void invertRasterRect(PageRaster& raster, const Rect& rect) {
  // All bits of one pixel: 15 at 4 bits, so index 3 becomes 12. The colour seen then depends on
  // the palette; a second call restores the values.
  const std::uint32_t mask = raster.bitCount == 24 ? 0xFFFFFFu : (1u << raster.bitCount) - 1;
  const Rect r = clipped(raster, rect);
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    for (std::int32_t x = r.x1; x < r.x2; ++x) raster.setPixel(x, y, raster.pixel(x, y) ^ mask);
  }
}

void drawRasterLine(PageRaster& raster, RasterPoint a, RasterPoint b, int width, std::uint32_t value) {
  // Every pixel whose distance to the segment is at most half the pen's
  // width: round ends, no smoothing. A one-pixel pen keeps to the pixels
  // the segment crosses.
  const double radius = width <= 1 ? 0.5 : width / 2.0;
  // Truncation plus one covers the radius: 2.5 gives 3. The box's right and bottom get one more
  // because they are exclusive.
  const auto reach = static_cast<std::int32_t>(radius) + 1;
  const Rect box = clipped(raster, Rect{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                        std::max(a.x, b.x) + reach + 1, std::max(a.y, b.y) + reach + 1});
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  for (std::int32_t y = box.y1; y < box.y2; ++y) {
    for (std::int32_t x = box.x1; x < box.x2; ++x) {
      // The pixel's projection on the segment, 0 at `a` and 1 at `b`. Clamping it makes the ends
      // round; when both points coincide it stays 0 and a dot is drawn.
      double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = x - (a.x + t * dx);
      const double ey = y - (a.y + t * dy);
      // Comparing squares avoids a root. From (0, 0) to (2, 1) with width 1, pixel (1, 0) has t =
      // 0.4 and squared distance 0.2, within 0.25, so it is set.
      if (ex * ex + ey * ey <= radius * radius) raster.setPixel(x, y, value);
    }
  }
}

std::optional<PageRaster> cropRaster(const PageRaster& raster, const Rect& rect) {
  const Rect r = clipped(raster, rect);
  if (rectIsEmpty(r)) return std::nullopt;
  std::optional<PageRaster> piece = makeRaster(r.x2 - r.x1, r.y2 - r.y1, raster.bitCount, raster.palette);
  if (!piece) return std::nullopt;
  for (std::int32_t y = 0; y < piece->height; ++y) {
    // Rows cannot be copied as bytes, since a cut at 1 or 4 bits may start inside a byte and its
    // pixels must shift.
    for (std::int32_t x = 0; x < piece->width; ++x) piece->setPixel(x, y, raster.pixel(r.x1 + x, r.y1 + y));
  }
  return piece;
}

void copyIntoRaster(PageRaster& target, const PageRaster& piece, std::int32_t x, std::int32_t y) {
  // With equal depth and palette the values are copied unchanged, which is quicker and keeps an
  // index whose colour also occurs earlier in the palette.
  const bool sameColours = piece.bitCount == target.bitCount && piece.palette == target.palette;
  const Rect r = clipped(target, Rect{x, y, x + piece.width, y + piece.height});
  for (std::int32_t ty = r.y1; ty < r.y2; ++ty) {
    for (std::int32_t tx = r.x1; tx < r.x2; ++tx) {
      // Going through the colour is needed because the same index can mean different colours in
      // the two palettes.
      const std::uint32_t value = piece.pixel(tx - x, ty - y);
      target.setPixel(tx, ty, sameColours ? value : target.nearestValue(piece.colourOf(value)));
    }
  }
}

}  // namespace quvel::app
