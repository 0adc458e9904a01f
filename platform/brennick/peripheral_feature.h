#pragma once
// The peripheral feature of the normalised character (peripheralFeat,
// peripheral_feature.cpp), its size and the size of the whole fine feature
// (the gradient bytes, then the peripheral bytes). Feature code: see
// feature_version.h.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/brennick/gradient_feature.h"

// Bytes of the peripheral feature: the second part of the fine feature.
inline constexpr std::int32_t kFinePeripheralBytes = 64;
// Bytes of the fine feature: ver2Feat's bytes followed by peripheralFeat's.
inline constexpr std::int32_t kFineFeatureBytes = kFineGradientBytes + kFinePeripheralBytes;

// The 64-byte peripheral feature of a plane made by mdlV2
// (peripheral_feature.cpp). `size` must be 48. Returns 1; 0 for bad
// arguments, the bytes then 0.
QUVEL_C_EXPORT std::int16_t peripheralFeat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature);
