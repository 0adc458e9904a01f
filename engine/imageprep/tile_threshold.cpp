/*
 * Turns an 8-bit grey page into a 1-bit one with a threshold that varies over the page. The entry
 * point devideFixedGrayImage2 cuts the page into tiles and measures each one; assignTileThresholds
 * pools the histograms of tiles with similar keys and writes one threshold per group back into the
 * tiles. buildThresholdImage interpolates these into one byte per pixel, and
 * compareWithThresholdImage sets the output bits. The stages share the tile array and the
 * threshold buffer, so each needs the fields filled by the one before it.
 */
#include "engine/imageprep/tile_threshold.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/gray_binarize.h"
#include "engine/imageprep/otsu.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

// Tile side: 40 pixels at 300 dpi, about 3.4 mm.
constexpr int kTileSidePer300Dpi = 40;
// Working resolution taken for a grey page that has none.
constexpr int kMinWorkResolution = 10;
constexpr int kDefaultWorkResolution = 400;
// Brightness keys per group.
constexpr int kKeysPerGroup = 12;
// Threshold of a group without pixels.
constexpr int kEmptyGroupThreshold = 100;
// The threshold lies this share of the way from Otsu's level to the light
// class mean: paper shading stays white.
constexpr double kTowardsLightMean = 0.35;
// Class means closer than this are one class: the threshold moves by their
// distance.
constexpr double kMinClassDistance = 15.0;

// Centre of tile `index` of `count` along a side of `size` pixels: the first
// tile's centre is the page's first pixel, the last one's its last pixel.
std::int32_t tileCentre(int index, int count, std::int32_t first, std::int32_t last, std::int32_t size) {
  // Centres moved to the page edges leave no border strip outside the interpolated blocks. With
  // side 53 and width 150 the three centres are 0, (53 + 106) / 2 = 79 and 149.
  if (index == 0) return 0;
  if (index == count - 1) return size - 1;
  return (first + last) / 2;
}

// The threshold of one group of tiles from its pooled histogram, kept within
// a byte (levels above 255 or below 0 would wrap to the opposite end).
int groupThreshold(const std::uint64_t (&counts)[kGrayLevels]) {
  std::uint64_t total = 0;
  for (std::uint64_t c : counts) total += c;
  // Keys may skip a group: tiles at keys 30 and 200 fall into groups 2 and 16, and the pools
  // between them stay empty. Returning here also avoids normalising a histogram with a sum of
  // zero.
  if (total == 0) return kEmptyGroupThreshold;
  double p[kGrayLevels];
  normalizeHistogram(counts, 0, kGrayLevels - 1, p);
  double eta = 0, mu0 = 0, mu1 = 0, w0 = 0, w1 = 0;
  const int t = otsuThresholdStats(p, kGrayLevels, &eta, &mu0, &mu1, &w0, &w1);
  // With t = 120 and mu1 = 190 the shift is int(0.35 * 70) = 24, so the threshold becomes 144.
  int threshold = t + int(kTowardsLightMean * (mu1 - t));
  const double delta = mu1 - mu0;
  // A nearly uniform group goes to one side as a whole. With mu0 = 195, mu1 = 205 and t = 200 the
  // value so far is 201; it drops to 191, below both means, when the light class is heavier, and
  // otherwise rises to 211, above both.
  if (delta < kMinClassDistance) threshold += w1 > w0 ? -int(delta) : int(delta);
  return std::clamp(threshold, 0, 255);
}

// Releases the work memory of one binarisation.
struct TileWork {
  // Either pointer may still be null when one allocation fails; the sizes are kept because both
  // release calls take them.
  GrayTile* tiles = nullptr;
  std::size_t tileCount = 0;
  std::uint8_t* threshold = nullptr;
  std::size_t thresholdBytes = 0;
  ~TileWork() {
    if (tiles != nullptr) FREE(tiles, tileCount * sizeof(GrayTile));
    if (threshold != nullptr) IFREE(threshold, thresholdBytes);
  }
};

}  // namespace

