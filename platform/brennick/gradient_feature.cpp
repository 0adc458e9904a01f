// The gradient direction feature of the normalised character (ver2Feat).
//
// Method: 8-direction gradient feature with Gaussian zone sampling (Liu,
// Nakashima, Sako and Fujisawa), among the strongest directional features
// for Japanese and Chinese character recognition.
//
//  1. The Sobel operator gives the gradient of the ink level at every inner
//     cell of the 60 x 60 frame (x to the right, y upwards).
//  2. Each gradient vector is split between the two of the eight standard
//     directions (0 east, 1 north-east, 2 north, ... 7 south-east) that
//     enclose it, by the parallelogram rule: a vector between east and
//     north-east with components (X, Y), X >= Y >= 0, gives X - Y to east
//     and Y sqrt(2) to north-east. This gives eight direction planes.
//  3. Each plane is blurred with a Gaussian of sigma = sqrt(2) t / pi and
//     sampled at the centres of 7 x 7 zones of the 48 x 48 square, t = 48/7
//     being the zone spacing (the sampling theorem's choice of sigma for
//     that spacing). The blur reaches 9 cells from a centre, so edges in
//     the frame's margins count.
//  4. A value is scaled by the caller's gain g: one straight unit-contrast
//     edge through a zone centre, at right angles to a standard direction,
//     gives about 1.25 g (159 with the recogniser's gain of 127). Zones of
//     printed characters rarely see more than such an edge per direction,
//     so bytes seldom reach 255, where they saturate.
// Byte index = 49 x direction + 7 x zone row + zone column (rows from the
// top, columns from the left). Integer arithmetic throughout.

#include "platform/brennick/gradient_feature.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/brennick/fine_feature.h"
#include "platform/brennick/gradient_zones.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

