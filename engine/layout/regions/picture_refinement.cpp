/*
 * Improves an area's picture candidates by confirming, growing and merging them. refinePictures
 * confirms sparse candidates through the classifier before it joins small neighbours, because a
 * join reads the marks. growPictureBoxes only widens candidate boxes, whereas
 * mergePictureCandidates classifies each union and may delete the components under it. The walks
 * that stop at the first component below a box depend on top-edge order in the shared component
 * list. A classifier failure ends a step at once and leaves the changes made so far in place.
 */
#include "engine/layout/regions/picture_refinement.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_profiles.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/outline_lists.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kNoMemory;

// b within `reach` of a on every side.
bool near(const Outline& a, const Outline& b, std::int32_t reach) {
  // The test is symmetric, so it does not matter which box of a pair is a. A reach of 0 still
  // accepts boxes that share a border pixel.
  return b.x2 >= a.x1 - reach && b.x1 <= a.x2 + reach && b.y2 >= a.y1 - reach && b.y1 <= a.y2 + reach;
}

bool isEmpty(const Outline* list) { return list == nullptr || list->next == list; }

double unitOf(const LayoutState& state) {
  return pixelsPerMillimetre(state.image != nullptr ? state.image->workResolution : 0);
}

// The components of `list` inside P, deleted; with `untilBelow` only up to
// the first one starting below P.
void deleteInside(Outline* list, const Outline& p, bool untilBelow) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next) {
    // Stopping here is right only on a list sorted by top edge; mergePictureCandidates sorts
    // before its calls arrive here, and other callers pass false.
    if (untilBelow && o->y1 > p.y2) break;
    if (outlineInside(*o, p)) o = freeOutlineBp(o);
  }
}

void deleteOverlapping(Outline* list, const Outline& p) {
  if (list == nullptr) return;
  for (Outline* o = list->next; o != list; o = o->next)
    if (outlinesOverlap(*o, p)) o = freeOutlineBp(o);
}

// --- refinePictures

// Summed areas of the character-size components inside P.
std::int64_t characterCover(const LayoutState& state, const Outline& p) {
  const std::int32_t cw = state.charWidth, ch = state.charHeight;
  std::int64_t sum = 0;
  // A component starting below P ends the sum, so one listed after it with a higher top edge would
  // be missed.
  for (const Outline* o = state.outlines->next; o != state.outlines && o->y1 <= p.y2; o = o->next) {
    const std::int32_t w = outlineWidth(*o), h = outlineHeight(*o);
    // Integer division sets the bounds: cw = 30 accepts widths from 12 to 39.
    if (outlineInside(*o, p) && w >= cw * 40 / 100 && w <= cw * 130 / 100 && h >= ch * 40 / 100 && h <= ch * 130 / 100)
      sum += static_cast<std::int64_t>(w) * h;
  }
  return sum;
}

int confirmEmptyCandidates(LayoutState& state, double u) {
  const std::int32_t largest = truncatedUnits(50, u);
  for (Outline* p = state.pictures->next; p != state.pictures; p = p->next) {
    if (p->mark == kPictureConfirmed || outlineWidth(*p) > largest || outlineHeight(*p) > largest) continue;
    std::int16_t kind = 0;
    double p1 = 0, p2 = 0;
    // Size and mark are tested first so that the classifier runs only on small, unconfirmed
    // candidates.
    const int result = classifyAreaKind(kind, state.image, outlineRect(*p), p1, p2, state.page);
    if (result != kClassifyOk) return result;
    if (kind == 100 || kind == 103 || kind == 104) continue;
    const std::int64_t area = static_cast<std::int64_t>(outlineWidth(*p)) * outlineHeight(*p);
    // For an area of 10000 the bound is 500: a cover of 500 still confirms the candidate, 501
    // leaves it as it was.
    if (area * 5 / 100 < characterCover(state, *p)) continue;
    p->mark = kPictureConfirmed;
    // Components deleted here no longer count in characterCover for the candidates visited later,
    // so the list order can influence the result.
    deleteInside(state.outlines, *p, false);
    deleteOverlapping(state.tinyOutlines, *p);
  }
  return 1;
}

void mergeNearSmallCandidates(Outline* list, double u) {
  const std::int32_t g = truncatedUnits(2.5, u), limit = truncatedUnits(60, u);
  const auto small = [&](const Outline& o) { return outlineWidth(o) <= limit && outlineHeight(o) <= limit; };
  for (Outline* a = list->next; a != list; a = a->next) {
    if (!small(*a)) continue;
    // A neighbour starting in the gap just under a ends this walk although near would accept it.
    // The pair is met again when that lower candidate becomes a.
    for (Outline* b = list->next; b != list && b->y1 <= a->y2; b = b->next) {
      if (b == a || !small(*b) || !near(*a, *b, g)) continue;
      Outline u2 = *a;
      uniteOutlineBox(u2, *b);
      // The comparison uses x2 - x1 without + 1: with limit = 720 a difference of 719, which is an
      // inclusive width of 720, is still accepted.
      if (u2.x2 - u2.x1 >= limit || u2.y2 - u2.y1 >= limit) continue;
      uniteOutlineBox(*a, *b);
      // One unconfirmed part is enough to make the union unconfirmed, unlike in mergePairs, where
      // one confirmed part confirms it.
      a->mark = a->mark == kPictureConfirmed && b->mark == kPictureConfirmed ? kPictureConfirmed : kPictureDetected;
      a->pixelCount += b->pixelCount;
      // The restart also keeps the loop step from reading the freed b. It ends because every merge
      // removes one node.
      freeOutlineBp(b);
      b = list;  // the look starts again from the first candidate
    }
  }
}

