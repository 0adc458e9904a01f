// The 256-bit path of the gradient feature's zone sums (gradientZonesWide),
// built with AVX2 and chosen at run time where the processor has it. From
// the 16-bit gradients, it does the 128-bit path's work sixteen cells at a
// time: integer sums only,
// so the zone sums, and the bytes, are those of the plain path. Where the
// file is built without AVX2, wideGradientZonesBuilt() says so and the path
// is never chosen.

#include "platform/brennick/gradient_zones.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace quvel::brennick::detail {

#if defined(__AVX2__)

namespace {

// Two blocks of sixteen cover a zone column's weights.
constexpr ZoneColumnWeights<32> kZoneColumnWeights;
static_assert(kZoneColumnWeights.fits());

// The two directions of sixteen cells' gradients, as amounts per direction
// (the plain path's splitGradient per cell).
void splitGradientsWide(__m256i gx, __m256i gy, __m256i (&amounts)[kDirections]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i xNegative = _mm256_cmpgt_epi16(zero, gx), yNegative = _mm256_cmpgt_epi16(zero, gy);
  const __m256i ax = _mm256_abs_epi16(gx), ay = _mm256_abs_epi16(gy);
  const __m256i nearY = _mm256_cmpgt_epi16(ay, ax);
  const __m256i axis = _mm256_abs_epi16(_mm256_sub_epi16(ax, ay));
  // (min x sqrt(2) in 15-bit fixed point + 2^14) >> 15 = min + (min x
  // (kRoot2 - 2^15) + 2^14) >> 15, the second term a rounded high product.
  const __m256i shorter = _mm256_min_epi16(ax, ay);
  const __m256i diagonal =
      _mm256_add_epi16(shorter, _mm256_mulhrs_epi16(shorter, _mm256_set1_epi16(static_cast<std::int16_t>(kRoot2 - 32768))));
  // The axis: east or west nearer the x axis, north or south nearer the y
  // axis; the diagonal by the quadrant. A zero component counts as positive.
  const __m256i horizontal = _mm256_andnot_si256(nearY, axis), vertical = _mm256_and_si256(nearY, axis);
  amounts[0] = _mm256_andnot_si256(xNegative, horizontal);
  amounts[4] = _mm256_and_si256(xNegative, horizontal);
  amounts[2] = _mm256_andnot_si256(yNegative, vertical);
  amounts[6] = _mm256_and_si256(yNegative, vertical);
  const __m256i east = _mm256_andnot_si256(xNegative, diagonal), west = _mm256_and_si256(xNegative, diagonal);
  amounts[1] = _mm256_andnot_si256(yNegative, east);
  amounts[7] = _mm256_and_si256(yNegative, east);
  amounts[3] = _mm256_andnot_si256(yNegative, west);
  amounts[5] = _mm256_and_si256(yNegative, west);
}

// The totals of four vectors of eight 32-bit sums, in the lanes of one.
__m128i totalsOfFour(__m256i a, __m256i b, __m256i c, __m256i d) {
  const __m256i sums = _mm256_hadd_epi32(_mm256_hadd_epi32(a, b), _mm256_hadd_epi32(c, d));
  return _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
}

// The zone sums with a zone column's eight places (the last unused), so
// that a row of them is two whole vectors.
using WideZoneSums = std::int64_t[kDirections][kZones][8];

// Adds one frame row's sums per zone column (below 2^31, the eighth 0) to
// the zone rows that see frame row y.
void addRowToZonesWide(int y, __m256i rowZones, std::int64_t (&zones)[kZones][8]) {
  const ZoneTaps& t = kZoneTable.taps[y];
  const __m256i oddColumns = _mm256_srli_epi64(rowZones, 32);
  for (int i = 0; i < t.count; ++i) {
    const __m256i weight = _mm256_set1_epi32(t.weight[i]);
    const __m256i even = _mm256_mul_epu32(rowZones, weight);    // columns 0, 2, 4, 6
    const __m256i odd = _mm256_mul_epu32(oddColumns, weight);   // columns 1, 3, 5, 7
    const __m256i low = _mm256_unpacklo_epi64(even, odd);       // 0 1 | 4 5
    const __m256i high = _mm256_unpackhi_epi64(even, odd);      // 2 3 | 6 7
    __m256i* row = reinterpret_cast<__m256i*>(zones[t.first + i]);
    _mm256_store_si256(row, _mm256_add_epi64(_mm256_load_si256(row), _mm256_permute2x128_si256(low, high, 0x20)));
    _mm256_store_si256(row + 1,
                       _mm256_add_epi64(_mm256_load_si256(row + 1), _mm256_permute2x128_si256(low, high, 0x31)));
  }
}

// The frame's levels as 16-bit values, row by row; the columns past the
// frame 0.
using WideLevels = std::int16_t[kFrameSize][kPaddedColumns];

void wideLevels(const std::uint32_t* plane, int firstRow, int endRow, WideLevels& levels) {
  constexpr int kBlocks = kPaddedColumns / 16;
  // The last block's frame columns: 48..59.
  const __m256i lastFrameColumns =
      _mm256_set_epi16(0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint32_t* row = plane + y * kPlaneStride;
    for (int b = 0; b < kBlocks; ++b) {
      // Levels below 2^12 pack without saturating; the columns past the
      // frame may hold anything and are cleared. The pack works within each
      // 128-bit half, so the quarters are put back in column order.
      const __m256i packed = _mm256_packs_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 16 * b)),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 16 * b + 8)));
      __m256i v = _mm256_permute4x64_epi64(packed, 0xD8);
      if (b == kBlocks - 1) v = _mm256_and_si256(v, lastFrameColumns);
      _mm256_store_si256(reinterpret_cast<__m256i*>(levels[y] + 16 * b), v);
    }
  }
}

}  // namespace

