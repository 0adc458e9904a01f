/*
 * Finds the white gaps above and below the lines of a vertical page and gathers them into
 * horizontal bands. findVGapRects fills state.gapRecords with one rectangle per gap, bounded by
 * the nearest neighbour or the page edge; buildVGapBands must run after it, since it consumes
 * those rectangles and puts the bands in their place. Both depend on lists sorted by right edge,
 * from right to left, to stop their searches early. The size limits come from the character size
 * and pitches in the state.
 */
#include "engine/layout/segmentation/vertical_gaps.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/column_gaps.h"
#include "engine/layout/measures/vertical_tree.h"
#include "platform/alloc/alloc_array.h"

using dorvane::listNodes;

namespace {

struct Span {
  std::int32_t x1;
  std::int32_t x2;
};

// The x-range of a line, widened by w/3 on both sides when narrower than w/2.
Span widened(const Outline& l, std::int32_t w) {
  if (outlineWidth(l) >= w / 2) return {l.x1, l.x2};
  return {l.x1 - w / 3, l.x2 + w / 3};
}

// The nearest neighbour of n above (below = false) or below it, among the
// lines within 3w sideways; null when none.
const Outline* nearestStacked(const Outline* list, const Outline* n, bool below, std::int32_t w, double a) {
  const Span ns = widened(*n, w);
  const std::int64_t reach = 3 * std::int64_t(w);
  const Outline* best = nullptr;
  const auto offer = [&](const Outline* k, bool wideEnough) {
    const Span ks = widened(*k, w);
    if (!wideEnough || ks.x2 < ns.x1 || ks.x1 > ns.x2) return;
    // The candidate must lie wholly beyond n on the side asked for; one sharing a row with n is no
    // stacked neighbour.
    if (below ? k->y1 <= n->y2 : k->y2 >= n->y1) return;
    if (best == nullptr || (below ? k->y1 < best->y1 : k->y2 > best->y2)) best = k;
  };
  for (const Outline* k = n->next; k != list; k = k->next) {
    // Right edges only decrease from here on, so every later line is out of reach as well.
    if (std::int64_t(n->x1) - k->x2 > reach) break;
    offer(k, outlineWidth(*k) >= a);
  }
  for (const Outline* k = n->prev; k != list; k = k->prev) {
    if (std::int64_t(k->x1) - n->x2 > reach) break;
    offer(k, outlineHeight(*k) >= a);
  }
  return best;
}

int addRect(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Outline* g = createOutline(list);
  if (g == nullptr) return kSegmentNoMemory;
  g->x1 = x1, g->y1 = y1, g->x2 = x2, g->y2 = y2;
  return kSegmentOk;
}

// The gap between n and its neighbour k (or the page edge when nearer) on
// one side, added when its height lies strictly between d and 30 d.
int addGap(LayoutState& state, const Outline& n, const Outline* k, bool below, std::int32_t d) {
  const std::int32_t w = state.charWidth;
  // With no image the height is 0, and the range computed below n comes out negative, so no gap is
  // added there.
  const std::int32_t pageHeight = state.image != nullptr ? state.image->height : 0;
  const std::int32_t toEdge = below ? pageHeight - n.y2 - 1 : n.y1;
  // A missing neighbour counts as infinitely far, which sends it to the page edge branch and keeps
  // k from being read.
  const std::int32_t toLine = k == nullptr ? INT32_MAX : below ? k->y1 - n.y2 - 1 : n.y1 - k->y2 - 1;
  std::int32_t x1 = n.x1, x2 = n.x2, y1 = 0, y2 = 0;
  if (toLine <= toEdge) {
    // Between two lines the gap takes the full width of both, not just their common part.
    x1 = std::min(n.x1, k->x1), x2 = std::max(n.x2, k->x2);
    y1 = below ? n.y2 + 1 : k->y2 + 1;
    y2 = below ? k->y1 - 1 : n.y1 - 1;
  } else {
    y1 = below ? n.y2 + 1 : 3;
    y2 = below ? pageHeight - 3 : n.y1 - 1;
  }
  // A gap narrower than a character is widened to the left, keeping its right edge.
  if (x2 - x1 + 1 < w) x1 = x2 - w;
  const std::int32_t h = y2 - y1 + 1;
  // For d = 10, heights of 11 to 299 pass: less is ordinary spacing, and more is taken for empty
  // page.
  if (h <= d || std::int64_t(h) >= 30 * std::int64_t(d)) return kSegmentOk;
  return addRect(&state.gapRecords, x1, y1, x2, y2);
}

// Merges overlapping rectangles of `list` into their union.
void mergeOverlapping(Outline* list) {
  for (Outline* a = list->next; a != list; a = a->next) {
    for (Outline* b = a->next; b != list; b = b->next) {
      if (!outlinesOverlap(*a, *b)) continue;
      uniteOutlineBox(*a, *b);
      b = freeOutlineBp(b);
      b = a;  // the grown rectangle may meet earlier ones again
    }
  }
}

void trimGap(Outline& gap, const Outline* lines, double a, std::int32_t charHeight) {
  for (const Outline* l : listNodes(lines)) {
    if (outlineHeight(*l) < a || !outlinesOverlap(*l, gap)) continue;
    const bool coversTop = l->y1 <= gap.y1, coversBottom = l->y2 >= gap.y2;
    // A line that fills the gap, or a sizeable one lying within it, shrinks it to a single row,
    // which leaves it to the height test in findVGapRects. A low mark in the middle changes
    // nothing.
    if ((coversTop && coversBottom) || (!coversTop && !coversBottom && outlineHeight(*l) * 100 > 70 * std::int64_t(charHeight))) {
      gap.y2 = gap.y1;
    } else if (coversTop) {
      // Only the part past the line remains: a gap of 100 to 160 under a line at 90 to 110 becomes
      // 110 to 160.
      gap.y1 = l->y2;
    } else if (coversBottom) {
      gap.y2 = l->y1;
    }
  }
}

}  // namespace

