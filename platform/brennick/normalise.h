#pragma once
// Normalisation of a character box into the work plane of the fine feature
// (mdlV2, normalise.cpp), with the plane's size and the largest box side the
// features accept. Feature code: see feature_version.h.

#include <cstdint>

#include "platform/base/export.h"

// Entries (u32) of the work plane of mdlV2.
inline constexpr std::int32_t kFeaturePlaneEntries = 4096;
// Largest box side the features accept.
inline constexpr std::int32_t kMaxFeatureBoxSide = 16384;

// Normalises a character box into the work plane of the fine feature
// (normalise.cpp tells the method). The box is `width` x `height` pixels of a
// 1-bit picture whose top-left pixel is bit `bitOffset` (0 = the byte's
// leftmost) of the byte at `topLeft`, rows `bytesPerRow` apart. `plane` has
// kFeaturePlaneEntries entries. The geometry arguments must be those of the
// recogniser: frame 60 x 60, margins 6 and 6, normalised size 48 x 48;
// `lineDensityShare` (the recogniser passes 21) is the percentage of
// nonlinear line-density normalisation blended into the linear one.
// Returns 1; 0 for bad arguments, the plane then all 0. A box without ink
// gives an all-0 plane.
QUVEL_C_EXPORT std::int16_t mdlV2(const std::uint8_t* topLeft, std::int32_t bytesPerRow, std::int32_t bitOffset,
                                  std::int32_t reserved, std::int32_t width, std::int32_t height,
                                  std::uint32_t* plane, std::int32_t frameWidth, std::int32_t frameHeight,
                                  std::int32_t marginX, std::int32_t marginY, std::int32_t normWidth,
                                  std::int32_t normHeight, std::int32_t lineDensityShare);
