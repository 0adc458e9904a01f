/*
 * Estimates the typical character size of an area from its components, and removes repeated tiny
 * boxes from the component list. The estimate marks candidates by size and aspect, loosens the
 * limits while too few qualify, then averages the candidates and averages again within one
 * deviation. Size and marks are left in the layout state. The limits come from the scaled
 * thresholds and the area rectangle, so both must be set for the current image first.
 */
#include "engine/layout/measures/char_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "records/outline_lists.h"

namespace {

double unitOf(const LayoutState& state) {
  return pixelsPerMillimetre(state.image != nullptr ? state.image->workResolution : 0);
}

bool isSmall(const Outline& o, std::int32_t size) { return outlineWidth(o) <= size && outlineHeight(o) <= size; }

bool sameBox(const Outline& a, const Outline& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Exclusive bounds of a candidate's width and height.
struct SizeWindow {
  std::int32_t minW, maxW, minH, maxH;
  bool contains(const Outline& o) const {
    const std::int32_t w = outlineWidth(o), h = outlineHeight(o);
    return w > minW && w < maxW && h > minH && h < maxH;
  }
};

// Gives kind 1 to the components that `accept` takes and -1 to the rest;
// returns how many took kind 1.
template <class Accept>
int markCandidates(Outline* list, Accept accept) {
  // Each pass rewrites the kind of every component, so a later try starts afresh and the returned
  // count matches the marks, as spreadOf needs.
  int n = 0;
  for (Outline* o = list->next; o != list; o = o->next) {
    const bool taken = accept(*o);
    o->kind = taken ? kCharCandidate : kOutlineUnclassified;
    n += taken ? 1 : 0;
  }
  return n;
}

// Integer mean of a side over the candidates, and its integer standard
// deviation (sums and the division by n - 1 in integers).
struct SideSpread {
  std::int64_t mean;
  std::int64_t deviation;
};
template <class Side>
SideSpread spreadOf(const Outline* list, int n, Side side) {
  std::int64_t sum = 0;
  for (const Outline* o = list->next; o != list; o = o->next) {
    if (o->kind == kCharCandidate) sum += side(*o);
  }
  // `n` must be the number of marked candidates and not 0; estimateCharSize hands over at least 2.
  const std::int64_t mean = sum / n;
  if (n < 2) return {mean, 0};
  std::int64_t squares = 0;
  for (const Outline* o = list->next; o != list; o = o->next) {
    if (o->kind == kCharCandidate) squares += (mean - side(*o)) * (mean - side(*o));
  }
  return {mean, static_cast<std::int64_t>(std::sqrt(static_cast<double>(squares / (n - 1))))};
}

// Refines the estimate: the means within one deviation of the candidates'
// means; candidates outside either band lose their kind.
void refineCharSize(LayoutState& state, int n) {
  Outline* list = state.outlines;
  const SideSpread w = spreadOf(list, n, [](const Outline& o) { return std::int64_t(outlineWidth(o)); });
  const SideSpread h = spreadOf(list, n, [](const Outline& o) { return std::int64_t(outlineHeight(o)); });
  // The plain means are stored first and remain the result if no width or no height falls within
  // its band.
  state.charWidth = static_cast<std::int32_t>(w.mean);
  state.charHeight = static_cast<std::int32_t>(h.mean);
  if (n < 2) return;
  std::int64_t widthSum = 0, heightSum = 0;
  int widths = 0, heights = 0;
  for (Outline* o = list->next; o != list; o = o->next) {
    if (o->kind != kCharCandidate) continue;
    const std::int64_t ow = outlineWidth(*o), oh = outlineHeight(*o);
    const bool widthIn = ow >= w.mean - w.deviation && ow <= w.mean + w.deviation;
    const bool heightIn = oh >= h.mean - h.deviation && oh <= h.mean + h.deviation;
    // Width and height are averaged separately: a component with a typical width but an odd height
    // still adds to the width mean, though it loses its kind.
    if (widthIn) widthSum += ow, ++widths;
    if (heightIn) heightSum += oh, ++heights;
    if (!widthIn || !heightIn) o->kind = kOutlineUnclassified;
  }
  if (widths == 0 || heights == 0) return;
  state.charWidth = static_cast<std::int32_t>(std::max<std::int64_t>(widthSum / widths, 1));
  state.charHeight = static_cast<std::int32_t>(std::max<std::int64_t>(heightSum / heights, 1));
}

}  // namespace

int deleteDuplicateSmallOutline(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return 0;
  const std::int32_t small = truncatedUnits(2, unitOf(state));
  // The search relies on the list being ordered by y1: it ends at the first later small box that
  // starts lower than `a`. Larger boxes are stepped over without that test. Of equal boxes the
  // first stays, so `a` remains valid for the outer loop.
  for (Outline* a = list->next; a != list; a = a->next) {
    if (!isSmall(*a, small)) continue;
    for (Outline* b = a->next; b != list;) {
      if (!isSmall(*b, small)) {
        b = b->next;
        continue;
      }
      if (b->y1 > a->y1) break;
      b = sameBox(*a, *b) ? freeOutlineBp(b)->next : b->next;
    }
  }
  return numberOfOutline(list);
}

int estimateCharSize(LayoutState& state, std::int32_t aspectPercent) {
  Outline* list = state.outlines;
  const int count = numberOfOutline(list);
  if (count == 0) return 0;
  if (count == 1) {
    list->next->kind = kCharCandidate;
    state.charWidth = outlineWidth(*list->next);
    state.charHeight = outlineHeight(*list->next);
    return 1;
  }
  const double u = unitOf(state);
  const std::int32_t speck = truncatedUnits(0.8, u);
  int sized = 0;
  for (const Outline* o = list->next; o != list; o = o->next) {
    sized += (outlineWidth(*o) > speck && outlineHeight(*o) > speck) ? 1 : 0;
  }
  // With 120 components above speck size t is 12; with 30 it would be 3 and is raised to 5.
  const int t = std::max(sized * 10 / 100, 5);

  const std::int32_t cw = scaledLayoutThresholds.minCharWidth;
  const std::int32_t ch = scaledLayoutThresholds.minCharHeight;
  // The window excludes its bounds, so a component as wide or as high as the area is refused in
  // all three sized tries.
  const std::int32_t maxW = std::min(10 * cw, state.areaRect.x2 - state.areaRect.x1 + 1);
  const std::int32_t maxH = std::min(10 * ch, state.areaRect.y2 - state.areaRect.y1 + 1);
  const std::int32_t a = aspectPercent;

  const SizeWindow first{cw, maxW, ch, maxH};
  int n = markCandidates(list, [&](const Outline& o) {
    const std::int32_t w = outlineWidth(o), h = outlineHeight(o);
    return first.contains(o) && h * 100 >= a * w && (200 - a) * w >= h * 100;
  });
  if (n <= t) {
    // The lower bounds are halved with truncation: cw = 15 gives 7, so widths from 8 up pass.
    const SizeWindow second{cw * 50 / 100, maxW, ch * 50 / 100, maxH};
    n = markCandidates(list, [&](const Outline& o) {
      const std::int32_t w = outlineWidth(o), h = outlineHeight(o);
      return second.contains(o) && h * 100 >= w * 50 && w * 200 >= h * 100;
    });
  }
  if (n <= t) {
    const SizeWindow third{cw * 40 / 100, maxW, ch * 40 / 100, maxH};
    n = markCandidates(list, [&](const Outline& o) { return third.contains(o); });
    // The last try is content with fewer: at t = 5 three candidates are enough. Otherwise every
    // component becomes a candidate, which gives at least 2 here and keeps the division in
    // spreadOf valid.
    if (n <= t / 2) n = markCandidates(list, [](const Outline&) { return true; });
  }
  refineCharSize(state, n);
  return 1;
}