int findVGapRects(LayoutState& state) {
  Outline* list = state.outlines;
  if (numberOfOutline(list) == 0) return kSegmentOk;
  if (ensureOutlineList(&state.gapRecords) != kComponentOk) return kSegmentNoMemory;
  // The sideways searches of nearestStacked rely on this order, and state.outlines keeps it after
  // the call.
  sortByRightDesc(list);
  const double a = segmentUnitOf(state) * 0.8;
  const auto d = static_cast<std::int32_t>(std::int64_t(linePitchOf(state)) * activeVLayoutThresholds.vGapMinPercent / 100);
  for (const Outline* n : listNodes(list)) {
    if (outlineHeight(*n) < a) continue;
    // Two lines that are each other's nearest neighbours record the same gap twice, once from
    // either side; the merge below makes one of them.
    for (bool below : {true, false}) {
      if (addGap(state, *n, nearestStacked(list, n, below, state.charWidth, a), below, d) != kSegmentOk) {
        return kSegmentNoMemory;
      }
    }
  }
  Outline* gaps = state.gapRecords;
  sortByRightDesc(gaps);
  mergeOverlapping(gaps);
  for (Outline* g = gaps->next; g != gaps; g = g->next) {
    trimGap(*g, list, a, state.charHeight);
    // Trimming may have left less than the least height, so it is tested again.
    if (outlineHeight(*g) < d) g = freeOutlineBp(g);
  }
  return kSegmentOk;
}