namespace {

// The rows and columns of the frame that hold a nonzero level: [top,
// bottom) x [left, right), empty for a blank frame.
struct InkSpan {
  int top = kFrameSize, bottom = 0, left = kFrameSize, right = 0;
  std::uint32_t levels = 0;  // every level of the frame or-ed together
  bool empty() const { return top >= bottom; }
};

InkSpan inkSpan(const std::uint32_t* plane) {
  InkSpan span;
  std::uint32_t columns[kFrameSize] = {};
  for (int y = 0; y < kFrameSize; ++y) {
    const std::uint32_t* row = plane + y * kPlaneStride;
    std::uint32_t any = 0;
    for (int x = 0; x < kFrameSize; ++x) {
      any |= row[x];
      columns[x] |= row[x];
    }
    if (any == 0) continue;
    span.levels |= any;
    span.top = std::min(span.top, y);
    span.bottom = y + 1;
  }
  for (int x = 0; x < kFrameSize; ++x) {
    if (columns[x] == 0) continue;
    span.left = std::min(span.left, x);
    span.right = x + 1;
  }
  return span;
}

// inkSpan by the 256-bit path's reading of the frame.
InkSpan inkSpanWide(const std::uint32_t* plane) {
  const FrameInk ink = frameInkWide(plane);
  return ink.top < ink.bottom ? InkSpan{ink.top, ink.bottom, ink.left, ink.right, ink.levels} : InkSpan{};
}

// One inner cell's Sobel gradient split into two directions.
struct DirectionPair {
  int axis, diagonal;
  std::int64_t axisAmount, diagonalAmount;
};

// The axis and diagonal directions by the gradient's quadrant and whether
// it lies nearer the y axis: index (gx < 0) x 4 + (gyUp < 0) x 2 + (|gx| < |gyUp|).
// A zero component counts as positive.
constexpr int kAxisOf[8] = {0, 2, 0, 6, 4, 2, 4, 6};
constexpr int kDiagonalOf[8] = {1, 1, 7, 7, 3, 3, 5, 5};

DirectionPair splitGradient(std::int32_t gx, std::int32_t gyUp) {
  const std::int32_t ax = gx < 0 ? -gx : gx, ay = gyUp < 0 ? -gyUp : gyUp;
  // Looked up, not branched on: the signs change from cell to cell.
  const int index = (gx < 0 ? 4 : 0) + (gyUp < 0 ? 2 : 0) + (ax < ay ? 1 : 0);
  DirectionPair p;
  p.axis = kAxisOf[index];
  p.axisAmount = ax >= ay ? ax - ay : ay - ax;
  p.diagonal = kDiagonalOf[index];
  p.diagonalAmount = (std::min(ax, ay) * kRoot2 + (1 << 14)) >> 15;
  return p;
}

// A unit-contrast straight edge gives Sobel sums of 8 x kInk per cell of
// its length; the two weights carry 4096 each. The zone value of one edge
// through a zone centre is then about sigma sqrt(2 pi) = 7.74 edge cells.
// The byte is value x gain / 6.2, i.e. about 1.25 gain for such an edge.
constexpr std::int64_t kValueUnit = std::int64_t{8} * kInk * 4096 * 4096;
constexpr std::int64_t kValueDivisor = kValueUnit * 31 / 5;


// The Sobel sums of frame row y for columns [range.xBegin, range.xEnd):
// the smoothed sum of the three rows and the difference of the outer two
// per column, then the gradient of each cell.
void rowGradients(const std::uint32_t* plane, int y, const GradientRange& range, std::int32_t* gx, std::int32_t* gy) {
  const std::uint32_t* up = plane + (y - 1) * kPlaneStride;
  const std::uint32_t* mid = plane + y * kPlaneStride;
  const std::uint32_t* down = plane + (y + 1) * kPlaneStride;
  std::int32_t smooth[kFrameSize], rise[kFrameSize];
  for (int x = range.xBegin - 1; x <= range.xEnd; ++x) {
    smooth[x] = static_cast<std::int32_t>(up[x] + 2 * mid[x] + down[x]);
    rise[x] = static_cast<std::int32_t>(up[x]) - static_cast<std::int32_t>(down[x]);
  }
  for (int x = range.xBegin; x < range.xEnd; ++x) {
    gx[x] = smooth[x + 1] - smooth[x - 1];
    gy[x] = rise[x - 1] + 2 * rise[x] + rise[x + 1];
  }
}

// Adds one frame row's sums per direction and zone column to the zone rows
// that see frame row y.
template <typename RowSum>
void addRowToZones(int y, int d, const RowSum* rowZones, ZoneSums& zones) {
  const ZoneTaps& t = kZoneTable.taps[y];
  // Zone rows count from the top: frame row y belongs to zone row k.
  for (int i = 0; i < t.count; ++i)
    for (int zc = 0; zc < kZones; ++zc) zones[d][t.first + i][zc] += t.weight[i] * std::int64_t{rowZones[zc]};
}

// Any plane: each cell with a gradient adds its two directions' amounts to
// the zone columns that see it.
void gradientZones(const std::uint32_t* plane, const GradientRange& range, ZoneSums& zones) {
  // One frame row's sums per direction and zone column (and two more that
  // only ever get weight-0 additions); cleared after each row that added to
  // them.
  std::int64_t rowZones[kDirections][kZones + kMaxTaps - 1] = {};
  for (int y = range.yBegin; y < range.yEnd; ++y) {
    std::int32_t gx[kFrameSize], gy[kFrameSize];
    rowGradients(plane, y, range, gx, gy);
    unsigned touched = 0;  // bit d: direction d has additions in this row
    for (int x = range.xBegin; x < range.xEnd; ++x) {
      if ((gx[x] | gy[x]) == 0) continue;
      const DirectionPair p = splitGradient(gx[x], gy[x]);
      const ZoneTaps& t = kZoneTable.taps[x];
      for (int i = 0; i < kMaxTaps; ++i) {
        rowZones[p.axis][t.first + i] += t.weight[i] * p.axisAmount;
        rowZones[p.diagonal][t.first + i] += t.weight[i] * p.diagonalAmount;
      }
      touched |= 1u << p.axis | 1u << p.diagonal;
    }
    for (unsigned rest = touched; rest != 0; rest &= rest - 1) {
      const int d = std::countr_zero(rest);
      addRowToZones(y, d, rowZones[d], zones);
      std::fill(rowZones[d], rowZones[d] + kZones + kMaxTaps - 1, 0);
    }
  }
}

#if defined(__SSE2__) && defined(__x86_64__)

// The 128-bit path for planes with levels below kNarrowLevelLimit. Eight
// cells at a time: every cell's amounts are laid out per direction, zero
// where the cell has none, and each zone column's sum is the product of
// its column weights with that row.
constexpr int kColumnBlocks = kPaddedColumns / 8;
// Three blocks of eight cover a zone column's weights.
constexpr ZoneColumnWeights<24> kZoneColumnWeights;
static_assert(kZoneColumnWeights.fits());

// The frame's levels as 16-bit values, row by row; the columns past the
// frame 0.
using NarrowLevels = std::int16_t[kFrameSize][kPaddedColumns];

void narrowLevels(const std::uint32_t* plane, int firstRow, int endRow, NarrowLevels& levels) {
  // The last block's frame columns: 56..59.
  const __m128i lastFrameColumns = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint32_t* row = plane + y * kPlaneStride;
    for (int b = 0; b < kColumnBlocks; ++b) {
      // Levels below 2^12 pack without saturating; the columns past the
      // frame may hold anything and are cleared.
      __m128i v = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8 * b)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8 * b + 4)));
      if (b == kColumnBlocks - 1) v = _mm_and_si128(v, lastFrameColumns);
      _mm_store_si128(reinterpret_cast<__m128i*>(levels[y] + 8 * b), v);
    }
  }
}

