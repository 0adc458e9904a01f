/*
 * Measures the typical thickness and spacing of the grouped lines, removes lines made up of dots
 * or lying at pictures, and classes the rest. Everything goes through a LineAxis, so the same
 * steps serve horizontal and vertical writing, and the results are kept in the layout state. The
 * order matters: spacing is limited by the thickness, and the picture removal and the classes use
 * both, which is why measureAndClassifyLines fills in fallbacks between the steps. The `kind` of a
 * line serves first as a selection mark and is overwritten by classifyLines at the end.
 */
#include "engine/layout/segmentation/line_statistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/robust_average.h"
#include "engine/layout/segmentation/direction_settings.h"
#include "platform/alloc/alloc_array.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"

using dorvane::listNodes;

namespace {

inline constexpr int kLineSpacingCapacity = 10000;
// Gaps found after this many are ignored, which keeps the writes inside the buffer.
inline constexpr int kLineSpacingMaxGaps = 9996;
// Shares the `kind` field with the line classes, so it is meaningful only between selectLines and
// the next write of the classes.
inline constexpr std::int16_t kSelected = 0;

// Sum of the thicknesses of the selected lines that lie within [low, high];
// `count` receives their number.
std::int64_t selectedThicknessSum(const Outline* list, const LineAxis& axis, std::int64_t low, std::int64_t high,
                                  int& count) {
  std::int64_t sum = 0;
  count = 0;
  for (const Outline* l : listNodes(list)) {
    const std::int32_t d = axis.thickness(*l);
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
    l->kind = s ? kSelected : std::int16_t{kLineClassUnset};
    count += s ? 1 : 0;
  }
  return count;
}

// Long enough to be measured: any length in automatic areas, else more
// than ten character sizes across.
bool longEnough(const LayoutState& state, const LineAxis& axis, const Outline& l, std::int64_t size) {
  return segmentAreaOf(state).automatic || axis.length(l) > 10 * size;
}

// The mean thickness of the selected lines, then the mean of those within
// one standard deviation of it (at least 1).
std::int64_t trimmedMeanThickness(const Outline* list, const LineAxis& axis, int count) {
  int n = 0;
  // Divides by count, so callers return beforehand when nothing was selected.
  std::int64_t a = selectedThicknessSum(list, axis, INT32_MIN, INT32_MAX, n) / count;
  // A single line has no deviation, and count - 1 below would be zero.
  if (count == 1) return a;
  std::int64_t squares = 0;
  for (const Outline* l : listNodes(list)) {
    if (l->kind == kSelected) squares += (a - axis.thickness(*l)) * (a - axis.thickness(*l));
  }
  // Thicknesses 20, 20, 20 and 40 have the mean 25 and squares summing to 300; 300 / 3 gives a
  // deviation of 10. Only 15 to 35 is then averaged, which drops the 40 and yields 20.
  const auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(squares / (count - 1))));
  const std::int64_t sum = selectedThicknessSum(list, axis, a - s, a + s, n);
  return n > 0 ? std::max<std::int64_t>(sum / n, 1) : a;
}

}  // namespace

int measureLineThickness(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  const int lines = numberOfOutline(list);
  if (lines == 0) return kSegmentNotSet;
  if (lines == 1) {
    // A single line is taken as it is, without the limits on thickness and length.
    lineThicknessOf(state, axis) = axis.thickness(*list->next);
    return kSegmentOk;
  }
  // The later searches for gaps and for neighbouring lines walk this list in order and stop early,
  // so they depend on this sort.
  sortAcrossByLeadingEdge(list, axis);
  const LineStatisticsSettings settings = lineStatisticsSettingsOf(axis);
  const std::int64_t c = charSizeAcross(state, axis);
  const int count = selectLines(list, [&](const Outline& l) {
    const std::int64_t d = axis.thickness(l);
    return d > c * settings.thicknessLowPercent / 100 && d < c * settings.thicknessHighPercent / 100 &&
           longEnough(state, axis, l, c);
  });
  // The stored thickness is left untouched; the driver replaces it with the character size.
  if (count == 0) return kSegmentNotSet;
  lineThicknessOf(state, axis) = static_cast<std::int32_t>(trimmedMeanThickness(list, axis, count));
  return kSegmentOk;
}