bool wideGradientZonesBuilt() { return true; }

void zoneBytesWide(const std::int64_t* sums, int count, std::int32_t gain, std::int64_t divisor, std::uint8_t* bytes) {
  // In doubles: a sum (below 2^52) is exact with its bits put under the
  // exponent of 2^52, less 2^52; the product with the gain and the half
  // divisor added stay exact below 2^53, and past it the quotient is above
  // 255 anyway. A quotient below 256 rounded to the nearest double lies
  // within 2^-46 of the exact one, nearer than 1 / divisor, so its floor is
  // the integer quotient.
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000);
  const __m256d offset = _mm256_set1_pd(4503599627370496.0);  // 2^52
  const __m256d times = _mm256_set1_pd(static_cast<double>(gain));
  const __m256d half = _mm256_set1_pd(static_cast<double>(divisor / 2));
  const __m256d over = _mm256_set1_pd(static_cast<double>(divisor));
  const __m256d most = _mm256_set1_pd(255.0);
  auto four = [&](int at) {
    const __m256i bits = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + at)), exponent);
    const __m256d sum = _mm256_sub_pd(_mm256_castsi256_pd(bits), offset);
    const __m256d quotient = _mm256_floor_pd(_mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(sum, times), half), over));
    return _mm256_cvttpd_epi32(_mm256_min_pd(quotient, most));
  };
  for (int i = 0; i + 8 <= count; i += 8) {
    const __m128i words = _mm_packs_epi32(four(i), four(i + 4));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(words, words));
  }
}

FrameInk frameInkWide(const std::uint32_t* plane) {
  // A row's 60 frame columns as eight vectors of eight, the columns past
  // the frame (60..63) cleared; each column's levels or-ed over the rows.
  constexpr int kBlocks = kPaddedColumns / 8;
  static_assert(kFrameSize == kPaddedColumns - 4);
  const __m256i frameColumns = _mm256_set_epi32(0, 0, 0, 0, -1, -1, -1, -1);
  __m256i columns[kBlocks];
  for (__m256i& c : columns) c = _mm256_setzero_si256();
  FrameInk ink{kFrameSize, 0, kFrameSize, 0, 0};
  for (int y = 0; y < kFrameSize; ++y) {
    const std::uint32_t* row = plane + y * kPlaneStride;
    __m256i any = _mm256_setzero_si256();
    for (int b = 0; b < kBlocks; ++b) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * b));
      if (b == kBlocks - 1) v = _mm256_and_si256(v, frameColumns);
      columns[b] = _mm256_or_si256(columns[b], v);
      any = _mm256_or_si256(any, v);
    }
    if (_mm256_testz_si256(any, any)) continue;
    if (ink.top == kFrameSize) ink.top = y;
    ink.bottom = y + 1;
  }
  // Bit x: column x holds a nonzero level.
  std::uint64_t inked = 0;
  __m256i levels = _mm256_setzero_si256();
  for (int b = 0; b < kBlocks; ++b) {
    const __m256i blank = _mm256_cmpeq_epi32(columns[b], _mm256_setzero_si256());
    inked |= static_cast<std::uint64_t>(~_mm256_movemask_ps(_mm256_castsi256_ps(blank)) & 0xFF) << (8 * b);
    levels = _mm256_or_si256(levels, columns[b]);
  }
  const __m128i four = _mm_or_si128(_mm256_castsi256_si128(levels), _mm256_extracti128_si256(levels, 1));
  const __m128i two = _mm_or_si128(four, _mm_unpackhi_epi64(four, four));
  ink.levels = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_or_si128(two, _mm_srli_epi64(two, 32))));
  if (inked != 0) {
    ink.left = __builtin_ctzll(inked);
    ink.right = 64 - __builtin_clzll(inked);
  }
  return ink;
}

