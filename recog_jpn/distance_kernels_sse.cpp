// The vector kernels, on SSE2 registers. Where SSE2 is not part of the
// target they pass every call to the scalar kernels and are never chosen
// (chooseSimdLevel gives kSimdNone there).

#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/distance_schedule.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quvel::kestrun {

namespace {

// 196 is 12 blocks of 16 and 4 elements over; the byte kernels have their block counts and test
// points laid out for this length alone and hand any other to byteDistanceScalar.
constexpr std::int32_t kFeatureLength = 196;

#if defined(__SSE2__)

// Squares of the byte differences of 8 (low half) or 16 elements, added as
// four 32-bit sums.
inline __m128i squaredDifferences64(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i va = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
  const __m128i vb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
  // Saturating subtraction leaves 0 on the side where the result would be negative, so the OR of
  // both directions is |a - b|: for 3 and 10 the two are 0 and 7, giving 7.
  const __m128i diff = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
  const __m128i wide = _mm_unpacklo_epi8(diff, _mm_setzero_si128());
  // Each 32-bit sum takes two neighbouring squares, at most 2 * 255 * 255 = 130050, so the signed
  // multiply-add cannot overflow.
  return _mm_madd_epi16(wide, wide);
}

inline __m128i squaredDifferences128(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i diff = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_unpacklo_epi8(diff, zero);
  const __m128i high = _mm_unpackhi_epi8(diff, zero);
  return _mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high));
}

// Adds the register to itself with its halves swapped, then with neighbours swapped, which leaves
// the total of all four sums in element 0.
inline std::uint32_t horizontalSum(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

// (s0 + s2) + (s1 + s3), the order the header promises.
inline float horizontalSum(__m128 v) {
  const __m128 pairs = _mm_add_ps(v, _mm_movehl_ps(v, v));  // s0 + s2, s1 + s3
  return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1))));
}

