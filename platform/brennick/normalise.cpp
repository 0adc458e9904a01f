// Normalisation of a character box into the fine feature's work plane
// (mdlV2).
//
// Method: linear normalisation blended with nonlinear normalisation by
// line-density equalisation (after Tsukumo and Tanaka, and Yamada et al.),
// and aspect-ratio-adaptive placement (Liu et al.). Line-density
// equalisation spaces the strokes of a character evenly, so that the same
// character in fonts of different proportions lands on much the same grid;
// printed characters need only a little of it, and a full dose would also
// deform thin characters and blur small ones. Trials across Japanese fonts
// (nearest class mean over some 800 kana and kanji, four training and four
// unseen font designs, 20 to 64 pixels) put the best blend near a fifth of
// line density, a little ahead of linear normalisation alone.
//
//  1. The box is read into a work grid of at most 128 x 128 cells. Boxes up
//     to 128 pixels keep their pixels; larger ones are reduced by a whole
//     factor, each cell holding the ink share of its block (black from half).
//  2. Line densities. Along every grid row, the strokes (black runs) are
//     found; the cells from the start of one stroke to the start of the
//     next get 1 / that pitch, the cells of the last stroke 1 / its width.
//     The density at a cell is thus the number of strokes per cell around
//     it. Summed over the rows this is the column density; the columns give
//     the row density the same way.
//  3. Each density is blended with a uniform one: d% of line density (d is
//     the caller's last argument) and (100 - d)% uniform, both summing to
//     one; a box without ink is normalised linearly. The cumulative blend
//     maps grid positions onto the normalised axis.
//  4. The longer side of the box becomes 48 cells and the shorter one
//     48 sqrt(sin(pi/2 r)), r the box's short-to-long ratio (aspect-ratio
//     adaptive normalisation): the shape keeps a trace of its aspect while
//     thin characters are widened enough to show their strokes. The result
//     is centred in the 48 x 48 square.
//  5. Every normalised cell takes the mean ink of the grid area that maps
//     onto it (exact fractional overlaps), as a level 0..kInk.
// Everything is integer arithmetic, so the plane is the same on every
// machine and build.

#include "platform/brennick/normalise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/base/bit_pixels.h"
#include "platform/brennick/cell_levels.h"
#include "platform/brennick/fine_feature.h"
#include "platform/brennick/line_density.h"
#include "platform/brennick/normalise_taps.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

namespace {

constexpr int kGridMax = kTapGridMax;
// Grid positions are fixed point with 12 fractional bits.
constexpr int kSubBits = kTapSubBits;
constexpr std::int64_t kSub = std::int64_t{1} << kSubBits;
// Output positions of the cumulative map: 16 fractional bits.
constexpr int kPosBits = 16;
constexpr std::uint8_t kFullCover = 255;
// A grid cell counts as inked from half cover.
constexpr std::uint8_t kHalfCover = kFullCover / 2 + 1;
// Words of a line of inked-cell bits.
constexpr int kInkWords = kGridMax / 64;
static_assert(kInkWords == kLineWords && kGridMax == kLineCellsMax);

// Normalised length of the shorter side for a short-to-long ratio of k/48:
// round(48 sqrt(sin(pi/2 x k/48))), at least 1.
constexpr std::uint8_t kAdaptiveShortSide[kNormSize + 1] = {
    1,  9,  12, 15, 17, 19, 21, 23, 24, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 37, 38, 39, 40, 40,
    41, 42, 42, 43, 43, 44, 44, 45, 45, 45, 46, 46, 46, 47, 47, 47, 47, 48, 48, 48, 48, 48, 48, 48};

struct BoxBits {
  const std::uint8_t* topLeft;
  std::int32_t bytesPerRow;
  std::int32_t bitOffset;

  // Calls `onBlack(x)` for each black pixel of row y, x = 0..width - 1,
  // skipping white bytes whole.
  template <class OnBlack>
  void forBlackInRow(std::int32_t y, std::int32_t width, OnBlack onBlack) const {
    const std::uint8_t* row = topLeft + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
    const std::int32_t end = bitOffset + width;  // bit position after the last pixel
    for (std::int32_t byte = 0; byte * 8 < end; ++byte) {
      unsigned v = row[byte];
      if (byte == 0) v &= 0xFFu >> bitOffset;
      if (byte * 8 + 8 > end) v &= (0xFF00u >> (end - byte * 8)) & 0xFFu;
      while (v != 0) {
        const int bit = std::countl_zero(static_cast<std::uint8_t>(v));
        onBlack(byte * 8 + bit - bitOffset);
        v &= ~(0x80u >> bit);
      }
    }
  }