void narrowGradientsWide(const std::uint32_t* plane, const GradientRange& range, NarrowGradients& gradients) {
  alignas(32) WideLevels levels;
  wideLevels(plane, range.yBegin - 1, range.yEnd + 1, levels);
  // Per column, the smoothed sum of the three rows (up + 2 mid + down) and
  // the difference of the outer two (up - down), column x at x + 16: the
  // blocks before and after stay 0.
  alignas(32) std::int16_t smooth[kPaddedColumns + 32] = {}, rise[kPaddedColumns + 32] = {};
  auto load = [](const std::int16_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); };
  auto store = [](std::int16_t* at, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); };
  for (int y = range.yBegin; y < range.yEnd; ++y) {
    for (int x = 0; x < kPaddedColumns; x += 16) {
      const __m256i up = load(levels[y - 1] + x), mid = load(levels[y] + x), down = load(levels[y + 1] + x);
      store(smooth + 16 + x, _mm256_add_epi16(_mm256_add_epi16(up, down), _mm256_add_epi16(mid, mid)));
      store(rise + 16 + x, _mm256_sub_epi16(up, down));
    }
    // gx = smooth[x + 1] - smooth[x - 1], gy = rise[x - 1] + 2 rise[x] +
    // rise[x + 1]; 0 outside the frame's inner columns.
    for (int x = 0; x < kPaddedColumns; x += 16) {
      const __m256i inner = load(kInnerColumns.mask + x);
      const __m256i centre = load(rise + 16 + x);
      const __m256i gx = _mm256_sub_epi16(load(smooth + 17 + x), load(smooth + 15 + x));
      const __m256i gy = _mm256_add_epi16(_mm256_add_epi16(load(rise + 15 + x), load(rise + 17 + x)),
                                          _mm256_add_epi16(centre, centre));
      store(gradients.gx[y] + x, _mm256_and_si256(gx, inner));
      store(gradients.gy[y] + x, _mm256_and_si256(gy, inner));
    }
  }
}

void gradientZonesWide(const NarrowGradients& gradients, const GradientRange& range, ZoneSums& zones) {
  // The amounts of one row; columns outside the range stay 0.
  alignas(32) std::int16_t amounts[kDirections][kAmountColumns] = {};
  alignas(32) WideZoneSums wide = {};
  const int firstBlock = range.xBegin / 16, endBlock = (range.xEnd - 1) / 16 + 1;
  for (int y = range.yBegin; y < range.yEnd; ++y) {
    __m256i any[kDirections];
    for (__m256i& a : any) a = _mm256_setzero_si256();
    for (int b = firstBlock; b < endBlock; ++b) {
      __m256i split[kDirections];
      splitGradientsWide(_mm256_load_si256(reinterpret_cast<const __m256i*>(gradients.gx[y] + 16 * b)),
                         _mm256_load_si256(reinterpret_cast<const __m256i*>(gradients.gy[y] + 16 * b)), split);
      for (int d = 0; d < kDirections; ++d) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(amounts[d] + 16 * b), split[d]);
        any[d] = _mm256_or_si256(any[d], split[d]);
      }
    }
    for (int d = 0; d < kDirections; ++d) {
      if (_mm256_testz_si256(any[d], any[d])) continue;
      // Each zone column's products over its span, eight partial sums,
      // totalled four columns at a time.
      __m256i partial[kZones + 1];
      for (int zc = 0; zc < kZones; ++zc) {
        const std::int16_t* weight = kZoneColumnWeights.weight[zc];
        const std::int16_t* amount = amounts[d] + kZoneColumnWeights.first[zc];
        partial[zc] = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(weight)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amount))),
            _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(weight + 16)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amount + 16))));
      }
      partial[kZones] = _mm256_setzero_si256();
      const __m256i rowZones =
          _mm256_set_m128i(totalsOfFour(partial[4], partial[5], partial[6], partial[7]),
                           totalsOfFour(partial[0], partial[1], partial[2], partial[3]));
      addRowToZonesWide(y, rowZones, wide[d]);
    }
  }
  for (int d = 0; d < kDirections; ++d)
    for (int zr = 0; zr < kZones; ++zr)
      for (int zc = 0; zc < kZones; ++zc) zones[d][zr][zc] += wide[d][zr][zc];
}

#else

bool wideGradientZonesBuilt() { return false; }

void zoneBytesWide(const std::int64_t*, int, std::int32_t, std::int64_t, std::uint8_t*) {}

FrameInk frameInkWide(const std::uint32_t*) { return FrameInk{kFrameSize, 0, kFrameSize, 0, 0}; }

void narrowGradientsWide(const std::uint32_t*, const GradientRange&, NarrowGradients&) {}

void gradientZonesWide(const NarrowGradients&, const GradientRange&, ZoneSums&) {}

#endif

}  // namespace quvel::brennick::detail
