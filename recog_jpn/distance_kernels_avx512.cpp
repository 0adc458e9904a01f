// The 512-bit integer kernels, built with AVX-512 (BW, VL) and its word dot
// products (VNNI), chosen at run time where the processor has them. They
// sum the same integers as their 256-bit counterparts and test the same
// partial sums, so their results are the same bit for bit: integer sums do
// not depend on the order of their additions. A squared gap and its
// neighbour's are added to a sum by one dot-product instruction, and the
// bytes of a feature are widened to words as they are loaded, so a block of
// 32 elements costs about four instructions where the 256-bit kernels spend
// about ten. This file uses nothing inline from another header (see
// distance_kernels_avx2.cpp): an AVX-512 copy of a shared inline function
// could otherwise stand in for the plain one elsewhere in the library.
// Where the file is built without these units its kernels pass every call
// to the 256-bit ones and avx512KernelsBuilt() says so.

#include "recog_jpn/distance_kernels.h"

#if defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512VNNI__)
#include <immintrin.h>
#endif

namespace quvel::kestrun {

#if defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512VNNI__)

namespace {

constexpr std::int32_t kFeatureLength = 196;

// Adds to `sums` the squares of the differences of 32 bytes from a and b,
// widened to words as they are loaded; two neighbouring squares go to one
// 32-bit sum.
inline __m512i addSquaredBytes32(__m512i sums, const std::uint8_t* a, const std::uint8_t* b) {
  const __m512i wa = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)));
  const __m512i wb = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
  const __m512i d = _mm512_sub_epi16(wa, wb);
  return _mm512_dpwssd_epi32(sums, d, d);
}

