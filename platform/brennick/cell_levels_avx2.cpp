// The 256-bit path of the normalised cells' ink levels (cellLevelsWide),
// built with AVX2 and chosen at run time where the processor has it. It does
// the plain path's arithmetic four cells at a time in doubles, which hold
// every number of it exactly below kWideAreaLimit (cell_levels.h): the same
// estimate of the quotient (the same products of the same inverses,
// truncated) and the same settling products, so the levels are those of the
// plain path. The file is built without fused multiply-adds, which would
// round the estimate otherwise. Where it is built without AVX2,
// wideCellLevelsBuilt() says so and the path is never chosen.

#include "platform/brennick/cell_levels.h"
#include "platform/brennick/fine_feature.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace quvel::brennick::detail {

#if defined(__AVX2__)

namespace {

// Integers 0 to 2^52 - 1 as doubles: their bits put under the exponent of
// 2^52, less 2^52.
__m256d exactDoubles(__m256i values) {
  const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000);
  const __m256d offset = _mm256_set1_pd(4503599627370496.0);  // 2^52
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(values, exponent)), offset);
}

}  // namespace

bool wideCellLevelsBuilt() { return true; }

void cellLevelsWide(const std::uint64_t* sums, const std::int64_t* columnSpan, const double* columnInverse,
                    std::int64_t rowSpan, std::int32_t width, std::uint32_t* out) {
  constexpr std::int64_t kFullCover = 255;
  const double rowInverse = 1.0 / static_cast<double>(rowSpan * kFullCover);
  const __m256d rowInverses = _mm256_set1_pd(rowInverse);
  const __m256d rowArea = _mm256_set1_pd(static_cast<double>(rowSpan * kFullCover));
  const __m256d ink = _mm256_set1_pd(static_cast<double>(kInk)), half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1.0);
  std::int32_t u = 0;
  for (; u + 4 <= width; u += 4) {
    const __m256i sumBits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + u));
    // Four cells without ink are 0, as the plain path has them.
    if (_mm256_testz_si256(sumBits, sumBits)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u), _mm_setzero_si128());
      continue;
    }
    const __m256d sum = exactDoubles(sumBits);
    const __m256d area =
        _mm256_mul_pd(exactDoubles(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columnSpan + u))), rowArea);
    // sum x 1024 + area / 2 (rounded down), and its estimated quotient.
    const __m256d numerator = _mm256_add_pd(_mm256_mul_pd(sum, ink), _mm256_floor_pd(_mm256_mul_pd(area, half)));
    const __m256d inverse = _mm256_mul_pd(_mm256_loadu_pd(columnInverse + u), rowInverses);
    __m256d q = _mm256_round_pd(_mm256_mul_pd(numerator, inverse), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    // One down where q x area passes the numerator, one up where
    // (q + 1) x area does not: never both.
    const __m256d over = _mm256_cmp_pd(_mm256_mul_pd(q, area), numerator, _CMP_GT_OQ);
    const __m256d up = _mm256_add_pd(q, one);
    const __m256d under = _mm256_cmp_pd(_mm256_mul_pd(up, area), numerator, _CMP_LE_OQ);
    q = _mm256_blendv_pd(q, _mm256_sub_pd(q, one), over);
    q = _mm256_blendv_pd(q, up, under);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u), _mm256_cvttpd_epi32(q));
  }
  if (u < width) cellLevels(sums + u, columnSpan + u, columnInverse + u, rowSpan, width - u, out + u);
}

void addRowPassWide(std::uint64_t* sums, const std::uint32_t* pass, std::uint32_t length, std::int32_t begin,
                    std::int32_t end) {
  // The pass's values widened to 64 bits: the products of their low halves
  // are the whole products.
  const __m256i lengths = _mm256_set1_epi64x(length);
  std::int32_t u = begin;
  for (; u + 4 <= end; u += 4) {
    const __m256i values = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pass + u)));
    auto* at = reinterpret_cast<__m256i*>(sums + u);
    _mm256_storeu_si256(at, _mm256_add_epi64(_mm256_loadu_si256(at), _mm256_mul_epu32(values, lengths)));
  }
  addRowPass(sums, pass, length, u, end);
}

#else

bool wideCellLevelsBuilt() { return false; }

void addRowPassWide(std::uint64_t* sums, const std::uint32_t* pass, std::uint32_t length, std::int32_t begin,
                    std::int32_t end) {
  addRowPass(sums, pass, length, begin, end);
}

void cellLevelsWide(const std::uint64_t* sums, const std::int64_t* columnSpan, const double* columnInverse,
                    std::int64_t rowSpan, std::int32_t width, std::uint32_t* out) {
  cellLevels(sums, columnSpan, columnInverse, rowSpan, width, out);
}

#endif

}  // namespace quvel::brennick::detail
