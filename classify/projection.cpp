// Projection of the feature bytes. The components are the inner loop: each
// one accumulates over the features in ascending order, so the vectorised
// loop gives the same sums as one component at a time.
#include <cmath>

#include "classify/vector_kernels.h"

namespace quvel::wendrill {

void projectCharFeatures(const std::uint8_t* features, const float* matrix, const float* offset, const float* scale,
                         std::uint8_t* projected) {
  float sum[kComponentCount] = {};
  for (int i = 0; i < kFeatureCount; ++i) {
    const float f = features[i];
    const float* row = matrix + i * kComponentCount;
    for (int m = 0; m < kComponentCount; ++m) sum[m] += f * row[m];
  }
  for (int m = 0; m < kComponentCount; ++m) {
    const float y = offset[m] + sum[m];
    const double v = static_cast<double>(y) * 4 / scale[m] + 63;
    // Written so that a NaN (a zero scale over a zero sum) lands on 0.
    projected[m] = v >= 127 ? 127 : (v > 0 ? static_cast<std::uint8_t>(v) : 0);
  }
}

}  // namespace quvel::wendrill