namespace {

// The smallest gap from `line` to a following selected line ahead of it
// across that overlaps it along; the first gap above `limit` ends the
// search. 0 when none.
std::int32_t smallestGapAhead(const Outline* list, const LineAxis& axis, const Outline* line, std::int64_t limit) {
  std::int32_t best = 0;
  for (const Outline* m = line->next; m != list; m = m->next) {
    const std::int32_t ahead = aheadAcross(axis, *line, *m);
    // Lines not selected, not ahead or standing beside this one in another column say nothing
    // about its spacing.
    if (m->kind != kSelected || ahead <= 0 || !axis.overlapAlong(*m, *line)) continue;
    const std::int32_t gap = ahead + 1;
    if (gap > limit) break;
    // Zero can mean "none yet" because ahead is at least 1 here, which makes a gap at least 2.
    if (best == 0 || gap < best) best = gap;
  }
  return best;
}

}  // namespace

int measureLineSpacing(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) < 2) return kSegmentNotSet;
  quvel::alloc::AllocArray<std::int32_t> gaps;
  if (!gaps.allocate(kLineSpacingCapacity)) return kSegmentNoMemory;
  const LineStatisticsSettings settings = lineStatisticsSettingsOf(axis);
  // Must already hold a measured thickness or its fallback, because it sets the selection limits
  // and the lower bound of the result.
  const std::int64_t big = lineThicknessOf(state, axis);
  const std::int64_t c = charSizeAcross(state, axis);
  const std::int64_t cap = settings.spacingCapOfCharSize ? c : big;
  // Marks the lines anew: the limits differ from those of the thickness measurement, so its
  // selection cannot be reused.
  selectLines(list, [&](const Outline& l) {
    const std::int64_t d = axis.thickness(l);
    return d > big * 50 / 100 && d < cap * settings.spacingHighPercent / 100 && longEnough(state, axis, l, c);
  });
  int count = 0;
  for (const Outline* l : listNodes(list)) {
    if (l->kind != kSelected) continue;
    // The limit comes from the line gap of the state, not from the spacing being measured here.
    const std::int32_t gap = smallestGapAhead(list, axis, l, 6 * std::int64_t(lineGapOf(state, axis)));
    if (gap > 0 && count < kLineSpacingMaxGaps) gaps[count++] = gap;
  }
  if (count == 0) return kSegmentNotSet;
  double fraction = 0;
  const std::int32_t spacing = robustAverage(gaps.data(), count, fraction);
  // The spacing is kept at two thirds of the thickness or more: with a thickness of 30, a measured
  // 12 becomes 20.
  lineSpacingOf(state, axis) = std::max<std::int32_t>(spacing, static_cast<std::int32_t>(2 * big / 3));
  return kSegmentOk;
}

namespace {

// Whether the thin line keeps its class: walking the other lines that are
// not thin while they stay within S ahead of it, some line strictly
// encloses it along and lies less than T ahead.
bool standsBesideLongerLine(const Outline* list, const LineAxis& axis, const Outline& thin,
                            const LineStatisticsSettings& settings, std::int64_t spacing, std::int64_t big) {
  // Depending on the axis settings, the partner is looked for from the head of the list or only
  // among the lines after the thin one.
  const Outline* first = settings.partnerAmongAllLines ? list->next : thin.next;
  for (const Outline* l = first; l != list; l = l->next) {
    if (l == &thin || l->kind == kLineClassThin) continue;
    const std::int64_t ahead = aheadAcross(axis, thin, *l);
    // The walk ends at the first line too far ahead, even if a later one would enclose the thin
    // line. With a spacing of 20 and a slack of 2, 18 ahead still passes and 19 ends it.
    if (ahead + settings.partnerSpacingSlack > spacing) return false;
    if (axis.start(*l) < axis.start(thin) && axis.end(*l) > axis.end(thin) && ahead < big) return true;
  }
  return false;
}

}  // namespace