// Covers from..to - 1, the elements that fill no register; the difference is taken in signed 32
// bits because it may be negative.
inline std::uint32_t tailSquares(const std::uint8_t* a, const std::uint8_t* b, std::int32_t from, std::int32_t to) {
  std::uint32_t sum = 0;
  for (std::int32_t i = from; i < to; ++i) {
    const std::int32_t d = std::int32_t(a[i]) - std::int32_t(b[i]);
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

#endif

}  // namespace

// A result of at most bound is the full distance; one above it may be only the partial sum at
// which the run stopped, so it tells that the bound was passed and not by how much.
std::uint32_t byteDistance64(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length, std::uint32_t bound) {
#if defined(__SSE2__)
  if (length != kFeatureLength) return byteDistanceScalar(a, b, length, bound);
  constexpr std::int32_t kBlocks = kFeatureLength / 16;  // 12
  __m128i sums = _mm_setzero_si128();
  for (std::int32_t block = 0; block < kBlocks; ++block) {
    const std::int32_t i = block * 16;
    sums = _mm_add_epi32(sums, squaredDifferences64(a + i, b + i));
    sums = _mm_add_epi32(sums, squaredDifferences64(a + i + 8, b + i + 8));
    // No test follows the twelfth block: only four elements remain, and their sum is returned
    // whatever the bound.
    if (block < kBlocks - 1) {
      const std::uint32_t partial = horizontalSum(sums);
      if (partial > bound) return partial;
    }
  }
  return horizontalSum(sums) + tailSquares(a, b, kBlocks * 16, kFeatureLength);
#else
  return byteDistanceScalar(a, b, length, bound);
#endif
}

// Tests once, after 160 elements, where byteDistance64 tests after 16, 32 and so on to 176. The
// two can therefore return different values above bound for the same pair, while byteDistance512
// shares this test point and must keep sharing it to give equal results.
std::uint32_t byteDistance128(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound) {
#if defined(__SSE2__)
  if (length != kFeatureLength) return byteDistanceScalar(a, b, length, bound);
  constexpr std::int32_t kTestAfter = 160;
  __m128i sums = _mm_setzero_si128();
  std::int32_t i = 0;
  for (; i < kTestAfter; i += 16) sums = _mm_add_epi32(sums, squaredDifferences128(a + i, b + i));
  const std::uint32_t partial = horizontalSum(sums);
  if (partial > bound) return partial;
  // Goes on from 160 over two more blocks and leaves i at 192, so the tail is elements 192 to 195.
  for (; i + 16 <= kFeatureLength; i += 16) sums = _mm_add_epi32(sums, squaredDifferences128(a + i, b + i));
  return horizontalSum(sums) + tailSquares(a, b, i, kFeatureLength);
#else
  return byteDistanceScalar(a, b, length, bound);
#endif
}

#if defined(__SSE2__)
// floatDistance128 from `a` to each of b[0..lanes - 1], the sums side by
// side. Every sum runs to the end, also after its distance was taken at a
// stop, so that the chains stay free of branches; a stop takes the partial
// sum of each vector not stopped yet.
template <int lanes>
void floatDistancesSideBySide(const float* a, const float* const* b, std::int32_t length, float bound, float* out) {
  __m128 sums[lanes];
  bool stopped[lanes];
  for (int k = 0; k < lanes; ++k) {
    sums[k] = _mm_setzero_ps();
    stopped[k] = false;
  }
  int running = lanes;
  auto addFour = [&](std::int32_t i) {
    // The four elements of a are loaded once and serve all lanes.
    const __m128 va = _mm_loadu_ps(a + i);
    for (int k = 0; k < lanes; ++k) {
      const __m128 d = _mm_sub_ps(va, _mm_loadu_ps(b[k] + i));
      sums[k] = _mm_add_ps(sums[k], _mm_mul_ps(d, d));
    }
  };
  // True when every vector has stopped.
  auto test = [&] {
    for (int k = 0; k < lanes; ++k) {
      if (stopped[k]) continue;
      const float partial = horizontalSum(sums[k]);
      // A partial sum equal to bound does not stop its lane. Once stopped, a lane keeps the value
      // written here, since both later tests and the final loop skip it although its sum still
      // grows.
      if (partial > bound) {
        out[k] = partial;
        stopped[k] = true;
        --running;
      }
    }
    return running == 0;
  };
  // A negative result means that every lane has stopped and out is already filled. Otherwise i is
  // length rounded down to a multiple of 4: for 23 the schedule adds 16, tests, adds 4, tests and
  // returns 20, leaving three elements to the loop below.
  const std::int32_t i = runDistanceSchedule(length, addFour, test);
  if (i < 0) return;
  for (int k = 0; k < lanes; ++k) {
    if (stopped[k]) continue;
    // The tail is added one element at a time after the four sums are joined; float sums depend on
    // this order, so changing it can change the last bits of a distance.
    float sum = horizontalSum(sums[k]);
    for (std::int32_t j = i; j < length; ++j) {
      const float d = a[j] - b[k][j];
      sum += d * d;
    }
    out[k] = sum;
  }
}
#endif

float floatDistance128(const float* a, const float* b, std::int32_t length, float bound) {
#if defined(__SSE2__)
  float out = 0.0f;
  // &b serves as an array of one pointer, so a single distance goes through the same additions and
  // tests as a lane of floatDistance128x4.
  floatDistancesSideBySide<1>(a, &b, length, bound, &out);
  return out;
#else
  return floatDistanceScalar(a, b, length, bound);
#endif
}

void floatDistance128x4(const float* a, const float* const* b, std::int32_t length, float bound, float* out) {
#if defined(__SSE2__)
  floatDistancesSideBySide<4>(a, b, length, bound, out);
#else
  for (int k = 0; k < 4; ++k) out[k] = floatDistance128(a, b[k], length, bound);
#endif
}

// The two groups of four run separately, so one group can end early while the other reads to the
// end.
void floatDistance128x8(const float* a, const float* const* b, std::int32_t length, float bound, float* out) {
  floatDistance128x4(a, b, length, bound, out);
  floatDistance128x4(a, b + 4, length, bound, out + 4);
}

// Writes to out[i] the dot product of x with row i of a matrix of n rows of d floats stored one
// after another.
void project128(const float* x, const float* rows, std::int32_t n, std::int32_t d, float* out) {
#if defined(__SSE2__)
  const std::int32_t whole = d - d % 4;
  // Four rows at a time: each keeps its own sums, added in the same order
  // as alone, and the four chains of additions overlap in the processor.
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // The index is widened before the multiplication so that i * d cannot overflow 32 bits in a
    // large matrix.
    const float* row0 = rows + static_cast<std::ptrdiff_t>(i) * d;
    const float* row1 = row0 + d;
    const float* row2 = row1 + d;
    const float* row3 = row2 + d;
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
    for (std::int32_t k = 0; k < whole; k += 4) {
      const __m128 xk = _mm_loadu_ps(x + k);
      s0 = _mm_add_ps(s0, _mm_mul_ps(xk, _mm_loadu_ps(row0 + k)));
      s1 = _mm_add_ps(s1, _mm_mul_ps(xk, _mm_loadu_ps(row1 + k)));
      s2 = _mm_add_ps(s2, _mm_mul_ps(xk, _mm_loadu_ps(row2 + k)));
      s3 = _mm_add_ps(s3, _mm_mul_ps(xk, _mm_loadu_ps(row3 + k)));
    }
    float sum[4] = {horizontalSum(s0), horizontalSum(s1), horizontalSum(s2), horizontalSum(s3)};
    const float* row[4] = {row0, row1, row2, row3};
    for (int r = 0; r < 4; ++r) {
      // The last d mod 4 products follow the joined sums, as in the single-row loop below, so a
      // row's result does not depend on whether it fell in a group of four.
      for (std::int32_t k = whole; k < d; ++k) sum[r] += x[k] * row[r][k];
      out[i + r] = sum[r];
    }
  }
  // The last n mod 4 rows: with n = 10, rows 8 and 9.
  for (; i < n; ++i) {
    const float* row = rows + static_cast<std::ptrdiff_t>(i) * d;
    __m128 sums = _mm_setzero_ps();
    for (std::int32_t k = 0; k < whole; k += 4)
      sums = _mm_add_ps(sums, _mm_mul_ps(_mm_loadu_ps(x + k), _mm_loadu_ps(row + k)));
    float sum = horizontalSum(sums);
    for (std::int32_t k = whole; k < d; ++k) sum += x[k] * row[k];
    out[i] = sum;
  }
#else
  projectScalar(x, rows, n, d, out);
#endif
}

