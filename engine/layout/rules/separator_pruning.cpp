/*
 * Thins the separator arrays by three tests: entries that cut through blocks, entries beside a
 * ruled line with no block between, and splits inside ruled table cells. A pass is written once
 * against SeparatorAxis, and the exported functions bind it to columns or rows. The dropping loops
 * edit the arrays in place and hold the count by reference, so a removal shows at once in the loop
 * condition. Comparing neighbours needs the array sorted by position; dropping preserves that
 * order, and adding borders is followed by a sort.
 */
#include "engine/layout/rules/separator_pruning.h"

#include <algorithm>
#include <cstdlib>

#include "engine/layout/measures/millimetres.h"
#include "records/circular_list.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/rules/separator_items.h"

using dorvane::listNodes;

namespace {

// Blocks whose middle part (20 % of their length cut off at both ends)
// strictly contains position p.
std::int32_t blocksCutAt(const LayoutState& s, SeparatorAxis axis, std::int32_t p) {
  std::int32_t n = 0;
  for (const Outline* b : listNodes(s.outlines)) {
    // A block from 100 to 199 has length 100 and margin 20, so p counts from 121 to 178.
    const std::int32_t margin = axis.length(*b) * 20 / 100;
    if (axis.lo(*b) + margin < p && p < axis.hi(*b) - margin) ++n;
  }
  return n;
}

int deleteCrossingSeparators(LayoutState& s, SeparatorAxis axis) {
  const std::int32_t& count = axis.count(s);
  // Fewer than two entries on the other axis leave no gap and return below, which also keeps 0 out
  // of the later division.
  const std::int32_t gaps = axis.otherCount(s) - 1;
  if (count <= 2 || gaps < 1) return kSegmentOk;
  const SeparatorItem* items = axis.items(s);
  for (std::int32_t i = 0; i + 1 < count && count > 2;) {
    const SeparatorItem& sep = items[i];
    const bool kept = sep.flag == kSeparatorGiven || sep.kind == kSeparatorRuledLine || sep.kind == kSeparatorBorder;
    // With 10 gaps, 2 blocks give 20 and the separator stays, 3 give 30 and it goes. The index
    // then stays put, as the next entry has moved into its place.
    if (!kept && blocksCutAt(s, axis, axis.at(sep)) * 100 / gaps > 20) {
      dropSeparator(s, axis, i);
    } else {
      ++i;
    }
  }
  sortSeparators(s, axis);
  return kSegmentOk;
}

bool blockCentreBetween(const LayoutState& s, SeparatorAxis axis, std::int32_t a, std::int32_t b) {
  for (const Outline* block : listNodes(s.outlines)) {
    // A block counts by its middle, even if it sticks out past both separators: 100 to 140 lies
    // between 110 and 130.
    const std::int32_t c = (axis.lo(*block) + axis.hi(*block)) / 2;
    if (a < c && c < b) return true;
  }
  return false;
}

// Pairs (i, i + 1) from `first` on; a removal examines the same position
// again.
void dropBesideRuledLines(LayoutState& s, SeparatorAxis axis, std::int32_t first) {
  const std::int32_t& count = axis.count(s);
  const SeparatorItem* items = axis.items(s);
  for (std::int32_t i = first; count > 2 && i + 1 < count;) {
    const SeparatorItem& a = items[i];
    const SeparatorItem& b = items[i + 1];
    const bool skipped = a.flag == kSeparatorGiven ||
                         (a.kind == kSeparatorRuledLine && b.kind == kSeparatorRuledLine) ||
                         blockCentreBetween(s, axis, axis.at(a), axis.at(b));
    // In a pair that is not skipped at most one is a ruled line; it stays and its neighbour goes.
    // Without one, both are kept.
    if (!skipped && a.kind == kSeparatorRuledLine) {
      dropSeparator(s, axis, i + 1);
    } else if (!skipped && b.kind == kSeparatorRuledLine) {
      dropSeparator(s, axis, i);
    } else {
      ++i;
    }
  }
}

// Borders at the text box's far and near edges where the outer separators
// stand more than 1 mm inside them.
void addAreaBorders(LayoutState& s, SeparatorAxis axis) {
  const std::int32_t count = axis.count(s);
  if (count == 0 || count >= kSeparatorCapacity) return;
  const std::int32_t m = truncatedUnits(1, segmentUnitOf(s));
  const std::int32_t lo = axis.lo(s.textRect), hi = axis.hi(s.textRect);
  const SeparatorItem* items = axis.items(s);
  const std::int32_t firstAt = axis.at(items[0]);
  // With hi 1000 and m 12, a last separator ending at 985 leaves 16 and gets a border; one ending
  // at 990 leaves 11 and gets none.
  if (hi - axis.end(items[count - 1]) + 1 > m) {
    addSeparator(s, axis, axis.across(hi, s.textRect, kSeparatorBorder, kSeparatorDerived));
  }
  if (firstAt - lo + 1 > m) addSeparator(s, axis, axis.across(lo, s.textRect, kSeparatorBorder, kSeparatorDerived));
  // The near border was appended at the end and has to move to the front.
  sortSeparators(s, axis);
}

int deleteRedundantSeparators(LayoutState& s, SeparatorAxis axis, std::int32_t first) {
  if (s.attrs.useAreaRect != 0) {
    addAreaBorders(s, axis);
  } else {
    dropBesideRuledLines(s, axis, first);
  }
  return kSegmentOk;
}

bool isDerivedSplit(const SeparatorItem& i) {
  return i.flag != kSeparatorGiven && (i.kind == kSeparatorWhiteGap || i.kind == kSeparatorCandidate);
}

// Whether a ruled line of `lines` stands at the ruled-line separator `sep`
// (their positions along the axis overlap) and runs along at least 90 % of
// the text box across the axis.
bool ruledAcrossTextBox(const LayoutState& s, SeparatorAxis axis, const SeparatorItem& sep, const Outline* lines) {
  // The line's length is read on the other axis: for x-separators that is the y extent, so a text
  // box 1000 high needs a line of 900.
  const SeparatorAxis across{!axis.rows};
  const std::int32_t need = across.length(s.textRect) * 90 / 100;
  for (const Outline* l : listNodes(lines)) {
    const std::int32_t lo = std::min(axis.lo(*l), axis.hi(*l)), hi = std::max(axis.lo(*l), axis.hi(*l));
    if (hi < axis.at(sep) || axis.end(sep) < lo) continue;
    if (std::abs(across.hi(*l) - across.lo(*l)) + 1 >= need) return true;
  }
  return false;
}

bool fullRuledLine(const LayoutState& s, SeparatorAxis axis, const SeparatorItem& sep, const Outline* lines) {
  return sep.kind == kSeparatorRuledLine && ruledAcrossTextBox(s, axis, sep, lines);
}

// Separator i of a run of derived ones: whether the nearest separators
// that are not derived, before and after the run, are full ruled lines.
bool insideRuledCell(LayoutState& s, SeparatorAxis axis, std::int32_t i, const Outline* lines) {
  const SeparatorItem* items = axis.items(s);
  const std::int32_t count = axis.count(s);
  // The caller passes neither the first nor the last entry, so both neighbours exist. The scans
  // stop at the array's ends, and an end that is not a full ruled line makes the answer false.
  std::int32_t before = i - 1, after = i + 1;
  while (before > 0 && isDerivedSplit(items[before])) --before;
  while (after + 1 < count && isDerivedSplit(items[after])) ++after;
  return fullRuledLine(s, axis, items[before], lines) && fullRuledLine(s, axis, items[after], lines);
}

int deleteSplitsInsideRuledCells(LayoutState& s, SeparatorAxis axis, const Outline* lines) {
  if (s.attrs.table != 1) return kSegmentOk;
  const SeparatorItem* items = axis.items(s);
  const std::int32_t& count = axis.count(s);
  std::int32_t full = 0;
  for (std::int32_t i = 0; i < count; ++i) full += fullRuledLine(s, axis, items[i], lines) ? 1 : 0;
  if (full < 3) return kSegmentOk;
  // Only derived entries are removed, so the count of full lines stays valid and later members of
  // a run find the same two bounds. The outermost entries are never tested.
  for (std::int32_t i = 1; i + 1 < count;) {
    if (isDerivedSplit(items[i]) && insideRuledCell(s, axis, i, lines)) {
      dropSeparator(s, axis, i);
    } else {
      ++i;
    }
  }
  return kSegmentOk;
}

}  // namespace

int deleteVSeparatorInsideRuledColumns(LayoutState& state) {
  return deleteSplitsInsideRuledCells(state, kColumnSeparators, state.vLines);
}

int deleteHSeparatorInsideRuledRows(LayoutState& state) {
  return deleteSplitsInsideRuledCells(state, kRowSeparators, state.hLines);
}

int deleteVSeparatorCrossingLines(LayoutState& state) { return deleteCrossingSeparators(state, kColumnSeparators); }

int deleteHSeparatorCrossingLines(LayoutState& state) { return deleteCrossingSeparators(state, kRowSeparators); }

// Starting at 1 leaves the pair of the first two x-separators unexamined, so the first one is
// never dropped here; rows start at 0.
int deleteRedundantVSeparator(LayoutState& state) { return deleteRedundantSeparators(state, kColumnSeparators, 1); }

int deleteRedundantHSeparator(LayoutState& state) { return deleteRedundantSeparators(state, kRowSeparators, 0); }