// --- mergePictureCandidates

// Classifies the merged P and confirms it: 1 or the classifier's failure.
int confirmMerged(LayoutState& state, Outline& p) {
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  const int result = classifyAreaKind(kind, state.image, outlineRect(p), p1, p2, state.page);
  if (result != kClassifyOk) return result;
  int picture = 0;
  // Other kinds leave picture at 0. That only withholds the confirmation: the union stays, and a
  // mark P already had is not taken back.
  if (kind == 101) picture = checkPictureProfile(state, state.image, p, p1);
  if (kind == 104) picture = checkPictureProfileBoth(state, state.image, p, p1, p2);
  if (picture == 1) {
    p.mark = kPictureConfirmed;
    deleteInside(state.outlines, p, true);
  }
  return 1;
}

// Merges every pair that `joins` accepts into the earlier-visited P.
template <class Joins>
int mergePairs(Outline* list, LayoutState& state, Joins joins) {
  for (Outline* p = list->next; p != list; p = p->next) {
    for (Outline* q = list->next; q != list; q = q->next) {
      // joins sees P as it has grown so far, so a candidate refused earlier can be accepted after
      // a restart.
      if (q == p || !joins(*p, *q)) continue;
      uniteOutlineBox(*p, *q);
      if (q->mark == kPictureConfirmed) p->mark = kPictureConfirmed;
      const int result = confirmMerged(state, *p);
      // On failure P already has the union box while q is still in the list.
      if (result != 1) return result;
      freeOutlineBp(q);
      q = list;  // the look starts again from the first candidate
    }
  }
  return 1;
}

}  // namespace

int refinePictures(LayoutState& state) {
  if (state.attrs.pictureSearch == 2 || isEmpty(state.outlines) || isEmpty(state.pictures)) return 1;
  const double u = unitOf(state);
  const int result = confirmEmptyCandidates(state, u);
  if (result != 1) return result;
  mergeNearSmallCandidates(state.pictures, u);
  return 1;
}

int growPictureBoxes(LayoutState& state) {
  if (state.attrs.pictureSearch == 2 || isEmpty(state.outlines) || isEmpty(state.pictures)) return 1;
  const std::size_t n = static_cast<std::size_t>(numberOfOutline(state.outlines));
  quvel::alloc::AllocArray<const Outline*> components;
  quvel::alloc::AllocArray<bool> taken;
  // The component pointers are copied once so that the walk can restart by index; taken is cleared
  // for each candidate, so one component may enlarge several of them.
  if (!components.allocate(n) || !taken.allocate(n)) return kNoMemory;
  std::size_t k = 0;
  for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) components[k++] = o;
  for (Outline* p = state.pictures->next; p != state.pictures; p = p->next) {
    if (p->mark == kPictureConfirmed) continue;
    std::fill(taken.data(), taken.data() + n, false);
    // Growth can bring an earlier component into reach: P at y 100..200 misses one at 50..90, but
    // after taking one at 80..150 it reaches up to 80 and must look again. Since taken excludes
    // used components, there are at most n restarts per candidate.
    for (std::size_t i = 0; i < n && components[i]->y1 <= p->y2; ++i) {
      const Outline& c = *components[i];
      if (taken[i] || c.y2 < p->y1 || c.x2 < p->x1 || c.x1 > p->x2) continue;
      uniteOutlineBox(*p, c);
      taken[i] = true;
      // The unsigned value wraps, and ++i brings it to 0 before the condition is tested again.
      i = static_cast<std::size_t>(-1);  // the walk starts again
    }
  }
  return 1;
}

int mergePictureCandidates(Outline* candidates, LayoutState& state) {
  if (candidates == nullptr) return 1;
  const double u = unitOf(state);
  const std::int32_t t = truncatedUnits(2, u), limit = truncatedUnits(100, u);
  // The early stop in deleteInside, reached through confirmMerged, needs this order; deleting
  // nodes afterwards does not disturb it.
  if (qsortOutlineByYThenX(state.outlines) != kComponentOk) return kNoMemory;
  // The + 1 shifts the tolerance: with t = 24 a side may differ by -25 to 23, so P and Q are not
  // interchangeable in this test.
  int result = mergePairs(candidates, state, [t](const Outline& p, const Outline& q) {
    return std::abs(p.x1 - q.x1 + 1) <= t && std::abs(p.x2 - q.x2 + 1) <= t && std::abs(p.y1 - q.y1 + 1) <= t &&
           std::abs(p.y2 - q.y2 + 1) <= t;
  });
  if (result != 1) return result;
  // The size flag of each candidate, kept in its kind until the kinds are
  // set at the end.
  for (Outline* o = candidates->next; o != candidates; o = o->next)
    o->kind = outlineWidth(*o) <= limit || outlineHeight(*o) <= limit ? 1 : 0;
  // The flag asks for one short side only, but the union must fit the limit in both directions. It
  // is not recomputed while P grows.
  result = mergePairs(candidates, state, [t, limit](const Outline& p, const Outline& q) {
    if (p.kind != 1 || q.kind != 1 || !near(p, q, t)) return false;
    return std::max(p.x2, q.x2) - std::min(p.x1, q.x1) + 1 <= limit &&
           std::max(p.y2, q.y2) - std::min(p.y1, q.y1) + 1 <= limit;
  });
  // This has to run even when the second pass failed, because the kinds hold size flags by then. A
  // failure of the first pass returns before they are overwritten.
  setOutlineKind(candidates, kPictureKind);
  return result;
}