// rowGradients in 16 bits for every column of the rows of the range, eight
// cells at a time; cells outside the frame's inner columns get 0 (those
// within it but outside the range have none). The range of a character
// normalised to the square reaches most blocks anyway.
void narrowGradients(const std::uint32_t* plane, const GradientRange& range, NarrowGradients& gradients) {
  alignas(16) NarrowLevels levels;
  narrowLevels(plane, range.yBegin - 1, range.yEnd + 1, levels);
  // The smoothed sum of the three rows and the difference of the outer two
  // per column, column x at x + 8 (the blocks before and after stay 0).
  alignas(16) std::int16_t smooth[kPaddedColumns + 16] = {}, rise[kPaddedColumns + 16] = {};
  for (int y = range.yBegin; y < range.yEnd; ++y) {
    for (int b = 0; b < kColumnBlocks; ++b) {
      const __m128i up = _mm_load_si128(reinterpret_cast<const __m128i*>(levels[y - 1] + 8 * b));
      const __m128i mid = _mm_load_si128(reinterpret_cast<const __m128i*>(levels[y] + 8 * b));
      const __m128i down = _mm_load_si128(reinterpret_cast<const __m128i*>(levels[y + 1] + 8 * b));
      _mm_store_si128(reinterpret_cast<__m128i*>(smooth + 8 + 8 * b),
                      _mm_add_epi16(_mm_add_epi16(up, down), _mm_add_epi16(mid, mid)));
      _mm_store_si128(reinterpret_cast<__m128i*>(rise + 8 + 8 * b), _mm_sub_epi16(up, down));
    }
    for (int x = 0; x < kPaddedColumns; x += 8) {
      const std::int16_t* s = smooth + 8 + x;
      const std::int16_t* r = rise + 8 + x;
      const __m128i inner = _mm_load_si128(reinterpret_cast<const __m128i*>(kInnerColumns.mask + x));
      const __m128i across = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - 1)));
      const __m128i centre = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
      const __m128i upward = _mm_add_epi16(_mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r - 1)),
                                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 1))),
                                           _mm_add_epi16(centre, centre));
      _mm_store_si128(reinterpret_cast<__m128i*>(gradients.gx[y] + x), _mm_and_si128(across, inner));
      _mm_store_si128(reinterpret_cast<__m128i*>(gradients.gy[y] + x), _mm_and_si128(upward, inner));
    }
  }
}

