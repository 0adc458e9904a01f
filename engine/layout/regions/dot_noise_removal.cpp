// Removal of dot clusters from a page.

#include "engine/layout/regions/dot_noise_removal.h"

#include "engine/core/components.h"
#include "engine/layout/regions/dot_cluster_noise.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr std::int32_t kComponentLimit = 1000000;

}  // namespace

int removeDotNoise(CPICT_INFO* image, const quvel::Rect* rect) {
  if (image == nullptr || image->pixels == nullptr) return kOk;
  ScopedLayoutState state;
  if (state.init() != kOk) return kNoMemory;
  // The work state looks at a page image group; its first record is the page.
  CPICT_INFO group[5] = {};
  // The record is copied but its pixel pointer is shared, so clearing boxes through the group
  // changes the caller's picture.
  group[0] = *image;
  state->image = group;
  // Must run before the extraction, which reads minOutlineSize from the shared thresholds.
  prepareLayoutThresholds(image->workResolution);
  // Edges are inclusive: 100 bytes per row give x2 = 799.
  quvel::Rect area = rect != nullptr ? *rect : quvel::Rect{0, 0, image->bytesPerRow * 8 - 1, image->height - 1};
  clipRectToImage(area, *image);
  const int r = extractOutlineList(&state->outlines, image, area, 1, scaledLayoutThresholds.minOutlineSize,
                                   kComponentLimit, 0);
  if (r == kComponentNoMemory) return kNoMemory;
  // Any other extraction failure counts as success, with the cluster removal skipped.
  if (r != kComponentOk) return kOk;
  return deleteDotClusterNoise(*state, area, 0) == kNoMemory ? kNoMemory : kOk;
}