int measureTileGray(double* deviation, GrayTile* tile, const CPICT_INFO* gray, const quvel::Rect* rect) {
  std::memset(tile->histogram, 0, sizeof(tile->histogram));
  std::uint64_t sum = 0;
  double squares = 0;
  for (std::int32_t y = rect->y1; y <= rect->y2; ++y) {
    const std::uint8_t* row = gray->pixels + std::ptrdiff_t(y) * gray->bytesPerRow;
    for (std::int32_t x = rect->x1; x <= rect->x2; ++x) {
      ++tile->histogram[row[x]];
      sum += row[x];
      squares += double(row[x]) * row[x];
    }
  }
  const std::int64_t n = std::int64_t(rect->x2 - rect->x1 + 1) * (rect->y2 - rect->y1 + 1);
  tile->count = std::int32_t(n);
  const double mean = n > 0 ? double(sum) / double(n) : 0.0;
  double sd = 0;
  // Sample deviation from the running sums: levels 10 and 20 give sqrt((500 - 450) / 1), about
  // 7.07. On a flat tile rounding can make the difference slightly negative, and the max keeps
  // sqrt from returning NaN.
  if (n >= 2) sd = std::sqrt(std::max(0.0, (squares - mean * double(n) * mean) / double(n - 1)));
  *deviation = sd;
  return std::clamp(int(mean + 0.5), 0, 255);
}

void fillTileGradient(std::uint8_t* block, std::int32_t stride, std::int32_t w, std::int32_t h, int tl, int tr, int bl,
                      int br) {
  for (std::int32_t r = 0; r < h; ++r) {
    const double left = tl + double(r) * (bl - tl) / h;
    const double right = tr + double(r) * (br - tr) / h;
    std::uint8_t* row = block + std::ptrdiff_t(r) * stride;
    for (std::int32_t x = 0; x < w; ++x) {
      // The factor x + 1 makes the last column reach the right-hand value: from 100 to 110 over 5
      // columns the row reads 102, 104, 106, 108, 110.
      row[x] = static_cast<std::uint8_t>(std::clamp(int(left + (x + 1) * (right - left) / w + 0.5), 0, 255));
    }
  }
}

void buildThresholdImage(std::uint8_t* threshold, std::int32_t width, std::int32_t height, const GrayTile* tiles,
                         int nx, int ny) {
  // A page of one tile row (or column) spreads that row between its first
  // and last pixel rows, so that every pixel lies between two centres.
  const int columns = std::max(nx, 2);
  const int rows = std::max(ny, 2);
  const auto tileColumn = [&](int j) { return nx == 1 ? 0 : j; };
  const auto tileRow = [&](int i) { return ny == 1 ? 0 : i; };
  // Centres depend only on the column or the row, so the first tile row supplies every x and the
  // first tile column every y.
  const auto xc = [&](int j) { return nx == 1 ? (j == 0 ? 0 : width - 1) : tiles[j].centreX; };
  const auto yc = [&](int i) { return ny == 1 ? (i == 0 ? 0 : height - 1) : tiles[std::ptrdiff_t(i) * nx].centreY; };
  const auto at = [&](int i, int j) { return int(tiles[std::ptrdiff_t(tileRow(i)) * nx + tileColumn(j)].threshold); };
  for (int i = 0; i + 1 < rows; ++i) {
    for (int j = 0; j + 1 < columns; ++j) {
      // Both end centres are included, so neighbouring blocks share a row or column, and the block
      // filled later overwrites it.
      const std::int32_t w = xc(j + 1) - xc(j) + 1;
      const std::int32_t h = yc(i + 1) - yc(i) + 1;
      if (w <= 0 || h <= 0) continue;
      fillTileGradient(threshold + std::ptrdiff_t(yc(i)) * width + xc(j), width, w, h, at(i, j), at(i, j + 1),
                       at(i + 1, j), at(i + 1, j + 1));
    }
  }
}