// The two directions of eight cells' gradients, as amounts per direction.
void splitGradients(__m128i gx, __m128i gy, __m128i (&amounts)[kDirections]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i xNegative = _mm_cmplt_epi16(gx, zero), yNegative = _mm_cmplt_epi16(gy, zero);
  const __m128i ax = _mm_max_epi16(gx, _mm_sub_epi16(zero, gx)), ay = _mm_max_epi16(gy, _mm_sub_epi16(zero, gy));
  const __m128i nearY = _mm_cmplt_epi16(ax, ay);
  const __m128i axis = _mm_max_epi16(_mm_sub_epi16(ax, ay), _mm_sub_epi16(ay, ax));
  // (min x sqrt(2) in 15-bit fixed point + 2^14) >> 15, the products in 32 bits.
  const __m128i shorter = _mm_min_epi16(ax, ay);
  const __m128i root2 = _mm_set1_epi16(static_cast<std::int16_t>(kRoot2));
  const __m128i low = _mm_mullo_epi16(shorter, root2), high = _mm_mulhi_epu16(shorter, root2);
  const __m128i half = _mm_set1_epi32(1 << 14);
  const __m128i d0 = _mm_srli_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), half), 15);
  const __m128i d1 = _mm_srli_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), half), 15);
  const __m128i diagonal = _mm_packs_epi32(d0, d1);
  // The axis: east or west nearer the x axis, north or south nearer the y
  // axis; the diagonal by the quadrant. A zero component counts as positive.
  const __m128i horizontal = _mm_andnot_si128(nearY, axis), vertical = _mm_and_si128(nearY, axis);
  amounts[0] = _mm_andnot_si128(xNegative, horizontal);
  amounts[4] = _mm_and_si128(xNegative, horizontal);
  amounts[2] = _mm_andnot_si128(yNegative, vertical);
  amounts[6] = _mm_and_si128(yNegative, vertical);
  const __m128i east = _mm_andnot_si128(xNegative, diagonal), west = _mm_and_si128(xNegative, diagonal);
  amounts[1] = _mm_andnot_si128(yNegative, east);
  amounts[7] = _mm_and_si128(yNegative, east);
  amounts[3] = _mm_andnot_si128(yNegative, west);
  amounts[5] = _mm_and_si128(yNegative, west);
}

// addRowToZones for row sums of at most 2^31 - 1, eight of them (the last
// unused): two products of a weight and a sum per 64-bit multiply.
void addRowToZonesNarrow(int y, int d, const std::int32_t* rowZones, ZoneSums& zones) {
  const ZoneTaps& t = kZoneTable.taps[y];
  const __m128i sums[2] = {_mm_load_si128(reinterpret_cast<const __m128i*>(rowZones)),
                           _mm_load_si128(reinterpret_cast<const __m128i*>(rowZones + 4))};
  for (int i = 0; i < t.count; ++i) {
    const __m128i weight = _mm_set1_epi32(t.weight[i]);
    std::int64_t* row = zones[d][t.first + i];
    for (int half = 0; half < 2; ++half) {
      const __m128i even = _mm_mul_epu32(sums[half], weight);                     // columns 0 and 2
      const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(sums[half], 32), weight);  // columns 1 and 3
      std::int64_t* to = row + 4 * half;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                       _mm_add_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)), _mm_unpacklo_epi64(even, odd)));
      if (half == 1) {  // column 6; column 7 does not exist
        to[2] += _mm_cvtsi128_si64(_mm_unpackhi_epi64(even, even));
        continue;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2),
                       _mm_add_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 2)), _mm_unpackhi_epi64(even, odd)));
    }
  }
}

// The totals of four vectors of four 32-bit sums, in the lanes of one.
__m128i totalsOfFour(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));  // a0+a2 b0+b2 a1+a3 b1+b3
  const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
  return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

void gradientZonesNarrow(const NarrowGradients& gradients, const GradientRange& range, ZoneSums& zones) {
  // The amounts of one row; columns outside the range stay 0.
  alignas(16) std::int16_t amounts[kDirections][kAmountColumns] = {};
  const int firstBlock = range.xBegin / 8, endBlock = (range.xEnd - 1) / 8 + 1;
  for (int y = range.yBegin; y < range.yEnd; ++y) {
    __m128i any[kDirections];
    for (__m128i& a : any) a = _mm_setzero_si128();
    for (int b = firstBlock; b < endBlock; ++b) {
      __m128i split[kDirections];
      splitGradients(_mm_load_si128(reinterpret_cast<const __m128i*>(gradients.gx[y] + 8 * b)),
                     _mm_load_si128(reinterpret_cast<const __m128i*>(gradients.gy[y] + 8 * b)), split);
      for (int d = 0; d < kDirections; ++d) {
        _mm_store_si128(reinterpret_cast<__m128i*>(amounts[d] + 8 * b), split[d]);
        any[d] = _mm_or_si128(any[d], split[d]);
      }
    }
    for (int d = 0; d < kDirections; ++d) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(any[d], _mm_setzero_si128())) == 0xFFFF) continue;
      // Each zone column's products over its span, four partial sums,
      // totalled four columns at a time.
      __m128i partial[kZones + 1];
      for (int zc = 0; zc < kZones; ++zc) {
        const std::int16_t* weight = kZoneColumnWeights.weight[zc];
        const std::int16_t* amount = amounts[d] + kZoneColumnWeights.first[zc];
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < kZoneColumnWeights.kSpan; k += 8)
          sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(weight + k)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(amount + k))));
        partial[zc] = sum;
      }
      partial[kZones] = _mm_setzero_si128();
      alignas(16) std::int32_t rowZones[kZones + 1];
      for (int zc = 0; zc < kZones; zc += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(rowZones + zc),
                        totalsOfFour(partial[zc], partial[zc + 1], partial[zc + 2], partial[zc + 3]));
      }
      addRowToZonesNarrow(y, d, rowZones, zones);
    }
  }
}

