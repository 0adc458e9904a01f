#pragma once
// The zone sums of the gradient feature (gradient_feature.cpp), shared by
// its paths: the Gaussian zone weights and their tables, the range of
// cells with a gradient, the sums' layout, the limits and the 16-bit
// gradients of the vector paths, and the 256-bit path
// (gradient_zones_avx2.cpp), built with AVX2 and chosen at run time.
//
// Only data and compile-time tables live here: no function of this header
// is compiled into the AVX2 file, so no AVX2 copy of one can stand in for
// the plain one elsewhere in the library.

#include <cstdint>

#include "platform/brennick/fine_feature.h"

namespace quvel::brennick::detail {

// Gaussian weights exp(-d^2 / (2 sigma^2)) x 4096 for the distance
// d = m / 14 cells, m = 0..126: zone centres lie at multiples of 1/14 of a
// cell (centre of zone k = 125/14 + 96k/14 in cell coordinates).
inline constexpr std::int32_t kGaussian[127] = {
    4096, 4095, 4092, 4086, 4078, 4069, 4057, 4043, 4026, 4008, 3988, 3965, 3941, 3915, 3887, 3857,
    3825, 3791, 3756, 3719, 3680, 3640, 3598, 3555, 3511, 3465, 3418, 3370, 3320, 3270, 3219, 3167,
    3114, 3060, 3006, 2951, 2895, 2839, 2783, 2726, 2669, 2612, 2554, 2497, 2439, 2382, 2324, 2267,
    2210, 2154, 2097, 2041, 1986, 1931, 1876, 1822, 1769, 1716, 1664, 1613, 1562, 1513, 1464, 1415,
    1368, 1322, 1276, 1231, 1188, 1145, 1103, 1062, 1022, 983,  945,  908,  872,  837,  803,  770,
    738,  707,  677,  648,  619,  592,  565,  540,  515,  491,  468,  446,  425,  404,  385,  366,
    347,  330,  313,  297,  282,  267,  253,  239,  226,  214,  202,  191,  180,  170,  160,  151,
    143,  134,  126,  119,  112,  105,  98,   92,   87,   81,   76,   71,   67,   62,   58};
inline constexpr int kGaussianReach = 126;  // in 1/14 cells: 9 cells

// Weight of frame coordinate c for zone k (same for rows and columns); for
// the tables below, made at compile time.
consteval std::int32_t zoneWeight(int k, int c) {
  const int m = 14 * c - 125 - 96 * k;
  const int d = m < 0 ? -m : m;
  return d <= kGaussianReach ? kGaussian[d] : 0;
}

// The zones that see one frame coordinate, with their weights.
struct ZoneTaps {
  int first = 0;
  int count = 0;
  std::int32_t weight[kZones] = {};
};

// The zone taps of every frame coordinate.
inline constexpr auto kZoneTable = []() consteval {
  struct {
    ZoneTaps taps[kFrameSize];
  } table{};
  for (int c = 0; c < kFrameSize; ++c) {
    ZoneTaps& t = table.taps[c];
    t.first = -1;
    for (int k = 0; k < kZones; ++k) {
      const std::int32_t w = zoneWeight(k, c);
      if (w == 0) continue;
      if (t.first < 0) t.first = k;
      t.weight[t.count++] = w;
    }
    if (t.first < 0) t.first = 0;
  }
  return table;
}();

// A frame coordinate is seen by at most three zones; a column adds to three
// zone sums, those past its count with weight 0.
inline constexpr int kMaxTaps = 3;
static_assert([]() consteval {
  for (const ZoneTaps& t : kZoneTable.taps)
    if (t.count > kMaxTaps) return false;
  return true;
}());

// sqrt(2) in 15-bit fixed point.
inline constexpr std::int64_t kRoot2 = 46341;

// The frame rows and columns whose inner cells can have a gradient.
struct GradientRange {
  int yBegin, yEnd, xBegin, xEnd;
};

// The rows and columns of the frame that hold a nonzero level: [top,
// bottom) x [left, right), top >= bottom for a blank frame; and every level
// of the frame or-ed together.
struct FrameInk {
  int top, bottom, left, right;
  std::uint32_t levels;
};

// The zone sums of direction planes, [direction][zone row][zone column].
using ZoneSums = std::int64_t[kDirections][kZones][kZones];

// The vector paths serve planes whose levels stay below 2^12 (mdlV2 writes
// at most kInk): the levels, their Sobel sums and the gradients then fit
// 16 bits (|Sobel sum| <= 4 x 4095, diagonal amounts <= 23166), and a zone
// column's sum over a row fits 32 bits (its weights add up to less than
// 2^15), as does the sum of such products over the row's columns.
inline constexpr std::uint32_t kNarrowLevelLimit = 1u << 12;
// Frame columns padded to whole vectors.
inline constexpr int kPaddedColumns = 64;
static_assert(kFrameSize == kPaddedColumns - 4);
// Amounts per row: the padded columns and room for the last zone column's
// span (all 0 past the frame).
inline constexpr int kAmountColumns = 80;

// Each zone column's weights from its first weighted frame column on, `Span`
// of them (whole vectors), those past its reach 0.
template <int Span>
struct ZoneColumnWeights {
  static constexpr int kSpan = Span;
  alignas(32) std::int16_t weight[kZones][Span] = {};
  int first[kZones] = {};
  consteval ZoneColumnWeights() {
    for (int zc = 0; zc < kZones; ++zc) {
      first[zc] = -1;
      for (int x = 0; x < kFrameSize; ++x) {
        if (zoneWeight(zc, x) == 0) continue;
        if (first[zc] < 0) first[zc] = x;
        weight[zc][x - first[zc]] = static_cast<std::int16_t>(zoneWeight(zc, x));
      }
    }
  }
  // Every weight lies within the span, and the span within a row of
  // amounts.
  consteval bool fits() const {
    for (int zc = 0; zc < kZones; ++zc) {
      if (first[zc] < 0 || first[zc] + Span > kAmountColumns) return false;
      for (int x = first[zc] + Span; x < kFrameSize; ++x)
        if (zoneWeight(zc, x) != 0) return false;
    }
    return true;
  }
};

// The inner columns of the frame (those with a gradient), as a mask of
// 16-bit lanes.
struct InnerColumns {
  alignas(32) std::int16_t mask[kPaddedColumns] = {};
  constexpr InnerColumns() {
    for (int x = 1; x < kFrameSize - 1; ++x) mask[x] = -1;
  }
};
inline constexpr InnerColumns kInnerColumns;

// The Sobel gradients of a plane whose levels stay below kNarrowLevelLimit,
// in 16 bits, row by row: every column of the rows of a gradient range, 0
// outside the frame's inner columns.
struct NarrowGradients {
  alignas(32) std::int16_t gx[kFrameSize][kPaddedColumns];
  alignas(32) std::int16_t gy[kFrameSize][kPaddedColumns];
};

// Whether this build holds the 256-bit path.
bool wideGradientZonesBuilt();
// The feature's bytes of `count` (a multiple of 8) zone sums of the vector
// paths' planes (each below 2^47): min(255, (sum x gain + divisor / 2) /
// divisor) in integers, for a gain below 2^15 and a divisor below 2^45,
// eight at a time. Only where wideGradientZonesBuilt() and the processor has
// AVX2.
void zoneBytesWide(const std::int64_t* sums, int count, std::int32_t gain, std::int64_t divisor, std::uint8_t* bytes);
// The ink of the plane's frame, eight cells at a time. Only where
// wideGradientZonesBuilt() and the processor has AVX2.
FrameInk frameInkWide(const std::uint32_t* plane);
// The Sobel gradients of `range` of a plane whose levels stay below
// kNarrowLevelLimit into `gradients`, sixteen cells at a time: the 128-bit
// path's values. Only where wideGradientZonesBuilt() and the processor has
// AVX2.
void narrowGradientsWide(const std::uint32_t* plane, const GradientRange& range, NarrowGradients& gradients);
// The zone sums of the gradients of `range`, added to `zones`, by 256-bit
// vectors. Only where wideGradientZonesBuilt() and the processor has AVX2.
void gradientZonesWide(const NarrowGradients& gradients, const GradientRange& range, ZoneSums& zones);

}  // namespace quvel::brennick::detail
