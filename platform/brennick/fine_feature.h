#pragma once
// Geometry of the fine feature's work plane, shared by the normalisation
// (mdlV2), the gradient feature (ver2Feat) and the peripheral feature
// (peripheralFeat).
//
// The plane is the caller's table of 4096 u32 entries seen as 64 x 64 cells,
// row stride 64. mdlV2 fills its top-left 60 x 60 frame: the character,
// normalised into a 48 x 48 square, lies at (6, 6); everything else is 0.
// A cell holds the ink level of its normalised pixel, 0 (white) to kInk
// (black). The margins give the gradient operator and the zone blurring room
// to see the edges of strokes that touch the square's border.

#include <cstdint>

namespace quvel::brennick::detail {

inline constexpr int kPlaneStride = 64;
inline constexpr int kPlaneEntries = kPlaneStride * kPlaneStride;
inline constexpr int kFrameSize = 60;
inline constexpr int kFrameMargin = 6;
inline constexpr int kNormSize = 48;
inline constexpr std::uint32_t kInk = 1024;
inline constexpr std::uint32_t kHalfInk = kInk / 2;

// The gradient feature: 8 directions x 7 x 7 zones.
inline constexpr int kDirections = 8;
inline constexpr int kZones = 7;
inline constexpr int kGradientBytes = kDirections * kZones * kZones;  // 392
// The peripheral feature: 4 sides x 2 layers x 8 strips.
inline constexpr int kSides = 4;
inline constexpr int kLayers = 2;
inline constexpr int kStrips = 8;
inline constexpr int kPeripheralBytes = kSides * kLayers * kStrips;  // 64

constexpr std::uint32_t planeAt(const std::uint32_t* plane, int x, int y) { return plane[y * kPlaneStride + x]; }

}  // namespace quvel::brennick::detail
