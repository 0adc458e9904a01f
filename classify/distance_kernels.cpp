// Distance kernels of the coarse search, the fine distance and the subspace
// re-ranking. Integer arithmetic (or exact integer-valued doubles) only.
#include "classify/vector_kernels.h"

namespace quvel::wendrill {

std::uint32_t coarseDistance(const std::uint32_t* prototype, const std::uint32_t* query, int from, int to,
                             const std::int16_t* table) {
  std::uint32_t sum = 0;
  for (int k = from; k < to; ++k) {
    const std::uint32_t d = prototype[k] - query[k];
    sum += static_cast<std::uint32_t>(table[d & 1023] + table[(d >> 10) & 1023]);
  }
  return sum;
}

std::int64_t fineDistance(const std::int16_t* mean, const std::int16_t* weight, const std::uint8_t* projected) {
  double sum = 0;
  for (int m = 0; m < kComponentCount; ++m) {
    const double diff = mean[m] - 4 * projected[m];
    sum += weight[m] * diff * diff;
  }
  return static_cast<std::int64_t>(sum);
}

std::int32_t eigenProjection(const std::uint8_t* projected, const std::int8_t* eigenvector) {
  std::int32_t sum = 0;
  for (int m = 0; m < kComponentCount; ++m) sum += projected[m] * eigenvector[m];
  return sum;
}

}  // namespace quvel::wendrill
