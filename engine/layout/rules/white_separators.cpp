/*
 * Finds the empty columns or rows between the blocks of the text box and turns the wide ones into
 * separators. Both directions share one path: findWhiteRuns projects state.outlines onto an axis
 * and lists the empty runs, then addWhiteSeparators filters these, adds the separators to the
 * state, sorts, prunes and sorts again. The exported functions differ in the axis and in the pixel
 * limits they derive from character sizes, pitches and millimetres.
 */
#include "engine/layout/rules/white_separators.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/measures/millimetres.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/rules/separator_items.h"
#include "platform/alloc/alloc_array.h"

using dorvane::listNodes;

namespace {

// Owns a scratch Outline list.
struct ScratchOutlines {
  // Freed by the destructor on every way out, error returns included; copying is deleted because
  // two owners would free the same list twice.
  Outline* list = nullptr;
  ScratchOutlines() = default;
  ScratchOutlines(const ScratchOutlines&) = delete;
  ScratchOutlines& operator=(const ScratchOutlines&) = delete;
  ~ScratchOutlines() { freeOutlineList(&list); }
};

// The comparisons are strict, so a block that reaches only the edge pixel of the box adds nothing
// to the projection.
bool overlapsInside(const Outline& b, const quvel::Rect& box) {
  return b.x1 < box.x2 && b.x2 > box.x1 && b.y1 < box.y2 && b.y2 > box.y1;
}

// The projection along the axis over `box`, runs of empty cells appended.
int findWhiteRuns(Outline** out, const LayoutState& s, const quvel::Rect& box, SeparatorAxis axis,
                  std::int32_t shrink) {
  const std::int32_t origin = axis.lo(box);
  const std::int32_t cells = axis.length(box);
  if (cells <= 0) return kSegmentOk;
  quvel::alloc::AllocArray<std::int64_t> sums;
  if (!sums.allocate(static_cast<std::size_t>(cells))) return kSegmentNoMemory;

  for (const Outline* block : listNodes(s.outlines)) {
    if (!overlapsInside(*block, box)) continue;
    std::int32_t lo = axis.lo(*block) + shrink, hi = axis.hi(*block) - shrink;
    // A block too thin to be narrowed keeps its real extent, or it would vanish from the
    // projection: with shrink 2, a block at 10..12 would become 12..10 and is put back to 10..12.
    if (lo > hi) lo = axis.lo(*block), hi = axis.hi(*block);
    lo = std::max(lo, origin);
    hi = std::min(hi, axis.hi(box));
    for (std::int32_t p = lo; p <= hi; ++p) sums[static_cast<std::size_t>(p - origin)] += axis.crossLength(*block);
  }
  // Sums up to a fiftieth of the highest drop to zero, so a sliver of a block does not break a
  // gap: with a peak of 1000, a cell of 20 counts as empty and one of 21 does not. A peak below 50
  // lowers nothing.
  const std::int64_t lowering = *std::max_element(sums.begin(), sums.end()) / 50;
  for (std::int64_t& v : sums) v = std::max<std::int64_t>(0, v - lowering);

  for (std::int32_t p = 0; p < cells;) {
    if (sums[static_cast<std::size_t>(p)] != 0) {
      ++p;
      continue;
    }
    std::int32_t q = p;
    while (q + 1 < cells && sums[static_cast<std::size_t>(q + 1)] == 0) ++q;
    Outline* run = createOutline(out);
    if (run == nullptr) return kSegmentNoMemory;
    const SeparatorItem span = axis.across(origin + p, box, 0, 0);
    run->x1 = span.x1, run->y1 = span.y1, run->x2 = span.x2, run->y2 = span.y2;
    (axis.rows ? run->y2 : run->x2) = origin + q;
    p = q + 1;
  }
  return kSegmentOk;
}

// Whether blocks lie on both sides of position c: one ending before it and
// one starting after it.
bool blocksOnBothSides(const LayoutState& s, SeparatorAxis axis, std::int32_t c) {
  // Both tests are strict, so a block lying across c counts for neither side.
  bool before = false, after = false;
  for (const Outline* block : listNodes(s.outlines)) {
    before = before || axis.hi(*block) < c;
    after = after || c < axis.lo(*block);
  }
  return before && after;
}

int addWhiteSeparators(LayoutState& s, SeparatorAxis axis, std::int32_t leastGap, std::int32_t pruneDistance) {
  ScratchOutlines runs;
  const int r = axis.rows ? findWhiteRowsInBox(&runs.list, s, s.textRect) : findWhiteColumnsInBox(&runs.list, s, s.textRect);
  if (r != kSegmentOk) return r;
  for (const Outline* run : listNodes(runs.list)) {
    const std::int32_t centre = (axis.lo(*run) + axis.hi(*run)) / 2;
    if (!blocksOnBothSides(s, axis, centre) || axis.length(*run) <= leastGap) continue;
    addSeparator(s, axis, axis.across(centre, s.textRect, kSeparatorWhiteGap, kSeparatorDerived));
  }
  sortSeparators(s, axis);
  // The predicate is true for pairs that must both stay: a block lies between them, or they are
  // far enough apart. With pruneDistance 10, positions 100 and 109 stay (9 + 1), while 100 and 108
  // may be thinned.
  pruneSeparatorPairs(s, axis, [&](const SeparatorItem& l, const SeparatorItem& r) {
    return blockBetween(s, axis, axis.at(l), axis.at(r), 0) || std::abs(axis.at(r) - axis.at(l)) + 1 >= pruneDistance;
  });
  sortSeparators(s, axis);
  return kSegmentOk;
}

}  // namespace

int findWhiteColumnsInBox(Outline** out, const LayoutState& state, const quvel::Rect& box) {
  return findWhiteRuns(out, state, box, kColumnSeparators, state.charWidth * 5 / 100);
}

int findWhiteRowsInBox(Outline** out, const LayoutState& state, const quvel::Rect& box) {
  return findWhiteRuns(out, state, box, kRowSeparators, state.charHeight * 20 / 100);
}

int addVWhiteSeparator(LayoutState& state) {
  const std::int32_t g = charPitchOf(state) * 80 / 100;
  const std::uint8_t d = state.attrs.direction;
  const bool horizontal = d == kDirectionHorizontal || d == kDirectionDecidedHorizontal;
  // A direction that is neither of the two horizontal codes takes the columnGap measure, here half
  // of it; addHWhiteSeparator does the reverse and falls back to the character height.
  const std::int32_t leastGap = horizontal ? g : state.columnGap * 50 / 100;
  const std::int32_t fourMillimetres = truncatedUnits(4, segmentUnitOf(state));
  return addWhiteSeparators(state, kColumnSeparators, leastGap, std::min(g, fourMillimetres));
}

int addHWhiteSeparator(LayoutState& state) {
  const double u = segmentUnitOf(state);
  const std::uint8_t d = state.attrs.direction;
  if (d == kDirectionVertical || d == kDirectionDecidedVertical) {
    const std::int32_t pitch = linePitchOf(state);
    return addWhiteSeparators(state, kRowSeparators, pitch * 80 / 100, std::min(pitch * 60 / 100, truncatedUnits(3, u)));
  }
  const std::int32_t h = state.charHeight;
  return addWhiteSeparators(state, kRowSeparators, h * 20 / 100, std::min(h * 40 / 100, truncatedUnits(1, u)));
}
