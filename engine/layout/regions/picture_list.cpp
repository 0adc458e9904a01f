/*
 * Turns a whole area into a picture candidate, and drops candidates that other components already
 * cover. Both steps work on circular lists held in the shared layout state and do nothing while
 * its component list is empty. Box corners are inclusive, so widths and heights take a + 1.
 */
#include "engine/layout/regions/picture_list.h"

#include "engine/core/components.h"

namespace {

std::int64_t boxArea(const Outline& o) {
  return static_cast<std::int64_t>(o.x2 - o.x1 + 1) * static_cast<std::int64_t>(o.y2 - o.y1 + 1);
}

bool overlaps(const Outline& k, const Outline& p) {
  return k.y2 >= p.y1 && p.y2 >= k.y1 && k.x2 >= p.x1 && p.x2 >= k.x1;
}

bool isEmpty(const Outline* list) { return list == nullptr || list->next == list; }

}  // namespace

int addAreaAsPicture(LayoutState& state) {
  if (isEmpty(state.outlines)) return 1;
  Outline* picture = createOutline(&state.pictures);
  if (picture == nullptr) return kComponentNoMemory;
  picture->x1 = state.areaRect.x1;
  picture->y1 = state.areaRect.y1;
  picture->x2 = state.areaRect.x2;
  picture->y2 = state.areaRect.y2;
  picture->kind = kPictureKind;
  picture->mark = kPictureDetected;
  picture->pixelCount = 0;
  return 1;
}

int deleteCoveredPictures(LayoutState& state) {
  if (isEmpty(state.pictures) || isEmpty(state.outlines)) return 1;
  Outline* pictures = state.pictures;
  const Outline* outlines = state.outlines;
  for (Outline* p = pictures->next; p != pictures; p = p->next) {
    if (p->mark == kPictureConfirmed) continue;
    // A 10 x 10 box gives a limit of 70: a cover of 71 deletes it, 70 does not.
    const std::int64_t limit = boxArea(*p) * 70 / 100;
    std::int64_t covered = 0;
    for (const Outline* k = outlines->next; k != outlines; k = k->next) {
      if (overlaps(*k, *p)) covered += boxArea(*k);
    }
    // The walk goes on from the node freeOutlineBp returns, since p itself is gone.
    if (limit < covered) p = freeOutlineBp(p);
  }
  return 1;
}