// The total of a register's sixteen 32-bit sums.
inline std::uint32_t horizontalSum(__m512i v) {
  __m256i s = _mm256_add_epi32(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
  __m128i q = _mm_add_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
  q = _mm_add_epi32(q, _mm_shuffle_epi32(q, _MM_SHUFFLE(1, 0, 3, 2)));
  q = _mm_add_epi32(q, _mm_shuffle_epi32(q, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(q));
}

// The squared level gaps max(0, |a - b| - 1)^2 of 32 levels, added to `sums`
// two to a 32-bit sum. |a - b| stays within 16 bits (levels of magnitude at
// most 1023), and so does each square's pair sum within 32.
inline __m512i addLevelGaps32(__m512i sums, __m512i a, const std::int16_t* b) {
  const __m512i vb = _mm512_loadu_si512(b);
  const __m512i gap = _mm512_subs_epu16(_mm512_abs_epi16(_mm512_sub_epi16(a, vb)), _mm512_set1_epi16(1));
  return _mm512_dpwssd_epi32(sums, gap, gap);
}

// The same for 16 levels in a 256-bit register.
inline __m256i addLevelGaps16(__m256i sums, __m256i a, const std::int16_t* b) {
  const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  const __m256i gap = _mm256_subs_epu16(_mm256_abs_epi16(_mm256_sub_epi16(a, vb)), _mm256_set1_epi16(1));
  return _mm256_dpwssd_epi32(sums, gap, gap);
}

// Each row's register of sums folded to 256 bits (its two halves added).
inline __m256i folded(__m512i v) {
  return _mm256_add_epi32(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
}

// The totals of eight rows' registers of 32-bit sums, row k in element k
// (integer sums: any order of additions gives the same totals).
inline __m256i rowTotals(const __m256i* sums) {
  const __m256i h01 = _mm256_hadd_epi32(sums[0], sums[1]);
  const __m256i h23 = _mm256_hadd_epi32(sums[2], sums[3]);
  const __m256i h45 = _mm256_hadd_epi32(sums[4], sums[5]);
  const __m256i h67 = _mm256_hadd_epi32(sums[6], sums[7]);
  const __m256i low = _mm256_hadd_epi32(h01, h23);   // rows 0..3 in each half
  const __m256i high = _mm256_hadd_epi32(h45, h67);  // rows 4..7 in each half
  return _mm256_add_epi32(_mm256_permute2x128_si256(low, high, 0x20), _mm256_permute2x128_si256(low, high, 0x31));
}

// Bit k set when total k exceeds `limit`; every total stays below 2^31, so
// the signed comparison is exact for a limit below 2^31 and none exceeds a
// larger one.
inline unsigned totalsOver(__m256i totals, std::uint32_t limit) {
  if (limit >= 0x80000000u) return 0;
  return static_cast<unsigned>(_mm256_cmpgt_epi32_mask(totals, _mm256_set1_epi32(static_cast<std::int32_t>(limit))));
}

}  // namespace

bool avx512KernelsBuilt() { return true; }

std::uint32_t byteDistance512(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound) {
  if (length != kFeatureLength) return byteDistanceScalar(a, b, length, bound);
  // The one test of byteDistance128, after the first 160 elements.
  __m512i sums = _mm512_setzero_si512();
  for (std::int32_t i = 0; i < 160; i += 32) sums = addSquaredBytes32(sums, a + i, b + i);
  const std::uint32_t partial = horizontalSum(sums);
  if (partial > bound) return partial;
  sums = addSquaredBytes32(sums, a + 160, b + 160);
  // The last four elements, loaded under a mask so that nothing past the
  // feature is read.
  const __m128i wa = _mm_cvtepu8_epi16(_mm_maskz_loadu_epi8(0xF, a + 192));
  const __m128i wb = _mm_cvtepu8_epi16(_mm_maskz_loadu_epi8(0xF, b + 192));
  const __m512i d = _mm512_zextsi128_si512(_mm_sub_epi16(wa, wb));
  return horizontalSum(_mm512_dpwssd_epi32(sums, d, d));
}

unsigned levelGaps512x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit) {
  // Rows of 32 levels a register, then a last 16 in a 256-bit one; every
  // row's sums are folded to 256 bits before they are totalled. The test
  // after the first 128 levels is levelGaps256x8's.
  constexpr std::int32_t kEarlyTest = 128;
  const std::int32_t whole = length - length % 16;
  __m512i sums[8];
  for (__m512i& v : sums) v = _mm512_setzero_si512();
  auto addBlocks = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t k = from; k < to; k += 32) {
      const __m512i va = _mm512_loadu_si512(a + k);
      for (int j = 0; j < 8; ++j) sums[j] = addLevelGaps32(sums[j], va, b[j] + k);
    }
  };
  __m256i halves[8];
  auto fold = [&] {
    for (int j = 0; j < 8; ++j) halves[j] = folded(sums[j]);
  };
  std::int32_t k = 0;
  if (whole > kEarlyTest) {
    addBlocks(0, kEarlyTest);
    fold();
    if (totalsOver(rowTotals(halves), limit) == 0xFFu) return 0xFFu;
    k = kEarlyTest;
  }
  const std::int32_t pairs = k + (whole - k) / 32 * 32;
  addBlocks(k, pairs);
  fold();
  if (pairs < whole) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + pairs));
    for (int j = 0; j < 8; ++j) halves[j] = addLevelGaps16(halves[j], va, b[j] + pairs);
  }
  __m256i totals = rowTotals(halves);
  if (whole < length) {
    alignas(32) std::uint32_t rest[8];
    for (int j = 0; j < 8; ++j) rest[j] = levelGapsScalar(a + whole, b[j] + whole, length - whole);
    totals = _mm256_add_epi32(totals, _mm256_load_si256(reinterpret_cast<const __m256i*>(rest)));
  }
  return totalsOver(totals, limit);
}

#else

bool avx512KernelsBuilt() { return false; }

std::uint32_t byteDistance512(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length,
                              std::uint32_t bound) {
  return byteDistance256(a, b, length, bound);
}

unsigned levelGaps512x8(const std::int16_t* a, const std::int16_t* const* b, std::int32_t length,
                        std::uint32_t limit) {
  return levelGaps256x8(a, b, length, limit);
}

#endif

}  // namespace quvel::kestrun
