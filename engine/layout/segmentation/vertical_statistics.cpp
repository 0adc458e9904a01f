/*
 * Derives the usual column width and line spacing from the vertical lines, classes the lines
 * against them, drops lines crowded with tiny components or lying in pictures, and turns dense
 * picture candidates into frame lines. The width comes first, because its measurement also sorts
 * the lines by right edge and the spacing measurement reads it. Both measurements and the classes
 * share each line's kind word, so each step overwrites the marks of the one before. The removals
 * free nodes while walking state.outlines and continue from the node freeOutlineBp returns.
 */
#include "engine/layout/segmentation/vertical_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/robust_average.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/measures/vertical_tree.h"
#include "platform/alloc/alloc_array.h"

using dorvane::listNodes;

namespace {

inline constexpr int kSpacingCapacity = 10000;
inline constexpr int kSpacingMaxGaps = 9996;
// Equals kVLineClassWide, so the mark has this meaning only until classifyVLines resets the kind
// word.
inline constexpr std::int16_t kCounted = 0;

// Gives kCounted to the lines `counts` accepts, -1 to the others.
template <class Counts>
int countLines(Outline* list, Counts counts) {
  int n = 0;
  for (Outline* l : listNodes(list)) {
    l->kind = counts(*l) ? kCounted : std::int16_t{kVLineClassUnset};
    if (l->kind == kCounted) ++n;
  }
  return n;
}

// Both bounds are inclusive; n receives the number of lines summed, 0 when none falls between
// them.
std::int64_t countedWidthSum(const Outline* list, std::int64_t lo, std::int64_t hi, int& n) {
  std::int64_t sum = 0;
  n = 0;
  for (const Outline* l = list->next; l != list; l = l->next) {
    const std::int64_t w = outlineWidth(*l);
    if (l->kind != kCounted || w < lo || w > hi) continue;
    sum += w;
    ++n;
  }
  return sum;
}

// Tall enough to be counted: any height in automatic areas, else more
// than ten character widths.
bool tallEnough(const LayoutState& state, const Outline& l) {
  return segmentAreaOf(state).automatic ? outlineHeight(l) > 0 : outlineHeight(l) > 10 * std::int64_t(state.charWidth);
}

}  // namespace

int measureVLineWidth(LayoutState& state) {
  Outline* list = state.outlines;
  const int lines = numberOfOutline(list);
  if (lines == 0) return kSegmentNotSet;
  if (lines == 1) {
    state.columnWidth = outlineWidth(*list->next);
    return kSegmentOk;
  }
  // smallestGapLeft and standsBesideLongerLine end their walks early because of this order, and
  // their callers do not sort again.
  sortByRightDesc(list);
  const std::int64_t w = state.charWidth;
  const int count = countLines(list, [&](const Outline& l) {
    const std::int64_t d = outlineWidth(l);
    // Both width bounds are exclusive: with charWidth 40, widths 21 to 99 count.
    return d > w * 50 / 100 && d < w * 250 / 100 && tallEnough(state, l);
  });
  if (count == 0) return kSegmentNotSet;
  int n = 0;
  // The plain mean is refined by averaging again within one standard deviation. Widths 38, 40, 42
  // and 80 give mean 50 and deviation 20, so only 30 to 70 is kept, the 80 drops out and the
  // result is 40.
  std::int64_t m = countedWidthSum(list, INT32_MIN, INT32_MAX, n) / count;
  if (count > 1) {
    std::int64_t squares = 0;
    for (const Outline* l : listNodes(list)) {
      if (l->kind == kCounted) squares += (m - outlineWidth(*l)) * (m - outlineWidth(*l));
    }
    const auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(squares / (count - 1))));
    const std::int64_t sum = countedWidthSum(list, m - s, m + s, n);
    if (n > 0) m = std::max<std::int64_t>(sum / n, 1);
  }
  state.columnWidth = static_cast<std::int32_t>(m);
  return kSegmentOk;
}

namespace {

// The smallest gap from `line` to a following counted line wholly left of
// it that overlaps it vertically; the first gap above `limit` ends the walk.
// 0 when none.
std::int32_t smallestGapLeft(const Outline* list, const Outline* line, std::int64_t limit) {
  std::int32_t best = 0;
  for (const Outline* b = line->next; b != list; b = b->next) {
    if (b->kind != kCounted || b->x2 >= line->x1 || b->y2 < line->y1 || b->y1 > line->y2) continue;
    // A line that passed the test above gives at least 2, which leaves 0 free to mean that none
    // was found.
    const std::int32_t gap = line->x1 - b->x2 + 1;
    // Right edges descend along the list, so no later line can be closer.
    if (gap > limit) break;
    if (best == 0 || gap < best) best = gap;
  }
  return best;
}

}  // namespace