  // The black pixels of row y, x = 0..width - 1 (width <= kGridMax), as
  // bits: bit x % 64 of word x / 64.
  void rowBits(std::int32_t y, std::int32_t width, std::uint64_t (&bits)[kInkWords]) const {
    const std::uint8_t* row = topLeft + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
    const std::int32_t end = bitOffset + width;  // bit position after the last pixel
    const std::int32_t bytes = (end + 7) / 8;
    // The row's bits by bit position from topLeft (at most 135 of them),
    // eight bytes to a word in their order, each byte's pixels then
    // reversed so that the leftmost is the lowest bit. Only the row's own
    // bytes are read; the bits before bitOffset are shifted out below.
    std::uint64_t positions[kInkWords + 1] = {};
    for (std::int32_t k = 0; k * 8 < bytes; ++k) {
      const std::int32_t n = std::min(8, bytes - k * 8);
      std::uint64_t v = 0;
      if (n == 8) {
        std::memcpy(&v, row + k * 8, 8);
        v = littleEndianWord(v);
      } else {
        for (std::int32_t b = 0; b < n; ++b) v |= std::uint64_t{row[k * 8 + b]} << (8 * b);
      }
      positions[k] = reverseBitsInBytes(v);
    }
    // The pixels from `end` on.
    const std::int32_t last = end / 64;
    if (last <= kInkWords) {
      if (end % 64 != 0) positions[last] &= (std::uint64_t{1} << (end % 64)) - 1;
      for (std::int32_t k = last + (end % 64 != 0 ? 1 : 0); k <= kInkWords; ++k) positions[k] = 0;
    }
    for (int k = 0; k < kInkWords; ++k) {
      bits[k] = positions[k] >> bitOffset;
      if (bitOffset != 0) bits[k] |= positions[k + 1] << (64 - bitOffset);
    }
  }

 private:
  // A word loaded from memory as the eight bytes' values, the first byte
  // lowest.
  static std::uint64_t littleEndianWord(std::uint64_t loaded) {
    if constexpr (std::endian::native == std::endian::little) return loaded;
    return __builtin_bswap64(loaded);
  }
  // Each byte of the word with its bits in reverse order.
  static std::uint64_t reverseBitsInBytes(std::uint64_t v) {
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    return ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
  }
};

// The work of one normalisation; lives on the caller's stack.
struct Work {
  std::int32_t gridWidth = 0;
  std::int32_t gridHeight = 0;
  std::uint8_t cover[kGridMax * kGridMax];  // ink share 0..255, row stride gridWidth
  // The inked cells (share at least half) as bits: bit x of row y, bit y
  // of column x.
  std::uint64_t rowInk[kGridMax][kInkWords];
  std::uint64_t columnInk[kGridMax][kInkWords];
  std::int32_t columnDensity[kGridMax];
  std::int32_t rowDensity[kGridMax];
  std::int64_t xBounds[kNormSize + 1];  // grid position of each normalised column edge, kSubBits
  std::int64_t yBounds[kNormSize + 1];
  std::uint32_t rowPass[kGridMax * kNormSize];  // grid rows resampled to the normalised columns
  // The cells of grid row y with a nonzero cover lie in [coverBegin[y],
  // coverEnd[y]); the row is blank when the span is empty.
  std::int32_t coverBegin[kGridMax];
  std::int32_t coverEnd[kGridMax];
  // The normalised columns that grid row y's cover reaches, [passBegin[y],
  // passEnd[y]): its row pass is written there only (0 elsewhere).
  std::int32_t passBegin[kGridMax];
  std::int32_t passEnd[kGridMax];

