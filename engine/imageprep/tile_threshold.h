#pragma once
// Tile-threshold binarisation of a grey page whose lighting or paper tone
// varies: the page is cut into square tiles of about 3.4 mm, tiles of
// similar brightness are grouped, each group gets an Otsu threshold from its
// pooled histogram, and the tile thresholds are spread over the page as a
// smooth surface (bilinear between tile centres). A pixel darker than the
// surface is black.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// One tile of the page.
struct GrayTile {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive; tiles share their last row and column
  std::uint8_t threshold = 0;                   // the threshold of the tile's group
  std::int16_t mean = 0;                        // rounded mean grey level
  double deviation = 0;                         // standard deviation of the grey levels
  std::int16_t key = 0;                         // brightness key: trunc(mean + deviation / 2)
  std::int32_t group = 0;
  std::int32_t centreX = 0, centreY = 0;  // where the tile's threshold holds exactly
  std::int32_t histogram[256] = {};
  std::int32_t count = 0;  // pixels
};

// Binarises the grey picture `gray` into `out` (1-bit, gray's geometry and
// resolutions; an existing buffer of `out` is reused when large enough).
// A working resolution of `gray` below 10 is set to 400 in `gray`.
// Results: 1 done; -132 not an 8-bit grey picture; kNoMemory out of memory (the
// output is cleared then; an output buffer too small for the page leaves it
// untouched).
QUVEL_C_EXPORT int devideFixedGrayImage2(CPICT_INFO* gray, CPICT_INFO* out);

// Fills tile's histogram and pixel count from the inclusive rectangle of
// `gray`, *deviation with the standard deviation (0 under 2 pixels); returns
// the mean rounded to 0..255.
int measureTileGray(double* deviation, GrayTile* tile, const CPICT_INFO* gray, const quvel::Rect* rect);

// Groups the nx x ny tiles by brightness key (12 levels a group), gives each
// group a threshold, then builds the threshold surface `threshold` (gray's
// width x height bytes, a row of `width` bytes) and writes `out`.
// 1, or kNoMemory.
int assignTileThresholds(CPICT_INFO* out, const CPICT_INFO* gray, std::uint8_t* threshold, GrayTile* tiles, int nx,
                         int ny);

// Spreads the tile thresholds over the threshold surface (width x height
// bytes): bilinear between the centres of each 2 x 2 group of tiles. A page
// of one tile row or column is spread along its one direction and a single
// tile fills the page.
void buildThresholdImage(std::uint8_t* threshold, std::int32_t width, std::int32_t height, const GrayTile* tiles,
                         int nx, int ny);

// Fills a block of w x h bytes (rows `stride` bytes apart) between the four
// corner thresholds: row r runs from L = tl + r (bl - tl) / h to
// R = tr + r (br - tr) / h, column x is trunc(L + (x + 1)(R - L) / w + 0.5).
void fillTileGradient(std::uint8_t* block, std::int32_t stride, std::int32_t w, std::int32_t h, int tl, int tr, int bl,
                      int br);

// out = black where gray's level is below the threshold surface.
void compareWithThresholdImage(const CPICT_INFO* gray, CPICT_INFO* out, const std::uint8_t* threshold);
