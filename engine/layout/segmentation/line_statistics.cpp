#include "engine/layout/segmentation/line_statistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/robust_average.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "platform/alloc/alloc_array.h"

using dorvane::listNodes;

namespace {

inline constexpr int kLineSpacingCapacity = 10000;
inline constexpr int kLineSpacingMaxGaps = 9996;
inline constexpr std::int16_t kNotSelected = -1;
inline constexpr std::int16_t kSelected = 0;
inline constexpr std::int16_t kClassUnset = -1;

// Integer mean of the heights of the lines with kind kSelected that lie
// within [low, high]; `count` receives their number.
std::int64_t selectedHeightSum(const Outline* list, std::int32_t low, std::int32_t high, int& count) {
  std::int64_t sum = 0;
  count = 0;
  for (const Outline* l : listNodes(list)) {
    const std::int32_t d = outlineHeight(*l);
    if (l->kind != kSelected || d < low || d > high) continue;
    sum += d;
    ++count;
  }
  return sum;
}

// Marks the lines taking part in a measurement: kind 0 when `selected`
// holds, -1 otherwise. Returns how many were selected.
template <class Selected>
int selectLines(Outline* list, Selected selected) {
  int count = 0;
  for (Outline* l : listNodes(list)) {
    const bool s = selected(*l);
    l->kind = s ? kSelected : kNotSelected;
    count += s ? 1 : 0;
  }
  return count;
}

}  // namespace

int measureLineHeight(LayoutState& state) {
  Outline* list = state.outlines;
  const int lines = numberOfOutline(list);
  if (lines == 0) return kSegmentNotSet;
  if (lines == 1) {
    state.lineHeight = outlineHeight(*list->next);
    return kSegmentOk;
  }
  sortOutlineByY(list);
  const std::int64_t h = state.charHeight;
  const bool anyWidth = segmentAreaOf(state).automatic;
  const int count = selectLines(list, [&](const Outline& l) {
    const std::int64_t d = outlineHeight(l);
    return d > h * 70 / 100 && d < h * 200 / 100 && (anyWidth || outlineWidth(l) > 10 * h);
  });
  if (count == 0) return kSegmentNotSet;
  int n = 0;
  std::int64_t a = selectedHeightSum(list, INT32_MIN, INT32_MAX, n) / count;
  if (count > 1) {
    std::int64_t squares = 0;
    for (const Outline* l : listNodes(list)) {
      if (l->kind == kSelected) squares += (a - outlineHeight(*l)) * (a - outlineHeight(*l));
    }
    const auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(squares / (count - 1))));
    const std::int64_t sum = selectedHeightSum(list, static_cast<std::int32_t>(a - s), static_cast<std::int32_t>(a + s), n);
    if (n > 0) a = std::max<std::int64_t>(sum / n, 1);
  }
  state.lineHeight = static_cast<std::int32_t>(a);
  return kSegmentOk;
}

namespace {

// The smallest gap from `line` to a following selected line below it that
// overlaps it horizontally; the first gap above `limit` ends the search.
// 0 when none.
std::int32_t smallestGapBelow(const Outline* list, const Outline* line, std::int64_t limit) {
  std::int32_t best = 0;
  for (const Outline* m = line->next; m != list; m = m->next) {
    if (m->kind != kSelected || m->y1 <= line->y2 || m->x2 < line->x1 || m->x1 > line->x2) continue;
    const std::int32_t gap = m->y1 - line->y2 + 1;
    if (gap > limit) break;
    if (best == 0 || gap < best) best = gap;
  }
  return best;
}

}  // namespace

int measureLineSpacing(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) < 2) return kSegmentNotSet;
  quvel::alloc::AllocArray<std::int32_t> gaps;
  if (!gaps.allocate(kLineSpacingCapacity)) return kSegmentNoMemory;
  const std::int64_t big = state.lineHeight;
  const std::int64_t h = state.charHeight;
  const bool anyWidth = segmentAreaOf(state).automatic;
  selectLines(list, [&](const Outline& l) {
    const std::int64_t d = outlineHeight(l);
    return d > big * 50 / 100 && d < big * 200 / 100 && (anyWidth || outlineWidth(l) > 10 * h);
  });
  int count = 0;
  for (const Outline* l : listNodes(list)) {
    if (l->kind != kSelected) continue;
    const std::int32_t gap = smallestGapBelow(list, l, 6 * std::int64_t(state.vGap));
    if (gap > 0 && count < kLineSpacingMaxGaps) gaps[count++] = gap;
  }
  if (count == 0) return kSegmentNotSet;
  double fraction = 0;
  const std::int32_t spacing = robustAverage(gaps.data(), count, fraction);
  state.lineGap = std::max<std::int32_t>(spacing, static_cast<std::int32_t>(2 * big / 3));
  return kSegmentOk;
}