#endif

// The fastest path this build and processor can take.
GradientPath fastestGradientPath() {
  static const GradientPath path = gradientPathUsable(GradientPath::kVector256)   ? GradientPath::kVector256
                                   : gradientPathUsable(GradientPath::kVector128) ? GradientPath::kVector128
                                                                                  : GradientPath::kPlain;
  return path;
}


}  // namespace

bool gradientPathUsable(GradientPath path) {
  switch (path) {
    case GradientPath::kPlain:
      return true;
    case GradientPath::kVector128:
#if defined(__SSE2__) && defined(__x86_64__)
      return true;
#else
      return false;
#endif
    case GradientPath::kVector256:
#if defined(__SSE2__) && defined(__x86_64__)
      // The run-time library reports AVX2 only where the system saves the
      // 256-bit registers as well.
      __builtin_cpu_init();
      return wideGradientZonesBuilt() && __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

std::int16_t ver2FeatBy(GradientPath path, const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature,
                        std::int32_t gain) {
  if (plane == nullptr || feature == nullptr) return kBrennickFailed;
  std::fill(feature, feature + kGradientBytes, 0);
  if (size != kNormSize || gain < 1) return kBrennickFailed;
  // Only cells next to ink have a gradient: the rows and columns of the
  // frame's inner cells within one cell of a nonzero level.
  const bool wide = path == GradientPath::kVector256 && gradientPathUsable(path);
  const InkSpan ink = wide ? inkSpanWide(plane) : inkSpan(plane);
  if (ink.empty()) return kBrennickOk;  // no gradient anywhere: every byte 0
  const GradientRange range{std::max(1, ink.top - 1), std::min(kFrameSize - 1, ink.bottom + 1),
                            std::max(1, ink.left - 1), std::min(kFrameSize - 1, ink.right + 1)};
  ZoneSums zones = {};
  if (ink.levels >= kNarrowLevelLimit || !gradientPathUsable(path)) path = GradientPath::kPlain;
  switch (path) {
    case GradientPath::kPlain:
      gradientZones(plane, range, zones);
      break;
    case GradientPath::kVector128:
    case GradientPath::kVector256: {
#if defined(__SSE2__) && defined(__x86_64__)
      alignas(32) NarrowGradients gradients;
      if (path == GradientPath::kVector256) {
        narrowGradientsWide(plane, range, gradients);
        gradientZonesWide(gradients, range, zones);
      } else {
        narrowGradients(plane, range, gradients);
        gradientZonesNarrow(gradients, range, zones);
      }
#endif
      break;
    }
  }
  if (path == GradientPath::kVector256) {
    static_assert(kGradientBytes % 8 == 0 && kValueDivisor < (std::int64_t{1} << 45));
    zoneBytesWide(&zones[0][0][0], kGradientBytes, std::min(gain, 32767), kValueDivisor, feature);
    return kBrennickOk;
  }
  for (int d = 0; d < kDirections; ++d) {
    for (int zr = 0; zr < kZones; ++zr) {
      for (int zc = 0; zc < kZones; ++zc) {
        // zones < 2^47 and gain < 2^15 keep the product within 64 bits.
        const std::int64_t v = (zones[d][zr][zc] * std::min(gain, 32767) + kValueDivisor / 2) / kValueDivisor;
        feature[d * kZones * kZones + zr * kZones + zc] = static_cast<std::uint8_t>(std::min<std::int64_t>(v, 255));
      }
    }
  }
  return kBrennickOk;
}

}  // namespace quvel::brennick::detail

using namespace quvel::brennick::detail;

std::int16_t ver2Feat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature, std::int32_t gain) {
  return ver2FeatBy(fastestGradientPath(), plane, size, feature, gain);
}
