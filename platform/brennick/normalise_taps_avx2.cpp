// The 256-bit path of a grid row's sums over the normalised columns
// (rowPassFixedWide), built with AVX2 and chosen at run time where the
// processor has it (wideRowPassServe). Eight normalised cells at a time
// take their k-th taps side by side from the fixed rows, the grid row's
// levels widened to 32 bits and gathered by cell: the same 32-bit products
// and sums as rowPassFixed. Where the file is built without AVX2 the path
// is never chosen and hands over to rowPassFixed.

#include "platform/brennick/normalise_taps.h"

#include <algorithm>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace quvel::brennick::detail {

#if defined(__AVX2__)

namespace {

// The sums of cells u .. u + 7.
template <int Width>
__m256i eightSums(const AxisTaps& taps, const std::int32_t* levels, std::int32_t u) {
  __m256i sum = _mm256_setzero_si256();
  for (int k = 0; k < Width; ++k) {
    const __m256i cells =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.fixedCell + k * kNormSize + u));
    const __m256i lengths =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.fixedLength + k * kNormSize + u));
    sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(_mm256_i32gather_epi32(levels, cells, 4), lengths));
  }
  return sum;
}

// Cells uBegin .. uEnd - 1, at least eight: the last eight end at uEnd, so
// a few cells before them may be written twice, with the same sums.
template <int Width>
void rowPassOfWidthWide(const AxisTaps& taps, const std::int32_t* levels, std::int32_t uBegin, std::int32_t uEnd,
                        std::uint32_t* pass) {
  for (std::int32_t u = uBegin;; u += 8) {
    const std::int32_t at = std::min(u, uEnd - 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pass + at), eightSums<Width>(taps, levels, at));
    if (at == uEnd - 8) return;
  }
}

}  // namespace

void rowPassFixedWide(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
                      std::uint32_t* pass) {
  if (uEnd - uBegin < 8 || taps.fixedWidth == 0) {
    rowPassFixed(taps, row, uBegin, uEnd, pass);
    return;
  }
  alignas(32) std::int32_t levels[kTapGridMax];
  std::int32_t i = 0;
  for (; i + 8 <= taps.cells; i += 8) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(levels + i),
                       _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i))));
  }
  for (; i < taps.cells; ++i) levels[i] = row[i];
  switch (taps.fixedWidth) {
    case 1: rowPassOfWidthWide<1>(taps, levels, uBegin, uEnd, pass); return;
    case 2: rowPassOfWidthWide<2>(taps, levels, uBegin, uEnd, pass); return;
    case 3: rowPassOfWidthWide<3>(taps, levels, uBegin, uEnd, pass); return;
    case 4: rowPassOfWidthWide<4>(taps, levels, uBegin, uEnd, pass); return;
    default: rowPassFixed(taps, row, uBegin, uEnd, pass); return;
  }
}

#else

void rowPassFixedWide(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
                      std::uint32_t* pass) {
  rowPassFixed(taps, row, uBegin, uEnd, pass);
}

#endif

}  // namespace quvel::brennick::detail