namespace {

// Whether the small line keeps class 2: the first non-small line after it
// that ends the visit is a wider line starting left of it, ending right of
// it and beginning less than H below its bottom.
bool standsAboveWiderLine(const Outline* list, const Outline& small, std::int64_t spacing, std::int64_t big) {
  for (const Outline* l = small.next; l != list; l = l->next) {
    if (l->kind == kLineClassSmall) continue;
    if (std::int64_t(l->y1) - small.y2 > spacing) return false;
    if (l->x1 < small.x1 && l->x2 > small.x2 && std::int64_t(l->y1) - small.y2 < big) return true;
  }
  return false;
}

}  // namespace

int classifyLines(LayoutState& state) {
  Outline* list = state.outlines;
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic) {
    setOutlineKind(list, kLineClassNormal);
    return kSegmentOk;
  }
  setOutlineKind(list, kClassUnset);
  const std::int64_t big = state.lineHeight;
  if (!area.european) {
    const std::int64_t smallLimit = big * scaledLayoutThresholds.lineSplitPercent / 100;
    for (Outline* l : listNodes(list)) {
      if (outlineHeight(*l) < smallLimit) l->kind = kLineClassSmall;
    }
    for (Outline* l : listNodes(list)) {
      if (l->kind == kLineClassSmall && !standsAboveWiderLine(list, *l, state.lineGap, big)) l->kind = kClassUnset;
    }
  }
  std::int64_t normal = big * scaledLayoutThresholds.lineHeightPercent / 100;
  if (area.european) normal = normal * 150 / 100;
  for (Outline* l : listNodes(list)) {
    if (l->kind != kLineClassSmall) l->kind = outlineHeight(*l) <= normal ? kLineClassNormal : kLineClassTall;
  }
  return kSegmentOk;
}

namespace {

// The small components overlapping `line`; the count ends at the first
// component starting below it (the list is in top-edge order).
int countSmallOnLine(const Outline* tiny, const Outline& line) {
  int m = 0;
  for (const Outline* t : listNodes(tiny)) {
    if (t->y1 > line.y2) break;
    if (outlinesOverlap(*t, line)) ++m;
  }
  return m;
}

void deleteSmallOnLine(Outline* tiny, const Outline& line) {
  for (Outline* t = tiny->next; t != tiny; t = t->next) {
    if (t->y1 > line.y2) break;
    if (outlinesOverlap(*t, line)) t = freeOutlineBp(t);
  }
}

}  // namespace

int deleteDotAreaLines(LayoutState& state) {
  Outline* list = state.outlines;
  Outline* tiny = state.tinyOutlines;
  if (numberOfOutline(list) == 0 || numberOfOutline(tiny) == 0) return kSegmentOk;
  sortOutlineByY(tiny);
  const double pitch = asDivisor(charPitchOf(state));
  const double linePitch = asDivisor(linePitchOf(state));
  for (Outline* l = list->next; l != list; l = l->next) {
    const int m = countSmallOnLine(tiny, *l);
    const double o = std::max(outlineWidth(*l) / pitch, 1.0);
    const double t = std::max(outlineHeight(*l) / linePitch + 0.5, 1.0);
    if (o * 6 < m / t) {
      deleteSmallOnLine(tiny, *l);
      l = freeOutlineBp(l);
    }
  }
  return kSegmentOk;
}

namespace {

std::int64_t areaOf(const quvel::Rect& r) { return std::int64_t(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1); }

bool insideWidenedPicture(const Outline* pictures, const Outline& line, std::int32_t a) {
  for (const Outline* p : listNodes(pictures)) {
    if (line.x1 >= p->x1 - a && line.y1 >= p->y1 - a && line.x2 <= p->x2 + a && line.y2 <= p->y2 + a) return true;
  }
  return false;
}

// Whether the bands of height b above and below the line are more than
// 35 % black. 1 yes, 0 no, -111.
int hasDarkBands(const LayoutState& state, const Outline& line, std::int32_t b) {
  const CPICT_INFO* image = state.image;
  if (image == nullptr || image->pixels == nullptr) return 0;
  quvel::Rect own = outlineRect(line);
  quvel::Rect wide{line.x1, line.y1 - b, line.x2, line.y2 + b};
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (countBlackInRect(&first, image, own, 0, 1) == kSegmentNoMemory) return kSegmentNoMemory;
  if (countBlackInRect(&second, image, wide, 0, 1) == kSegmentNoMemory) return kSegmentNoMemory;
  const std::int64_t band = areaOf(clipRectToImage(wide, *image)) - areaOf(clipRectToImage(own, *image));
  return band != 0 && std::int64_t(second - first) * 100 / band > 35 ? 1 : 0;
}

}  // namespace

int deleteLinesNearPictures(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) == 0 || numberOfOutline(state.pictures) == 0) return kSegmentOk;
  const std::int32_t a = state.lineHeight / 2;
  const std::int32_t b = static_cast<std::int32_t>(std::int64_t(state.lineGap) * 80 / 100);
  for (Outline* l = list->next; l != list; l = l->next) {
    if (!insideWidenedPicture(state.pictures, *l, a)) continue;
    int remove = 1;
    if (outlineWidth(*l) > a && outlineHeight(*l) > a) remove = hasDarkBands(state, *l, b);
    if (remove == kSegmentNoMemory) return kSegmentNoMemory;
    if (remove == 1) l = freeOutlineBp(l);
  }
  return kSegmentOk;
}
