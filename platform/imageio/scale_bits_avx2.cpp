// The 256-bit horizontal pass of the thresholded enlargement of a 1-bit
// picture (thresholdRowWide), built with AVX2 and chosen at run time where
// the processor has it. Multiplications and additions are those of the
// plain pass, in its order, one lane a pixel; the file is built without
// contraction into fused multiply-adds. Where it is built without AVX2,
// wideThresholdRowBuilt() says so and the path is never chosen.

#include "platform/imageio/scale_bits_wide.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <array>
#endif

namespace quvel::imageio::detail {

#if defined(__AVX2__)

namespace {

// The eight lanes' results (lane i in bit i) as a byte of a 1-bit row, the
// first pixel in the top bit.
constexpr std::array<std::uint8_t, 256> kLaneBits = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned b = 0;
    for (int i = 0; i < 8; ++i) b |= ((m >> i) & 1u) << (7 - i);
    table[m] = static_cast<std::uint8_t>(b);
  }
  return table;
}();

// The values of the tap-bit sets in `codes` (0..15 in each lane).
__m256 lookUp(__m256i codes, __m256 low, __m256 high) {
  const __m256 fromLow = _mm256_permutevar8x32_ps(low, codes);
  const __m256 fromHigh = _mm256_permutevar8x32_ps(high, codes);
  // Sets 8..15 have bit 3: moved to the sign bit, it chooses the high half.
  return _mm256_blendv_ps(fromLow, fromHigh, _mm256_castsi256_ps(_mm256_slli_epi32(codes, 28)));
}

}  // namespace

bool wideThresholdRowBuilt() { return true; }

void thresholdRowWide(const WideRowTaps& taps, const std::uint8_t* bits, const float value[16], float limit,
                      std::uint8_t* out) {
  const __m256 low = _mm256_loadu_ps(value), high = _mm256_loadu_ps(value + 8);
  const __m256 bound = _mm256_set1_ps(limit);
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  // Shuffle controls that zero a lane's upper three bytes; and the bits of
  // a column offset of 16 or more (or below 0).
  const __m256i zeroUpper = _mm256_set1_epi32(static_cast<int>(0x80808000u));
  const __m256i outsideWindow = _mm256_set1_epi32(~15);
  const int* base = reinterpret_cast<const int*>(bits);
  for (std::int32_t u = 0; u < taps.padded; u += 8) {
    __m256i columns[4];
    for (int k = 0; k < taps.taps; ++k)
      columns[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.index[k] + u));
    // An enlargement's eight pixels take their taps from a few columns in
    // a row: where all lie within 16 of the first pixel's first tap, their
    // sets come from one load of 16 bytes by a byte shuffle each, in place
    // of gathers (slow on many processors); the codes are the same.
    const std::int32_t first = taps.index[0][u];
    const __m256i from = _mm256_set1_epi32(first);
    __m256i outside = _mm256_setzero_si256();
    for (int k = 0; k < taps.taps; ++k) {
      columns[k] = _mm256_sub_epi32(columns[k], from);
      outside = _mm256_or_si256(outside, columns[k]);
    }
    const bool inWindow = _mm256_testz_si256(outside, outsideWindow) != 0;
    const __m256i window = inWindow ? _mm256_broadcastsi128_si256(
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + first)))
                                    : _mm256_setzero_si256();
    __m256 sum = _mm256_setzero_ps();
    for (int k = 0; k < taps.taps; ++k) {
      // Each column's set: the byte at its place.
      const __m256i codes =
          inWindow ? _mm256_shuffle_epi8(window, _mm256_or_si256(columns[k], zeroUpper))
                   : _mm256_and_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(columns[k], from), 1), byteMask);
      const __m256 w = _mm256_loadu_ps(taps.weight[k] + u);
      sum = _mm256_add_ps(sum, _mm256_mul_ps(w, lookUp(codes, low, high)));
    }
    unsigned black = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(sum, bound, _CMP_LT_OQ)));
    const std::int32_t left = taps.width - u;
    if (left < 8) black &= (1u << left) - 1;
    out[u >> 3] |= kLaneBits[black];
  }
}

#else

bool wideThresholdRowBuilt() { return false; }

void thresholdRowWide(const WideRowTaps&, const std::uint8_t*, const float*, float, std::uint8_t*) {}

#endif

}  // namespace quvel::imageio::detail