int classifyLines(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic) {
    // Automatic areas do not use thickness for classing, so the measured values play no part here.
    setOutlineKind(list, kLineClassNormal);
    return kSegmentOk;
  }
  const LineStatisticsSettings settings = lineStatisticsSettingsOf(axis);
  const bool european = settings.europeanLimits && area.european;
  // Clears the selection marks the measurements left in `kind`.
  setOutlineKind(list, kLineClassUnset);
  const std::int64_t big = lineThicknessOf(state, axis);
  if (!european) {
    const std::int64_t thinLimit = big * settings.thinLinePercent / 100;
    for (Outline* l : listNodes(list)) {
      if (axis.thickness(*l) < thinLimit) l->kind = kLineClassThin;
    }
    // Runs after all thin lines are marked, because the partner search skips thin lines. A line
    // that loses the mark here can serve as partner for those after it.
    for (Outline* l : listNodes(list)) {
      if (l->kind == kLineClassThin &&
          !standsBesideLongerLine(list, axis, *l, settings, lineSpacingOf(state, axis), big)) {
        l->kind = kLineClassUnset;
      }
    }
  }
  // For example, a thickness of 30 and a setting of 120 give 36, and 54 with the European
  // widening. A line exactly at the limit is normal.
  std::int64_t normal = big * settings.normalLinePercent / 100;
  if (european) normal = normal * 150 / 100;
  for (Outline* l : listNodes(list)) {
    if (l->kind != kLineClassThin) l->kind = axis.thickness(*l) <= normal ? kLineClassNormal : kLineClassThick;
  }
  return kSegmentOk;
}

namespace {

// Whether small component `t` lies past the end of `line` in top-edge order.
bool belowLine(const Outline& t, const Outline& line) { return t.y1 > line.y2; }

// The small components overlapping `line`; in top-edge order the count ends
// at the first component starting below it.
int countSmallOnLine(const Outline* tiny, const Outline& line, bool byTop) {
  int m = 0;
  for (const Outline* t : listNodes(tiny)) {
    // Valid only while the components are sorted by top; without that order byTop must be false
    // and the whole list is walked.
    if (byTop && belowLine(*t, line)) break;
    if (outlinesOverlap(*t, line)) ++m;
  }
  return m;
}

void deleteSmallOnLine(Outline* tiny, const Outline& line, bool byTop) {
  for (Outline* t = tiny->next; t != tiny; t = t->next) {
    if (byTop && belowLine(*t, line)) break;
    // The walk goes on from the element handed back, since t itself is gone.
    if (outlinesOverlap(*t, line)) t = freeOutlineBp(t);
  }
}

}  // namespace

int deleteDotAreaLines(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  Outline* tiny = state.tinyOutlines;
  if (numberOfOutline(list) == 0 || numberOfOutline(tiny) == 0) return kSegmentOk;
  const bool byTop = lineStatisticsSettingsOf(axis).smallComponentsByTop;
  // One sort is enough for all lines, as deleting components keeps the order.
  if (byTop) sortOutlineByY(tiny);
  // Character pitch runs along x, line pitch along y.
  const double pitchX = asDivisor(charPitchOf(state));
  const double pitchY = asDivisor(linePitchOf(state));
  const double pitchAlong = axis.vertical ? pitchY : pitchX;
  const double pitchAcross = axis.vertical ? pitchX : pitchY;
  for (Outline* l = list->next; l != list; l = l->next) {
    const int m = countSmallOnLine(tiny, *l, byTop);
    const double o = std::max(axis.length(*l) / pitchAlong, 1.0);
    const double t = std::max(axis.thickness(*l) / pitchAcross + 0.5, 1.0);
    if (o * 6 < m / t) {
      // The components go first, because finding them needs the rectangle of the line.
      deleteSmallOnLine(tiny, *l, byTop);
      l = freeOutlineBp(l);
    }
  }
  return kSegmentOk;
}