// Sums max(0, |a - b| - 1)^2, so levels one apart cost nothing: 5 and 6 add 0, 5 and 9 add 3 * 3 =
// 9. The 16-bit differences and the signed multiply-add need levels small enough that a - b fits
// 16 bits.
std::uint32_t levelGaps128(const std::int16_t* a, const std::int16_t* b, std::int32_t length) {
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi16(1);
  __m128i sums = _mm_setzero_si128();
  std::int32_t k = 0;
  for (; k + 8 <= length; k += 8) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    // |a - b| as max(a - b, b - a), then less one, at least 0.
    const __m128i gap = _mm_subs_epu16(_mm_max_epi16(_mm_sub_epi16(va, vb), _mm_sub_epi16(vb, va)), one);
    sums = _mm_add_epi32(sums, _mm_madd_epi16(gap, gap));
  }
  // k is now the number of levels done; the scalar kernel takes the remaining 0 to 7.
  return horizontalSum(sums) + levelGapsScalar(a + k, b + k, length - k);
#else
  return levelGapsScalar(a, b, length);
#endif
}

unsigned levelGaps128x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit) {
  unsigned over = 0;
  // Bit k is set only when row k's full sum exceeds limit; an equal sum leaves it clear. The gaps
  // are never negative, so a kernel that stops once all eight partial sums are over gives the same
  // mask.
  for (int k = 0; k < 8; ++k) over |= static_cast<unsigned>(levelGaps128(a, b[k], length) > limit) << k;
  return over;
}

void levelsOf128(const float* values, std::size_t n, double centre, double perStep, std::int16_t* out) {
#if defined(__SSE2__)
  const __m128d c = _mm_set1_pd(centre);
  const __m128d p = _mm_set1_pd(perStep);
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    __m128i whole[4];
    for (int j = 0; j < 4; ++j) {
      // Two values in double, converted in the default rounding (nearest, ties to even).
      const __m128d v = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values + k + 2 * j))));
      // The two rounded integers land in the low half of the register, which is why the halves are
      // joined pairwise below.
      whole[j] = _mm_cvtpd_epi32(_mm_mul_pd(_mm_sub_pd(v, c), p));
    }
    const __m128i low = _mm_unpacklo_epi64(whole[0], whole[1]);
    const __m128i high = _mm_unpacklo_epi64(whole[2], whole[3]);
    // Packing saturates to 16 bits, so a level of 40000 is stored as 32767 instead of wrapping to
    // a negative one.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(low, high));
  }
  levelsOfScalar(values + k, n - k, centre, perStep, out + k);
#else
  levelsOfScalar(values, n, centre, perStep, out);
#endif
}

void valueRange128(const float* values, std::size_t n, float* low, float* high) {
#if defined(__SSE2__)
  // The first load needs four values; shorter input, the empty one included, goes to the scalar
  // kernel.
  if (n < 4) return valueRangeScalar(values, n, low, high);
  // Both ranges start from real values, so no starting extreme has to be chosen.
  __m128 lo = _mm_loadu_ps(values), hi = lo;
  std::size_t k = 4;
  for (; k + 4 <= n; k += 4) {
    const __m128 v = _mm_loadu_ps(values + k);
    lo = _mm_min_ps(lo, v);
    hi = _mm_max_ps(hi, v);
  }
  alignas(16) float lows[4], highs[4];
  _mm_store_ps(lows, lo);
  _mm_store_ps(highs, hi);
  float least = lows[0], greatest = highs[0];
  for (int j = 1; j < 4; ++j) {
    least = std::min(least, lows[j]);
    greatest = std::max(greatest, highs[j]);
  }
  // The values past the last full four: with n = 10, values 8 and 9.
  for (; k < n; ++k) {
    least = std::min(least, values[k]);
    greatest = std::max(greatest, values[k]);
  }
  *low = least;
  *high = greatest;
#else
  valueRangeScalar(values, n, low, high);
#endif
}

}  // namespace quvel::kestrun
