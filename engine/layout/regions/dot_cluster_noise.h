#pragma once
// Removal of dot clusters (halftone grain, dirt) from an area's components
// and, unless the caller keeps the image, from the page image.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// The sizes of the removal at a resolution (dpi): a dot is at most `tiny`
// pixels wide and high (0.2 mm, rounded); a cluster removes components of
// at most `small` (1.3 mm, rounded); dots join a cluster within `gap`
// (2 mm, cut off) unless the cluster would grow beyond `spread` (3 mm, cut
// off) in both directions.
struct DotNoiseSizes {
  std::int32_t tiny;
  std::int32_t small;
  std::int32_t gap;
  std::int32_t spread;
};
DotNoiseSizes dotNoiseSizes(std::int32_t dpi);

// Dots crowded beyond this make the removal delete every component whose
// width plus height is at most kCrowdedSmallSize, wherever it lies.
inline constexpr std::int32_t kCrowdedDotCount = 30000;
inline constexpr std::int32_t kCrowdedSmallSize = 50;

// Finds clusters of dots (components inside `rect` no larger than `tiny`)
// in state.outlines and deletes the small components (inside `rect`, no
// larger than `small`) overlapping a cluster's box; with keepImage 0 their
// boxes are also cleared in state.image. Sizes come from the working
// resolution of state.image.
//
// Dots are seeded in list order; each seed walks the whole list once from
// its first component, taking in unvisited dots near the growing cluster
// box; the walk passes over dots whose bottom edge lies more than `gap`
// above the box and ends at the first dot whose top edge lies more than
// `gap` below it (so on a list in top-edge order it stays near the seed).
// A seed with at least two more dots whose density (sum of 1 / area^2 of
// the joined dots' boxes, x 10000 / the square root of the cluster box's
// area) exceeds 25 records a cluster. Afterwards every remaining component
// has kind -1 and mark 0.
//
// Returns 1 (also without a list); kNoMemory when a cluster box or the walk's
// work arrays cannot be had (kinds and marks then stay as the passes left
// them).
int deleteDotClusterNoise(LayoutState& state, const quvel::Rect& rect, std::int16_t keepImage);