// Takes at most one gap per selected line and averages them robustly. It needs columnWidth set and
// the lines sorted by right edge; a result of 0 leaves columnGap untouched.
int measureVLineSpacing(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) < 2) return kSegmentNotSet;
  quvel::alloc::AllocArray<std::int32_t> gaps;
  if (!gaps.allocate(kSpacingCapacity)) return kSegmentNoMemory;
  const std::int64_t big = state.columnWidth;
  const std::int64_t w = state.charWidth;
  // Replaces the marks of the width measurement: the lower bound now follows columnWidth, and the
  // upper one is tighter, at twice charWidth.
  countLines(list, [&](const Outline& l) {
    const std::int64_t d = outlineWidth(l);
    return d > big * 50 / 100 && d < w * 200 / 100 && tallEnough(state, l);
  });
  int count = 0;
  for (const Outline* l : listNodes(list)) {
    if (l->kind != kCounted) continue;
    // The limit keeps wide white areas out of the average. With hGap 0 no gap qualifies and
    // nothing is set.
    const std::int32_t gap = smallestGapLeft(list, l, 6 * std::int64_t(state.hGap));
    if (gap > 0 && count < kSpacingMaxGaps) gaps[count++] = gap;
  }
  if (count == 0) return kSegmentNotSet;
  double fraction = 0;
  const std::int32_t spacing = robustAverage(gaps.data(), count, fraction);
  // With columnWidth 60 the spacing is at least 40, however small the average.
  state.columnGap = std::max<std::int32_t>(spacing, static_cast<std::int32_t>(2 * big / 3));
  return kSegmentOk;
}

namespace {

// Whether the narrow line keeps class 2: walking from the start past
// class-2 lines while lines stay within S of its left edge, some line
// strictly encloses it vertically and ends right of its left edge - W.
bool standsBesideLongerLine(const Outline* list, const Outline& narrow, std::int64_t spacing, std::int64_t width) {
  // The walk starts at the rightmost line, so a longer line on the right can qualify as well as
  // one on the left.
  for (const Outline* l = list->next; l != list; l = l->next) {
    if (l == &narrow || l->kind == kVLineClassNarrow) continue;
    if (std::int64_t(narrow.x1) - l->x2 + 1 > spacing) return false;
    if (l->y1 < narrow.y1 && l->y2 > narrow.y2 && std::int64_t(l->x2) > narrow.x1 - width) return true;
  }
  return false;
}

}  // namespace

// Fixed areas take three passes: mark lines narrow by width, withdraw the mark where no longer
// line stands beside them, then class the rest by width. No line is left unset at the end.
int classifyVLines(LayoutState& state) {
  Outline* list = state.outlines;
  if (list == nullptr) return kSegmentOk;
  if (segmentAreaOf(state).automatic) {
    setOutlineKind(list, kVLineClassNormal);
    return kSegmentOk;
  }
  const std::int64_t width = state.columnWidth;
  setOutlineKind(list, kVLineClassUnset);
  for (Outline* l : listNodes(list)) {
    if (outlineWidth(*l) < width * activeVLayoutThresholds.vNarrowLinePercent / 100) l->kind = kVLineClassNarrow;
  }
  for (Outline* l : listNodes(list)) {
    if (l->kind == kVLineClassNarrow && !standsBesideLongerLine(list, *l, state.columnGap, width)) {
      // This takes effect at once: for narrow lines checked later, this line is no longer skipped
      // and may enclose them or end their walk.
      l->kind = kVLineClassUnset;
    }
  }
  for (Outline* l : listNodes(list)) {
    if (l->kind == kVLineClassNarrow) continue;
    const bool normal = outlineWidth(*l) <= width * activeVLayoutThresholds.vNormalLinePercent / 100;
    l->kind = normal ? kVLineClassNormal : kVLineClassWide;
  }
  return kSegmentOk;
}

int deleteDottedVLines(LayoutState& state) {
  Outline* list = state.outlines;
  Outline* tiny = state.tinyOutlines;
  if (numberOfOutline(list) == 0 || numberOfOutline(tiny) == 0) return kSegmentOk;
  const double pitchX = asDivisor(charPitchOf(state));
  const double pitchY = asDivisor(linePitchOf(state));
  for (Outline* l = list->next; l != list; l = l->next) {
    int m = 0;
    for (const Outline* t : listNodes(tiny)) m += outlinesOverlap(*t, *l) ? 1 : 0;
    const double o = std::max(outlineHeight(*l) / pitchY, 1.0);
    const double t = std::max(outlineWidth(*l) / pitchX + 0.5, 1.0);
    if (o * 6 >= m / t) continue;
    // The components are found by their overlap with the line, so they must go before it does.
    // Once freed, they no longer count towards the lines that follow.
    for (Outline* s = tiny->next; s != tiny; s = s->next) {
      if (outlinesOverlap(*s, *l)) s = freeOutlineBp(s);
    }
    l = freeOutlineBp(l);
  }
  return kSegmentOk;
}

