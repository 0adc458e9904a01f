#pragma once
// The touch-up tool's working copy of a page: its pixels at the page's own
// depth (1, 4, 8 or 24 bits) in top-down rows, with the colour table, and
// the drawing the tool does on it: round pens without smoothing, filled
// and inverted rectangles, pieces cut out and copied in (clipped by the
// page). Colours are pixel values: palette indexes, or 0xRRGGBB at 24 bits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app {

struct RasterColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const RasterColour&, const RasterColour&) = default;
};

struct RasterPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const RasterPoint&, const RasterPoint&) = default;
};

struct PageRaster {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitCount = 1;
  std::size_t stride = 0;              // bytes per row, padded to 4
  std::vector<RasterColour> palette;   // empty at 24 bits
  std::vector<std::uint8_t> rows;      // top-down

  std::uint32_t pixel(std::int32_t x, std::int32_t y) const;
  void setPixel(std::int32_t x, std::int32_t y, std::uint32_t value);
  bool contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  RasterColour colourOf(std::uint32_t value) const;
  // The pixel value nearest to `colour`: the closest palette entry.
  std::uint32_t nearestValue(RasterColour colour) const;
};

// Largest width or height of a raster (the image layer's limit).
inline constexpr std::int32_t kMaxRasterSide = 32767;

// A white raster (value 0 everywhere) of that geometry; nothing when a side
// is not 1..kMaxRasterSide, the depth is not 1, 4, 8 or 24, or memory fails.
std::optional<PageRaster> makeRaster(std::int32_t width, std::int32_t height, int bitCount,
                                     std::vector<RasterColour> palette);
// The pixels of the packed bitmap `dib`; nothing for a null block or one
// that does not validate.
std::optional<PageRaster> rasterFromDib(GHandle dib);
// A copy of `dib` with its rows replaced by those of `raster` (same size and
// depth): header and colour table stay the old block's. Null when they do
// not match or memory fails.
GHandle commitRasterToDib(GHandle dib, const PageRaster& raster);
// A new packed bitmap of `raster` with an information header whose
// resolution fields are `pelsPerMeter`. Null when memory fails.
GHandle packRaster(const PageRaster& raster, std::int32_t pelsPerMeter);

// Drawing, clipped by the raster. `rect` has its right and bottom outside.
void fillRasterRect(PageRaster& raster, const Rect& rect, std::uint32_t value);
// Every bit of the pixel values inside `rect` flipped.
void invertRasterRect(PageRaster& raster, const Rect& rect);
// A line from `a` to `b` with a round pen `width` pixels across.
void drawRasterLine(PageRaster& raster, RasterPoint a, RasterPoint b, int width, std::uint32_t value);
// The pixels of `rect` (clipped by the raster) as a raster of their own;
// nothing when the clipped rectangle is empty or memory fails.
std::optional<PageRaster> cropRaster(const PageRaster& raster, const Rect& rect);
// `piece` copied with its top-left corner at (x, y), colours converted to
// the nearest of `target`'s, clipped by `target`.
void copyIntoRaster(PageRaster& target, const PageRaster& piece, std::int32_t x, std::int32_t y);

}  // namespace quvel::app
