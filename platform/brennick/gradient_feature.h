#pragma once
// The gradient direction feature of the normalised character (ver2Feat,
// gradient_feature.cpp) and its size, and the feature by the plain per-cell
// path alone (ver2FeatPlain). Feature code: see feature_version.h.

#include <cstdint>

#include "platform/base/export.h"

// Bytes of the gradient feature: the first part of the fine feature.
inline constexpr std::int32_t kFineGradientBytes = 392;

// The 392-byte gradient direction feature of a plane made by mdlV2
// (gradient_feature.cpp tells the method). `size` must be 48; `gain` (the
// recogniser passes 127) scales the bytes. Returns 1; 0 for bad arguments,
// the bytes then 0.
QUVEL_C_EXPORT std::int16_t ver2Feat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature,
                                     std::int32_t gain);

namespace quvel::brennick::detail {

// ver2Feat by its plain per-cell path, which serves planes with levels of
// 2^12 or more; ver2Feat takes a vector path for lower levels where the
// processor has one. The bytes, results included, are the same either way:
// this is the reference the vector path is tested against.
QUVEL_EXPORT std::int16_t ver2FeatPlain(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature,
                                        std::int32_t gain);

}  // namespace quvel::brennick::detail
