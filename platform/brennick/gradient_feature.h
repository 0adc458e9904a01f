#pragma once
// The gradient direction feature of the normalised character (ver2Feat,
// gradient_feature.cpp) and its size, and the feature by each of its paths
// (ver2FeatBy). Feature code: see feature_version.h.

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

// The ways of summing the gradient into zones, all with the same bytes:
// the plain per-cell path, which serves every plane, and the 128-bit and
// 256-bit vector paths, which serve planes with levels below 2^12 (mdlV2's
// planes). ver2Feat takes the fastest this build and processor can run.
enum class GradientPath { kPlain, kVector128, kVector256 };

// Whether this build and processor can take `path`.
QUVEL_EXPORT bool gradientPathUsable(GradientPath path);

// ver2Feat by `path` where it serves the plane and can run, otherwise by
// the plain path: the same bytes and result as ver2Feat.
QUVEL_EXPORT std::int16_t ver2FeatBy(GradientPath path, const std::uint32_t* plane, std::int32_t size,
                                     std::uint8_t* feature, std::int32_t gain);

}  // namespace quvel::brennick::detail