namespace {

struct BandSizes {
  std::int64_t w;       // character width
  std::int64_t pitchX;
  std::int64_t pitchY;
  std::int64_t reach;   // r
  std::int64_t tallGap;  // 2 x pitch Y x vPitchPercent / 100
  // Rows a band and a gap must share, 70 % of the scaled pitch. With pitchY 50 and vPitchPercent
  // 100 this is 35, and tallGap is 100.
  std::int64_t minCommon;
};

bool shapeFits(const Outline& b, const Outline& g, const BandSizes& z) {
  const std::int64_t bw = outlineWidth(b), bh = outlineHeight(b), gh = outlineHeight(g);
  // Refused are a low gap (under 2 pitches) for a band that is both wide and tall, and a very tall
  // gap (over 6) for a band that is both narrow and low.
  return (bw <= 4 * z.w || bh <= 5 * z.pitchY || gh >= 2 * z.pitchY) &&
         (bw >= 3 * z.w || bh >= 2 * z.pitchY || gh <= 6 * z.pitchY);
}

// Whether gap g may join band b.
bool gapJoinsBand(const LayoutState& state, const Outline& b, const Outline& g, const BandSizes& z) {
  if (g.y2 < b.y1 || g.y1 > b.y2) return false;
  // Zero when the two overlap sideways; otherwise the white columns between them.
  const std::int64_t apart = std::max<std::int64_t>({0, std::int64_t(b.x1) - g.x2 - 1, std::int64_t(g.x1) - b.x2 - 1});
  if (apart > z.reach || !shapeFits(b, g, z)) return false;
  const std::int32_t y1 = std::max(b.y1, g.y1), y2 = std::min(b.y2, g.y2);
  if (y2 - y1 + 1 < z.minCommon) return false;
  const std::int32_t x1 = std::min(b.x1, g.x1), x2 = std::max(b.x2, g.x2);
  // Only the rows common to both are tested, since these are all that remains of the band after
  // the join.
  if (vLineCrossesRect(state.vLines, quvel::Rect{x1, y1, x2, y2})) return false;
  return !pictureEdgeInside(state.pictures, quvel::Rect{x1, y1, x2, y2}, kVerticalLine);
}

void growBand(LayoutState& state, Outline& b, const Outline* gaps, int first, quvel::alloc::AllocArray<int>& uses,
              const BandSizes& z) {
  int i = 0;
  for (const Outline* g = gaps->next; g != gaps; g = g->next, ++i) {
    // The gaps run from right to left, so once one lies this far left of the band the rest do too.
    if (std::int64_t(b.x1) - g->x2 > 3 * z.reach) break;
    if (i == first || uses[i] >= 2 || !gapJoinsBand(state, b, *g, z)) continue;
    // A band grows in width but shrinks to the common rows, so each join can only make it lower.
    b.x1 = std::min(b.x1, g->x1), b.x2 = std::max(b.x2, g->x2);
    b.y1 = std::max(b.y1, g->y1), b.y2 = std::min(b.y2, g->y2);
    // Two uses exhaust a gap. One no taller than tallGap is spent by a single join, while a taller
    // one can serve two bands, for instance at different heights.
    uses[i] = outlineHeight(*g) > z.tallGap ? uses[i] + 1 : 2;
  }
}

bool crossedByLargeLine(const Outline& band, const Outline* lines, std::int32_t w) {
  Outline test = band;
  // A quarter of a character is taken off the top and bottom, so that a line reaching slightly
  // into the band does not condemn it. For w = 40 this is 10 rows on each side.
  if (outlineHeight(test) > w) test.y1 += w / 4, test.y2 -= w / 4;
  for (const Outline* l : listNodes(lines)) {
    if (outlineWidth(*l) >= w / 2 && outlineHeight(*l) >= w / 2 && outlinesOverlap(*l, test)) return true;
  }
  return false;
}

bool fullOfDots(const LayoutState& state, const Outline& band) {
  int m = 0;
  for (const Outline* t : listNodes(state.tinyOutlines)) m += outlinesOverlap(*t, band) ? 1 : 0;
  // About 2.5 specks per character pitch are allowed, plus one: a band 400 wide at pitch 40 is
  // dropped from 27 specks on.
  return m > outlineWidth(band) * 250.0 / charPitchOf(state) / 100 + 1;
}

void cleanBands(LayoutState& state, Outline* bands, const BandSizes& z) {
  sortByRightDesc(bands);
  mergeOverlapping(bands);
  // fullOfDots divides by the pitch, so a zero pitch is replaced before the loop. The new values
  // stay in the state after the call.
  if (charPitchOf(state) == 0) state.charWidth = 48, state.hGap = 36;
  const std::int64_t minWidth = z.pitchX * activeVLayoutThresholds.vBandMinWidthPercent / 100;
  for (Outline* b = bands->next; b != bands; b = b->next) {
    const bool drop = crossedByLargeLine(*b, state.outlines, static_cast<std::int32_t>(z.w)) ||
                      outlineWidth(*b) <= minWidth || outlineHeight(*b) > 7 * z.pitchY || fullOfDots(state, *b);
    if (drop) b = freeOutlineBp(b);
  }
  sortByRightDesc(bands);
}

}  // namespace

int buildVGapBands(LayoutState& state) {
  Outline* gaps = state.gapRecords;
  if (numberOfOutline(gaps) == 0) return kSegmentOk;
  const std::int64_t pitchX = charPitchOf(state), pitchY = linePitchOf(state);
  const std::int64_t vp = activeVLayoutThresholds.vPitchPercent;
  const BandSizes z{state.charWidth, pitchX, pitchY, pitchX * activeVLayoutThresholds.vBandReachPercent / 100,
                    2 * pitchY * vp / 100, pitchY * vp / 100 * 70 / 100};
  quvel::alloc::AllocArray<int> uses;
  const int gapCount = numberOfOutline(gaps);
  if (!uses.allocate(static_cast<std::size_t>(gapCount))) return kSegmentNoMemory;
  std::fill(uses.data(), uses.data() + gapCount, 0);
  Outline* bands = nullptr;
  if (ensureOutlineList(&bands) != kComponentOk) return kSegmentNoMemory;
  const std::int64_t minWidth = pitchX * activeVLayoutThresholds.vBandMinWidthPercent / 100;
  int i = 0;
  for (const Outline* g = gaps->next; g != gaps; g = g->next, ++i) {
    if (uses[i] >= 2) continue;
    // Starting a band counts as one use, so a later band may still take this gap once.
    ++uses[i];
    Outline band = *g;
    growBand(state, band, gaps, i, uses, z);
    // A band that stayed too narrow is dropped, but the gaps it used remain counted.
    if (outlineWidth(band) <= minWidth) continue;
    if (addRect(&bands, band.x1, band.y1, band.x2, band.y2) != kSegmentOk) {
      freeOutlineList(&bands);
      return kSegmentNoMemory;
    }
  }
  // The gaps are released only now, after the last band has been built from them; if memory runs
  // out earlier, state.gapRecords still holds them.
  freeOutlineList(&state.gapRecords);
  state.gapRecords = bands;
  cleanBands(state, bands, z);
  return kSegmentOk;
}

