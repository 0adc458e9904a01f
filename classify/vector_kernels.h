#pragma once
// Vector primitives of the classification: plain loops written so that the
// compiler vectorises them, each with a fixed order of accumulation so that
// results (and ties) never depend on the vector width.

#include <cstdint>

#include "classify/ce_types.h"
#include "platform/base/export.h"

namespace quvel::wendrill {

// Projects the 574 feature bytes onto the 150 components:
//   y_m = offset_m + sum_i f_i * matrix[i * 150 + m]   (single precision, i ascending)
//   p_m = trunc(y_m * 4 / scale_m + 63), limited to 0..127 (a NaN gives 0)
// The dictionary builder uses this to project its training samples.
QUVEL_EXPORT void projectCharFeatures(const std::uint8_t* features, const float* matrix, const float* offset,
                                      const float* scale, std::uint8_t* projected);

// Coarse distance of a class over words [from, to): for each word, with
// d = prototype - query, table[d & 1023] + table[d >> 10].
std::uint32_t coarseDistance(const std::uint32_t* prototype, const std::uint32_t* query, int from, int to,
                             const std::int16_t* table);

// Weighted squared distance sum_m weight_m * (mean_m - 4 p_m)^2 over the 150
// components. Every term and partial sum is an integer far below 2^53, so
// the sum is exact whatever the order.
std::int64_t fineDistance(const std::int16_t* mean, const std::int16_t* weight, const std::uint8_t* projected);

// Exact dot product of the projected features with one i8 eigenvector.
std::int32_t eigenProjection(const std::uint8_t* projected, const std::int8_t* eigenvector);

}  // namespace quvel::wendrill
