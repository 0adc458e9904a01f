/*
 * Finds the writing direction of a rectangle by setting up a temporary layout state, extracting
 * the larger components and running the layout's own direction decision on them. A crowded list is
 * first thinned by the dot-cluster removal on a copied picture and extracted anew. The decision is
 * read back from the state's attributes, not from a return value.
 */
#include "engine/layout/regions/image_direction.h"

#include "engine/core/components.h"
#include "engine/core/scoped_picture.h"
#include "engine/imageprep/bit_image.h"
#include "engine/layout/regions/dot_cluster_noise.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/engine_results.h"
#include "records/outline_lists.h"
#include "platform/imageio/imageio.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr std::int32_t kLimit = 1000000;
constexpr int kCrowdedComponents = 8000;

// Reads whatever picture s.image points to at the time, so the same call serves the page and later
// its cleaned copy.
int extract(LayoutState& s, std::int32_t minSize) {
  return extractOutlineList(&s.outlines, s.image, s.workRect, 1, minSize, kLimit, 1);
}

}  // namespace

int decideImageDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction,
                         const PageContext& page) {
  if (image == nullptr || rect == nullptr || direction == nullptr) return kEngineBadArgument;
  *direction = 0;
  ScopedLayoutState work;
  if (work.init() != kOk) return kNoMemory;
  LayoutState& s = *work;
  s.page = page;
  AreaAttributes attrs{};
  attrs.direction = kDirectionUndecided;
  attrs.keepPseudoCodes = 10;
  attrs.table = 1;
  s.attrs = s.origAttrs = attrs;
  s.image = image;
  s.workRect = *rect;
  clipRectToImage(s.workRect, *image);
  s.areaRect = s.workRect;
  // The minimum size below is taken from these shared thresholds, so they must be set for this
  // image first.
  prepareLayoutThresholds(image->workResolution);

  const std::int32_t minSize = 4 * scaledLayoutThresholds.minOutlineSize;
  int r = extract(s, minSize);
  if (r == kComponentNoMemory) return kNoMemory;
  // Leaves *direction at the 0 set on entry.
  if (r != kComponentOk || numberOfOutline(s.outlines) == 0) return kOk;
  // The pixels the dot-cluster removal may erase: a copy of the page's.
  ScopedPicture copy;
  if (numberOfOutline(s.outlines) > kCrowdedComponents) {
    if (copyPictImage(image, &copy.p) != kBitImageOk) return kNoMemory;
    // The state keeps pointing at the copy through the direction decision, so the copy is declared
    // outside this block to outlive it.
    s.image = &copy.p;
    if (deleteDotClusterNoise(s, s.workRect, 0) == kNoMemory) return kNoMemory;
    // The old list is dropped because clearing whole boxes may also have cut into components that
    // remain.
    freeOutlineList(&s.outlines);
    r = extract(s, minSize);
    if (r == kComponentNoMemory) return kNoMemory;
    if (r != kComponentOk || numberOfOutline(s.outlines) == 0) return kOk;
  }
  r = decideWritingDirection(s, s.workRect);
  if (r == kNoMemory) return kNoMemory;
  const std::uint8_t decided = s.attrs.direction;
  *direction = decided == kDirectionHorizontal || decided == kDirectionDecidedHorizontal ? 0 : 1;
  return kOk;
}
