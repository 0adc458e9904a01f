/*
 * Reduces a component list to picture candidates, and carries long candidates over into the layout
 * state. detectPictureOutline screens by geometry and classifier, then grows each remaining
 * candidate over overlapping ones as long as the classifier does not object to the union.
 * addLongOutlineToLayoutState copies what is long in the reading direction, or updates a component
 * that nearly coincides. Nodes are freed during the walks, so each loop goes on from the node
 * freeOutlineBp returns or from the list head.
 */
#include "engine/layout/regions/reduced_picture_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/region_classifier.h"

namespace {

using dorvane::layout::kNoMemory;


bool failsScreening(const Outline& o, const PictureCandidateSizes& s) {
  const std::int64_t w = outlineWidth(o), h = outlineHeight(o);
  // Only a box too large in both directions fails here; one long side alone is accepted.
  if (w > s.big && h > s.big) return true;
  // The longer side may be at most 20 times the shorter: at height 10 a width of 200 passes and
  // 201 fails. The 64-bit sides keep these products from overflowing.
  if (w * 100 > h * 2000 || h * 100 > w * 2000) return true;
  // A 100 x 100 box needs at least 150 black pixels. This relies on the unscaled counts, which
  // detectPictureOutline multiplies only at its end.
  if (o.pixelCount * 100.0 / static_cast<double>(w * h) < 1.5) return true;
  return w <= s.narrow || h <= s.low;
}

// Step 1. 1 or the classifier's failure.
int screenCandidates(Outline* list, CPICT_INFO* image, const PictureCandidateSizes& sizes, const PageContext& page) {
  for (Outline* o = list->next; o != list; o = o->next) {
    std::int16_t kind = 0;
    double p1 = 0, p2 = 0;
    bool keep = !failsScreening(*o, sizes);
    if (keep) {
      // The classifier runs only on boxes that pass the geometric tests, and its failure leaves
      // the rest of the list unscreened.
      const int result = classifyAreaKind(kind, image, outlineRect(*o), p1, p2, page);
      if (result != kClassifyOk) return result;
      keep = kind == 101 || kind == 104;
    }
    if (keep) {
      o->kind = kPictureKind;
    } else {
      o = freeOutlineBp(o);
    }
  }
  return 1;
}

bool mayJoin(const Outline& p, const Outline& m, const PictureCandidateSizes& s) {
  // These limits apply to m alone; neither the union nor the grown P is held to them.
  if (outlineHeight(m) < s.caption || outlineWidth(m) > s.big || outlineHeight(m) > s.big) return false;
  return outlinesOverlap(p, m);
}

// Step 2 for one candidate P. 1 or the classifier's failure.
int growCandidate(Outline* list, Outline* p, CPICT_INFO* image, const PictureCandidateSizes& sizes,
                  const PageContext& page) {
  for (Outline* m = list->next; m != list; m = m->next) {
    if (m == p || !mayJoin(*p, *m, sizes)) continue;
    const quvel::Rect u{std::min(p->x1, m->x1), std::min(p->y1, m->y1), std::max(p->x2, m->x2),
                        std::max(p->y2, m->y2)};
    std::int16_t kind = 0;
    double p1 = 0, p2 = 0;
    const int result = classifyAreaKind(kind, image, u, p1, p2, page);
    if (result != kClassifyOk) return result;
    // A refused m stays in the list and is tried again if P grows through another component, since
    // the union is then a different one.
    if (kind == 100 || kind == 103) continue;
    p->x1 = u.x1, p->y1 = u.y1, p->x2 = u.x2, p->y2 = u.y2;
    p->pixelCount += m->pixelCount;
    freeOutlineBp(m);
    m = list;  // the walk starts again from the first component
  }
  return 1;
}

}  // namespace

PictureCandidateSizes pictureCandidateSizes(std::int32_t dpi) {
  // The values are positional and must keep the order of the fields in PictureCandidateSizes.
  return {truncatedMillimetres(60, dpi), truncatedMillimetres(10, dpi), truncatedMillimetres(15, dpi),
          truncatedMillimetres(5, dpi)};
}

std::int32_t longCandidateTolerance(std::int32_t dpi) { return truncatedMillimetres(1, dpi); }

int detectPictureOutline(Outline* list, CPICT_INFO* image, const PageContext& page) {
  if (list == nullptr) return 1;
  const PictureCandidateSizes sizes = pictureCandidateSizes(image != nullptr ? image->workResolution : 0);
  int result = screenCandidates(list, image, sizes, page);
  if (result != 1) return result;
  for (Outline* p = list->next; p != list; p = p->next) {
    // The size is checked once, before growth, so a candidate may become larger than this while it
    // takes in others.
    if (outlineWidth(*p) > sizes.big || outlineHeight(*p) > sizes.big) continue;
    result = growCandidate(list, p, image, sizes, page);
    if (result != 1) return result;
  }
  for (Outline* o = list->next; o != list; o = o->next) {
    o->kind = kPictureKind;
    // Calling the function again on the same list would scale the counts a second time.
    o->pixelCount *= 40;
  }
  return 1;
}

namespace {

bool isLong(const Outline& n, const LayoutState& state) {
  const bool horizontal = state.attrs.direction == 0 || state.attrs.direction == 2;
  const std::int64_t cw = state.charWidth, ch = state.charHeight;
  // Both sides must qualify: with cw = 30 and ch = 40 a horizontal area needs a width of 450 and a
  // height of 80, a vertical one 60 and 600.
  return horizontal ? outlineWidth(n) >= 15 * cw && outlineHeight(n) >= 2 * ch
                    : outlineWidth(n) >= 2 * cw && outlineHeight(n) >= 15 * ch;
}

Outline* findDuplicate(Outline* list, const Outline& n, std::int32_t f) {
  if (list == nullptr) return nullptr;
  for (Outline* e = list->next; e != list; e = e->next) {
    // The stop assumes top-edge order and leaves a margin: with f = 10 and n.y1 = 100 the search
    // ends at a top edge of 120, while a match needs one from 91 to 109.
    if (e->y1 - 2 * f >= n.y1) break;
    // The comparison is strict, so a tolerance of 0 matches nothing, not even an identical box.
    if (std::abs(e->y1 - n.y1) < f && std::abs(e->y2 - n.y2) < f && std::abs(e->x1 - n.x1) < f &&
        std::abs(e->x2 - n.x2) < f)
      return e;
  }
  return nullptr;
}

}  // namespace

int addLongOutlineToLayoutState(Outline* candidates, LayoutState& state) {
  if (candidates == nullptr) return 1;
  const std::int32_t f = longCandidateTolerance(state.image != nullptr ? state.image->workResolution : 0);
  for (Outline* n = candidates->next; n != candidates; n = n->next) {
    if (!isLong(*n, state)) {
      n = freeOutlineBp(n);
      continue;
    }
    if (Outline* e = findDuplicate(state.outlines, *n, f)) {
      // The existing component takes over only kind and mark; its own box and pixel count stay.
      e->kind = n->kind;
      e->mark = n->mark;
      n = freeOutlineBp(n);
      continue;
    }
    // n itself is not moved: candidates that were copied remain in the caller's list, while short
    // ones and duplicates have been freed from it.
    Outline* copy = createOutline(&state.outlines);
    if (copy == nullptr) return kNoMemory;
    copy->x1 = n->x1, copy->y1 = n->y1, copy->x2 = n->x2, copy->y2 = n->y2;
    copy->kind = n->kind;
    copy->mark = n->mark;
    copy->pixelCount = n->pixelCount;
  }
  return 1;
}