void compareWithThresholdImage(const CPICT_INFO* gray, CPICT_INFO* out, const std::uint8_t* threshold) {
  for (std::int32_t y = 0; y < gray->height; ++y) {
    const std::uint8_t* g = gray->pixels + std::ptrdiff_t(y) * gray->bytesPerRow;
    const std::uint8_t* t = threshold + std::ptrdiff_t(y) * gray->width;
    std::uint8_t* o = bitRow(*out, y);
    // Clearing the whole row first, padding included, means the loop only has to set black bits,
    // even in a reused buffer.
    std::memset(o, 0, std::size_t(out->bytesPerRow));
    for (std::int32_t x = 0; x < gray->width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. The comparison is
      // strict, so a level equal to the threshold stays white.
      if (g[x] < t[x]) o[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
  }
}

int assignTileThresholds(CPICT_INFO* out, const CPICT_INFO* gray, std::uint8_t* threshold, GrayTile* tiles, int nx,
                         int ny) {
  const int count = nx * ny;
  int maxKey = 0;
  for (int i = 0; i < count; ++i) maxKey = std::max(maxKey, int(tiles[i].key));
  // Sized from the largest key, not from 255, because the deviation can lift a key higher: mean
  // 230 with deviation 70 gives 265, which is group 22.
  const int groups = maxKey / kKeysPerGroup + 1;
  using Histogram = std::uint64_t[kGrayLevels];
  auto* pools = static_cast<Histogram*>(CALLOC(std::size_t(groups), sizeof(Histogram)));
  if (pools == nullptr) return kBinarizeNoMemory;
  for (int i = 0; i < count; ++i) {
    GrayTile& tile = tiles[i];
    tile.group = std::clamp(int(tile.key) / kKeysPerGroup, 0, groups - 1);
    for (int v = 0; v < kGrayLevels; ++v) pools[tile.group][v] += std::uint64_t(tile.histogram[v]);
  }
  for (int g = 0; g < groups; ++g) {
    const auto value = static_cast<std::uint8_t>(groupThreshold(pools[g]));
    // The thresholds must be in the tiles before the surface is built, since buildThresholdImage
    // reads them from there.
    for (int i = 0; i < count; ++i) {
      if (tiles[i].group == g) tiles[i].threshold = value;
    }
  }
  FREE(pools, std::size_t(groups) * sizeof(Histogram));
  buildThresholdImage(threshold, gray->width, gray->height, tiles, nx, ny);
  compareWithThresholdImage(gray, out, threshold);
  return kBinarizeOk;
}

int devideFixedGrayImage2(CPICT_INFO* gray, CPICT_INFO* out) {
  if (!isGrayPicture(gray) || out == nullptr) return kBinarizeWrongPicture;
  const int prepared = prepareBitOutput(*gray, *out, false);
  if (prepared != kBinarizeOk) return prepared;
  // The lower limit also keeps the tile side above zero, as 10 * 40 / 300 = 1; the side is a
  // divisor below.
  if (gray->workResolution < kMinWorkResolution) gray->workResolution = kDefaultWorkResolution;

  const std::int32_t width = gray->width;
  const std::int32_t height = gray->height;
  std::int32_t side = gray->workResolution * kTileSidePer300Dpi / 300;
  // A page smaller than a tile in one direction takes its shorter dimension as the side: 600 x 30
  // pixels become 20 tiles in a single row.
  if (width < side || height < side) side = std::min(width, height);
  const int nx = int((width + side - 1) / side);
  const int ny = int((height + side - 1) / side);

  TileWork work;
  work.thresholdBytes = std::size_t(width) * std::size_t(height);
  work.threshold = allocZeroed(work.thresholdBytes);
  work.tileCount = std::size_t(nx) * std::size_t(ny);
  work.tiles = static_cast<GrayTile*>(CALLOC(work.tileCount, sizeof(GrayTile)));
  if (work.threshold == nullptr || work.tiles == nullptr) {
    ClearCPictInfo(out);
    return kBinarizeNoMemory;
  }
  std::memset(work.threshold, 255, work.thresholdBytes);

  for (int i = 0; i < ny; ++i) {
    for (int j = 0; j < nx; ++j) {
      GrayTile& tile = work.tiles[std::ptrdiff_t(i) * nx + j];
      tile = GrayTile{};
      tile.x1 = j * side;
      tile.y1 = i * side;
      // The end is inclusive and not reduced by one, so a tile also counts the first column of its
      // right neighbour; the min keeps the last tile on the page.
      tile.x2 = std::min(tile.x1 + side, width - 1);
      tile.y2 = std::min(tile.y1 + side, height - 1);
      tile.centreX = tileCentre(j, nx, tile.x1, tile.x2, width);
      tile.centreY = tileCentre(i, ny, tile.y1, tile.y2, height);
      const quvel::Rect r{tile.x1, tile.y1, tile.x2, tile.y2};
      tile.mean = static_cast<std::int16_t>(measureTileGray(&tile.deviation, &tile, gray, &r));
      tile.key = static_cast<std::int16_t>(int(tile.mean + 0.5 * tile.deviation));
    }
  }
  const int assigned = assignTileThresholds(out, gray, work.threshold, work.tiles, nx, ny);
  if (assigned != kBinarizeOk) ClearCPictInfo(out);
  return assigned;
}