  std::uint8_t& at(std::int32_t x, std::int32_t y) { return cover[y * gridWidth + x]; }
  void clearInk() {
    std::memset(rowInk, 0, sizeof rowInk[0] * gridHeight);
    std::memset(columnInk, 0, sizeof columnInk[0] * gridWidth);
  }
  void setCoverSpan(std::int32_t y, std::int32_t begin, std::int32_t end) {
    coverBegin[y] = begin;
    coverEnd[y] = end;
  }
  bool rowBlank(std::int32_t y) const { return coverBegin[y] >= coverEnd[y]; }
  void markInk(std::int32_t x, std::int32_t y) {
    rowInk[y][x / 64] |= std::uint64_t{1} << (x % 64);
    columnInk[x][y / 64] |= std::uint64_t{1} << (y % 64);
  }
};

// Step 1: the work grid.
void readGrid(const BoxBits& box, std::int32_t width, std::int32_t height, Work& w) {
  const std::int32_t factor = std::max<std::int32_t>(1, (std::max(width, height) + kGridMax - 1) / kGridMax);
  w.gridWidth = (width + factor - 1) / factor;
  w.gridHeight = (height + factor - 1) / factor;
  w.clearInk();
  if (factor == 1) {
    // Every pixel is a cell, inked when black: the row's bits are its line
    // of inked cells.
    std::memset(w.cover, 0, static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
      box.rowBits(y, width, w.rowInk[y]);
      std::int32_t first = width, last = -1;
      for (int k = 0; k < kInkWords; ++k) {
        const std::uint64_t ink = w.rowInk[y][k];
        if (ink == 0) continue;
        // The row's first and last inked cells from the words' ends.
        first = std::min(first, k * 64 + std::countr_zero(ink));
        last = k * 64 + 63 - std::countl_zero(ink);
        for (std::uint64_t v = ink; v != 0; v &= v - 1) {
          const std::int32_t x = k * 64 + std::countr_zero(v);
          w.at(x, y) = kFullCover;
          w.columnInk[x][y / 64] |= std::uint64_t{1} << (y % 64);
        }
      }
      w.setCoverSpan(y, first, last + 1);
    }
    return;
  }
  std::int32_t counts[kGridMax];
  for (std::int32_t gy = 0; gy < w.gridHeight; ++gy) {
    std::fill(counts, counts + w.gridWidth, 0);
    const std::int32_t y1 = gy * factor, y2 = std::min(height, y1 + factor);
    for (std::int32_t y = y1; y < y2; ++y) {
      box.forBlackInRow(y, width, [&](std::int32_t x) { ++counts[x / factor]; });
    }
    std::int32_t first = w.gridWidth, last = -1;
    for (std::int32_t gx = 0; gx < w.gridWidth; ++gx) {
      const std::int32_t cw = std::min(width, (gx + 1) * factor) - gx * factor;
      const std::int32_t area = cw * (y2 - y1);
      w.at(gx, gy) = static_cast<std::uint8_t>((counts[gx] * kFullCover + area / 2) / area);
      if (w.at(gx, gy) >= kHalfCover) w.markInk(gx, gy);
      if (w.at(gx, gy) != 0) {
        first = std::min(first, gx);
        last = gx;
      }
    }
    w.setCoverSpan(gy, first, last + 1);
  }
}

void lineDensities(Work& w) {
  const std::int32_t gridWidth = w.gridWidth, gridHeight = w.gridHeight;
  std::int32_t columnSteps[kGridMax + 1] = {}, rowSteps[kGridMax + 1] = {};
  addPitchStepsOfLines(w.rowInk, gridHeight, gridWidth, columnSteps);
  addPitchStepsOfLines(w.columnInk, gridWidth, gridHeight, rowSteps);
  std::int32_t density = 0;
  for (std::int32_t x = 0; x < gridWidth; ++x) w.columnDensity[x] = density += columnSteps[x];
  density = 0;
  for (std::int32_t y = 0; y < gridHeight; ++y) w.rowDensity[y] = density += rowSteps[y];
}

// Step 3 for one axis of `n` cells mapped onto `outSize` normalised cells:
// bounds[u] is the grid position (kSubBits) of normalised edge u, u = 0..outSize.
void axisBounds(const std::int32_t* density, std::int32_t n, std::int32_t outSize, std::int32_t uniformShare,
                std::int64_t* bounds) {
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) total += density[i];
  const std::int64_t share = total == 0 ? 100 : uniformShare;
  // pos[i]: normalised position of grid edge i, kPosBits. Magnitudes stay
  // below 2^60: total < 2^23, n <= 2^7, outSize <= 48.
  // pos[i] = (outSize << kPosBits) * ((100 - share) * prefix(i) * n +
  // share * i * weight) / denominator, prefix(i) the density of cells
  // before i: the numerator grows by one step per grid cell.
  std::int64_t pos[kGridMax + 1];
  const std::int64_t weight = std::max<std::int64_t>(total, 1), denominator = 100 * weight * n;
  const std::int64_t scale = static_cast<std::int64_t>(outSize) << kPosBits;
  const std::int64_t densityStep = scale * (100 - share) * n, uniformStep = scale * share * weight;
  std::int64_t numerator = 0;
  pos[0] = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    numerator += densityStep * density[i] + uniformStep;
    pos[i + 1] = numerator / denominator;
  }
  std::int32_t i = 0;
  for (std::int32_t u = 0; u < outSize; ++u) {
    const std::int64_t target = static_cast<std::int64_t>(u) << kPosBits;
    while (i < n - 1 && pos[i + 1] <= target) ++i;
    const std::int64_t span = pos[i + 1] - pos[i];
    const std::int64_t fraction = span > 0 ? std::min(kSub, ((target - pos[i]) << kSubBits) / span) : 0;
    bounds[u] = (static_cast<std::int64_t>(i) << kSubBits) + fraction;
  }
  bounds[outSize] = static_cast<std::int64_t>(n) << kSubBits;
}

