// The 256-bit reading of a box row's 48 samples (sampleBitsWide), built with
// AVX2 and chosen at run time where the processor has it: four 64-bit lanes
// each shift the row's word by a sample's shift, keep its lowest bit and
// move it to the sample's place. Where the file is built without AVX2,
// wideSampleBitsUsable() says no and the reading is never chosen.

#include "recog_jpn/sample_bits_wide.h"

#if defined(__AVX2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quvel::kestrun {

#if defined(__AVX2__) && defined(__x86_64__)

bool wideSampleBitsUsable() {
  // The run-time library reports AVX2 only where the system saves the
  // 256-bit registers as well.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

std::uint64_t sampleBitsWide(std::uint64_t span, const std::uint64_t* shifts) {
  const __m256i word = _mm256_set1_epi64x(static_cast<long long>(span));
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i four = _mm256_set1_epi64x(4);
  __m256i place = _mm256_set_epi64x(3, 2, 1, 0);
  __m256i bits = _mm256_setzero_si256();
  for (int j = 0; j < kWideSamples; j += 4) {
    const __m256i shift = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shifts + j));
    const __m256i bit = _mm256_and_si256(_mm256_srlv_epi64(word, shift), one);
    bits = _mm256_or_si256(bits, _mm256_sllv_epi64(bit, place));
    place = _mm256_add_epi64(place, four);
  }
  const __m128i half = _mm_or_si128(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(half, _mm_unpackhi_epi64(half, half))));
}

#else

bool wideSampleBitsUsable() { return false; }

std::uint64_t sampleBitsWide(std::uint64_t, const std::uint64_t*) { return 0; }

#endif

}  // namespace quvel::kestrun
