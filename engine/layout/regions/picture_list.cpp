#include "engine/layout/regions/picture_list.h"

#include "engine/core/components.h"
#include "engine/layout/measures/has_nodes.h"
#include "engine/layout/measures/block_geometry.h"
#include "records/box_corners.h"

int addAreaAsPicture(LayoutState& state) {
  if (!hasNodes(state.outlines)) return 1;
  Outline* picture = createOutline(&state.pictures);
  if (picture == nullptr) return kComponentNoMemory;
  dorvane::copyCorners(*picture, state.areaRect);
  picture->kind = kPictureKind;
  picture->mark = kPictureDetected;
  picture->pixelCount = 0;
  return 1;
}

int deleteCoveredPictures(LayoutState& state) {
  if (!hasNodes(state.pictures) || !hasNodes(state.outlines)) return 1;
  Outline* pictures = state.pictures;
  const Outline* outlines = state.outlines;
  for (Outline* p = pictures->next; p != pictures; p = p->next) {
    if (p->mark == kPictureConfirmed) continue;
    const std::int64_t limit = outlineArea(*p) * 70 / 100;
    std::int64_t covered = 0;
    for (const Outline* k = outlines->next; k != outlines; k = k->next) {
      if (outlinesOverlap(*k, *p)) covered += outlineArea(*k);
    }
    if (limit < covered) p = freeOutlineBp(p);
  }
  return 1;
}