// Step 5: resample the grid onto outWidth x outHeight cells of the plane at
// (left, top), every one of them written.
void resample(Work& w, std::int32_t outWidth, std::int32_t outHeight, std::int32_t left, std::int32_t top,
              std::uint32_t* plane) {
  AxisTaps xt, yt;
  xt.build(w.xBounds, outWidth, w.gridWidth);
  xt.makeFixedRows(outWidth);
  yt.build(w.yBounds, outHeight, w.gridHeight);
  // A row's sums stay below 2^27 (lengths of 2^12 at most, over at most
  // 2^7 cells, times 255): 32-bit arithmetic holds them.
  // Blank grid rows add nothing and are skipped by both passes; in the
  // others, the normalised columns outside the row's cover span would get
  // 0, so they are neither written nor added.
  const bool widePass = wideRowPassServe();
  for (std::int32_t y = 0; y < w.gridHeight; ++y) {
    if (w.rowBlank(y)) continue;
    const std::uint8_t* row = &w.at(0, y);
    std::uint32_t* pass = &w.rowPass[y * kNormSize];
    w.passBegin[y] = xt.firstOut[w.coverBegin[y]];
    w.passEnd[y] = xt.lastOut[w.coverEnd[y] - 1] + 1;
    if (widePass)
      rowPassFixedWide(xt, row, w.passBegin[y], w.passEnd[y], pass);
    else
      rowPassFixed(xt, row, w.passBegin[y], w.passEnd[y], pass);
  }
  double columnInverse[kNormSize];
  for (std::int32_t u = 0; u < outWidth; ++u) columnInverse[u] = 1.0 / static_cast<double>(xt.span[u]);
  // Spans stay below 2^20 (128 grid cells of 2^12), so the largest area
  // fits 64 bits.
  const std::int64_t largestArea = *std::max_element(xt.span, xt.span + outWidth) *
                                   *std::max_element(yt.span, yt.span + outHeight) * kFullCover;
  const bool wide = wideCellLevelsServe(largestArea);
  for (std::int32_t v = 0; v < outHeight; ++v) {
    // Lengths below 2^13 times row sums below 2^27, as 32 x 32-bit products.
    std::uint64_t sums[kNormSize];
    std::fill(sums, sums + outWidth, std::uint64_t{0});
    for (std::int32_t t = yt.first[v]; t < yt.first[v + 1]; ++t) {
      const std::int32_t y = yt.cell[t];
      if (w.rowBlank(y)) continue;
      const std::uint32_t* pass = &w.rowPass[y * kNormSize];
      if (widePass)
        addRowPassWide(sums, pass, yt.length[t], w.passBegin[y], w.passEnd[y]);
      else
        addRowPass(sums, pass, yt.length[t], w.passBegin[y], w.passEnd[y]);
    }
    std::uint32_t* out = plane + (top + v) * kPlaneStride + left;
    if (wide)
      cellLevelsWide(sums, xt.span, columnInverse, yt.span[v], outWidth, out);
    else
      cellLevels(sums, xt.span, columnInverse, yt.span[v], outWidth, out);
  }
}

