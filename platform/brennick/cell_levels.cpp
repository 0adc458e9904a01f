#include "platform/brennick/cell_levels.h"

#include "platform/brennick/fine_feature.h"

namespace quvel::brennick::detail {

namespace {

constexpr std::int64_t kFullCover = 255;

// (value + divisor / 2) / divisor for value >= 0 and divisor > 0, the
// mean ink level of a normalised cell, from `inverse`, 1 / divisor to a
// few units in the last place of a double: the quotient is at most about
// kInk, so the estimate is within one of the exact quotient, which the
// products then settle. An integer division per cell would cost several
// times as much.
std::int64_t roundedQuotient(std::int64_t value, std::int64_t divisor, double inverse) {
  const std::int64_t numerator = value + divisor / 2;
  auto q = static_cast<std::int64_t>(static_cast<double>(numerator) * inverse);
  if (q * divisor > numerator)
    --q;
  else if ((q + 1) * divisor <= numerator)
    ++q;
  return q;
}

}  // namespace

void cellLevels(const std::uint64_t* sums, const std::int64_t* columnSpan, const double* columnInverse,
                std::int64_t rowSpan, std::int32_t width, std::uint32_t* out) {
  // The cells' areas are products of a column's and a row's span: their
  // inverses as products of the two inverses.
  const double rowInverse = 1.0 / static_cast<double>(rowSpan * kFullCover);
  for (std::int32_t u = 0; u < width; ++u) {
    // A cell without ink is 0: half the area over the area rounds down.
    if (sums[u] == 0) {
      out[u] = 0;
      continue;
    }
    const std::int64_t area = columnSpan[u] * rowSpan * kFullCover;
    out[u] = static_cast<std::uint32_t>(
        roundedQuotient(static_cast<std::int64_t>(sums[u]) * kInk, area, columnInverse[u] * rowInverse));
  }
}

bool wideCellLevelsServe(std::int64_t largestArea) {
#if defined(__x86_64__)
  // The run-time library reports AVX2 only where the system saves the
  // 256-bit registers as well.
  __builtin_cpu_init();
  return largestArea < kWideAreaLimit && wideCellLevelsBuilt() && __builtin_cpu_supports("avx2");
#else
  (void)largestArea;
  return false;
#endif
}

void addRowPass(std::uint64_t* sums, const std::uint32_t* pass, std::uint32_t length, std::int32_t begin,
                std::int32_t end) {
  for (std::int32_t u = begin; u < end; ++u) sums[u] += std::uint64_t{length} * pass[u];
}

bool wideRowPassServe() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return wideCellLevelsBuilt() && __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace quvel::brennick::detail