namespace {

std::int64_t areaOf(const quvel::Rect& r) { return std::int64_t(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1); }

bool insideGrownPicture(const Outline* pictures, const Outline& line, std::int32_t a) {
  for (const Outline* p : listNodes(pictures)) {
    if (line.x1 >= p->x1 - a && line.y1 >= p->y1 - a && line.x2 <= p->x2 + a && line.y2 <= p->y2 + a) return true;
  }
  return false;
}

// Whether the bands of width b left and right of the line are more than
// 32 % black. 1 yes, 0 no, -111.
int hasDarkSides(const LayoutState& state, const Outline& line, std::int32_t b) {
  const CPICT_INFO* image = state.image;
  // Without pixels the sides count as not dark, so the caller keeps the line.
  if (image == nullptr || image->pixels == nullptr) return 0;
  quvel::Rect own = outlineRect(line);
  quvel::Rect wide{line.x1 - b, line.y1, line.x2 + b, line.y2};
  std::int32_t inner = 0;
  std::int32_t outer = 0;
  if (countBlackInRect(&inner, image, own, 0, 1) == kSegmentNoMemory) return kSegmentNoMemory;
  if (countBlackInRect(&outer, image, wide, 0, 1) == kSegmentNoMemory) return kSegmentNoMemory;
  // Both rectangles are clipped so that the part of a band beyond the image edge does not count as
  // white.
  const std::int64_t band = areaOf(clipRectToImage(wide, *image)) - areaOf(clipRectToImage(own, *image));
  // The percentage is truncated: of 2000 band pixels, 660 black ones make 33 and are enough, while
  // 659 make 32 and are not.
  return band > 0 && std::int64_t(outer - inner) * 100 / band > 32 ? 1 : 0;
}

}  // namespace

int deleteVLinesBesidePictures(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) == 0 || numberOfOutline(state.pictures) == 0) return kSegmentOk;
  const std::int32_t a = state.columnWidth / 2;
  const auto b = static_cast<std::int32_t>(std::int64_t(state.columnGap) * 80 / 100);
  for (Outline* l = list->next; l != list; l = l->next) {
    if (!insideGrownPicture(state.pictures, *l, a)) continue;
    int remove = 1;
    // A line no wider or no taller than half a column goes without a look at the pixels; larger
    // ones need dark sides.
    if (outlineWidth(*l) > a && outlineHeight(*l) > a) remove = hasDarkSides(state, *l, b);
    if (remove == kSegmentNoMemory) return kSegmentNoMemory;
    if (remove == 1) l = freeOutlineBp(l);
  }
  return kSegmentOk;
}

namespace {

// Whether a line at least charHeight / 3 tall reaches into q grown by h and
// sticks out of it on some side.
bool frameCrossedByText(const LayoutState& state, const Outline& q, std::int32_t h) {
  Outline grown = q;
  grown.x1 -= h, grown.y1 -= h, grown.x2 += h, grown.y2 += h;
  for (const Outline* l : listNodes(state.outlines)) {
    if (outlineHeight(*l) < state.charHeight / 3 || !outlinesOverlap(*l, grown)) continue;
    // A line wholly inside the grown rectangle does not cross the frame.
    if (l->x1 < grown.x1 || l->x2 > grown.x2 || l->y1 < grown.y1 || l->y2 > grown.y2) return true;
  }
  return false;
}


}  // namespace

int frameToVirtualLines(LayoutState& state) {
  if (state.pictures == nullptr) return kSegmentOk;
  const auto h = static_cast<std::int32_t>(segmentUnitOf(state) * 0.4);
  for (const Outline* q : listNodes(state.pictures)) {
    const std::int64_t area = std::int64_t(outlineWidth(*q)) * outlineHeight(*q);
    if (q->kind == 100 || std::int64_t(q->pixelCount) * 100 / area < 15) continue;
    if (outlineWidth(*q) < 3 * std::int64_t(state.charWidth)) continue;
    // Candidates with this mark skip the crossing test but must still pass the density and width
    // tests above.
    if (q->mark != kPictureBySizeMark && frameCrossedByText(state, *q, h)) continue;
    if (addFrameSides(state, *q) != kSegmentOk) return kSegmentNoMemory;
  }
  // Sides are added picture by picture, so both lists are put in positional order once all are in.
  sortOutlineByCenterY(state.hFrameLines);
  sortOutlineByCenterX(state.vFrameLines);
  return kSegmentOk;
}