namespace {

std::int64_t areaOf(const quvel::Rect& r) { return std::int64_t(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1); }

// The line must fit whole into one widened picture. With a = 15, a picture spanning 100 to 200
// takes in lines between 85 and 215 on that axis.
bool insideWidenedPicture(const Outline* pictures, const Outline& line, std::int32_t a) {
  for (const Outline* p : listNodes(pictures)) {
    if (line.x1 >= p->x1 - a && line.y1 >= p->y1 - a && line.x2 <= p->x2 + a && line.y2 <= p->y2 + a) return true;
  }
  return false;
}

// Whether the bands `b` thick on both sides of the line across are more
// than `percent` black. 1 yes, 0 no, -111.
int hasDarkBands(const LayoutState& state, const LineAxis& axis, const Outline& line, std::int32_t b,
                 std::int32_t percent) {
  const CPICT_INFO* image = state.image;
  // Without pixels no darkness can be shown, so the line is kept.
  if (image == nullptr || image->pixels == nullptr) return 0;
  quvel::Rect own = outlineRect(line);
  quvel::Rect wide = own;
  if (axis.vertical) wide.x1 -= b, wide.x2 += b;
  else wide.y1 -= b, wide.y2 += b;
  std::int32_t inner = 0;
  std::int32_t outer = 0;
  if (countBlackInRect(&inner, image, own, 0, 1) == kSegmentNoMemory) return kSegmentNoMemory;
  if (countBlackInRect(&outer, image, wide, 0, 1) == kSegmentNoMemory) return kSegmentNoMemory;
  // Both rectangles are clipped to the image before subtracting, so parts of the bands beyond its
  // edge do not thin out the share of black.
  const std::int64_t band = areaOf(clipRectToImage(wide, *image)) - areaOf(clipRectToImage(own, *image));
  // With 500 black pixels in the wide rectangle, 200 in the line and a band area of 1000, the
  // share is 30 %. A band of no area counts as not dark and avoids the division by zero.
  return band > 0 && std::int64_t(outer - inner) * 100 / band > percent ? 1 : 0;
}

}  // namespace

int deleteLinesNearPictures(LayoutState& state, const LineAxis& axis) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) == 0 || numberOfOutline(state.pictures) == 0) return kSegmentOk;
  const std::int32_t percent = lineStatisticsSettingsOf(axis).darkBandPercent;
  // Half the thickness serves twice: as the widening of the pictures and as the size up to which a
  // line is removed without looking at pixels.
  const std::int32_t a = lineThicknessOf(state, axis) / 2;
  const auto b = static_cast<std::int32_t>(std::int64_t(lineSpacingOf(state, axis)) * 80 / 100);
  for (Outline* l = list->next; l != list; l = l->next) {
    if (!insideWidenedPicture(state.pictures, *l, a)) continue;
    // A line no larger than a in width or in height is removed at once; larger ones must have dark
    // bands beside them.
    int remove = 1;
    if (outlineWidth(*l) > a && outlineHeight(*l) > a) remove = hasDarkBands(state, axis, *l, b, percent);
    // Lines removed before the failure stay removed.
    if (remove == kSegmentNoMemory) return kSegmentNoMemory;
    if (remove == 1) l = freeOutlineBp(l);
  }
  return kSegmentOk;
}

int measureAndClassifyLines(LayoutState& state, const LineAxis& axis, const SegmentArea& area) {
  // The fallback has to be in place before the spacing is measured, which reads this value.
  if (measureLineThickness(state, axis) != kSegmentOk) lineThicknessOf(state, axis) = charSizeAcross(state, axis);
  const int measured = measureLineSpacing(state, axis);
  // Running out of memory ends the work, while a spacing that could not be measured is replaced
  // below.
  if (measured == kSegmentNoMemory) return kSegmentNoMemory;
  const std::int32_t gap = lineGapOf(state, axis);
  std::int32_t& spacing = lineSpacingOf(state, axis);
  if (measured != kSegmentOk) spacing = gap;
  // A gap of 40 with a measured spacing of 15 gives 32, since 15 is below 20; a spacing of 20
  // would stay.
  if (spacing < gap / 2) spacing = gap * 80 / 100;
  // The removals follow the measurements, so the lines dropped here still counted towards
  // thickness and spacing but get no class.
  deleteDotAreaLines(state, axis);
  // Areas that keep everything and text-only areas skip the picture test.
  if (!area.keepAll && area.code != kAreaCodeTextOnly && deleteLinesNearPictures(state, axis) != kSegmentOk) {
    return kSegmentNoMemory;
  }
  return classifyLines(state, axis);
}