// Clears the plane outside the outWidth x outHeight cells at (left, top),
// which resample writes in full: the right part of each of those rows and
// the left part of the next are one stretch.
void clearAround(std::uint32_t* plane, std::int32_t left, std::int32_t top, std::int32_t outWidth,
                 std::int32_t outHeight) {
  // A stretch is at least kPlaneStride - kNormSize cells long, so it is
  // cleared in blocks of a fixed size that the compiler writes inline (a
  // call of memset for each of some fifty short stretches cost more than
  // the stores), the last block ending where the stretch ends, over part
  // of the one before it.
  constexpr std::ptrdiff_t kBlock = 8;
  static_assert(kPlaneStride - kNormSize >= kBlock);
  auto clear = [](std::uint32_t* from, std::uint32_t* to) {
    for (; to - from > kBlock; from += kBlock) std::memset(from, 0, kBlock * sizeof(std::uint32_t));
    std::memset(to - kBlock, 0, kBlock * sizeof(std::uint32_t));
  };
  std::uint32_t* from = plane;
  for (std::int32_t y = top; y < top + outHeight; ++y) {
    std::uint32_t* row = plane + y * kPlaneStride;
    clear(from, row + left);
    from = row + left + outWidth;
  }
  clear(from, plane + kPlaneEntries);
}

}  // namespace

// The normalised size of the box's sides (step 4).
void adaptiveSize(std::int32_t width, std::int32_t height, std::int32_t& outWidth, std::int32_t& outHeight) {
  const std::int32_t longer = std::max(width, height), shorter = std::min(width, height);
  const std::int32_t ratio = static_cast<std::int32_t>((std::int64_t{2} * kNormSize * shorter + longer) / (2 * longer));
  const std::int32_t side = kAdaptiveShortSide[std::clamp(ratio, 0, kNormSize)];
  outWidth = width >= height ? kNormSize : side;
  outHeight = width >= height ? side : kNormSize;
}

}  // namespace quvel::brennick::detail

using namespace quvel::brennick::detail;

std::int16_t mdlV2(const std::uint8_t* topLeft, std::int32_t bytesPerRow, std::int32_t bitOffset,
                   std::int32_t /*reserved*/, std::int32_t width, std::int32_t height, std::uint32_t* plane,
                   std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t marginX, std::int32_t marginY,
                   std::int32_t normWidth, std::int32_t normHeight, std::int32_t lineDensityShare) {
  if (plane == nullptr) return kBrennickFailed;
  // A refused box leaves the plane cleared.
  auto refuse = [plane] {
    std::memset(plane, 0, kPlaneEntries * sizeof(std::uint32_t));
    return kBrennickFailed;
  };
  // The feature is defined for one geometry only; see fine_feature.h.
  if (frameWidth != kFrameSize || frameHeight != kFrameSize || marginX != kFrameMargin ||
      marginY != kFrameMargin || normWidth != kNormSize || normHeight != kNormSize) {
    return refuse();
  }
  if (topLeft == nullptr || bytesPerRow < 1 || bitOffset < 0 || bitOffset > 7 || width < 1 || height < 1 ||
      width > kMaxFeatureBoxSide || height > kMaxFeatureBoxSide ||
      static_cast<std::int64_t>(bitOffset) + width > static_cast<std::int64_t>(bytesPerRow) * 8) {
    return refuse();
  }
  Work work;
  readGrid(BoxBits{topLeft, bytesPerRow, bitOffset}, width, height, work);
  lineDensities(work);
  std::int32_t outWidth = 0, outHeight = 0;
  adaptiveSize(width, height, outWidth, outHeight);
  const std::int32_t share = 100 - std::clamp(lineDensityShare, 0, 100);
  axisBounds(work.columnDensity, work.gridWidth, outWidth, share, work.xBounds);
  axisBounds(work.rowDensity, work.gridHeight, outHeight, share, work.yBounds);
  const std::int32_t left = kFrameMargin + (kNormSize - outWidth) / 2;
  const std::int32_t top = kFrameMargin + (kNormSize - outHeight) / 2;
  clearAround(plane, left, top, outWidth, outHeight);
  resample(work, outWidth, outHeight, left, top, plane);
  return kBrennickOk;
}
