#include "engine/layout/rules/separator_candidates.h"

#include <algorithm>

#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/rules/separator_items.h"
#include "platform/alloc/alloc_array.h"

using dorvane::listNodes;
using quvel::alloc::AllocArray;

namespace {

// One histogram bin that may start a separator.
struct Candidate {
  std::int32_t at;     // the bin's start
  std::int32_t count;  // lines in the bin after pooling
  double share;        // percent of all counted lines
};

// The histogram geometry of one call. `size` is the character size along
// the axis (width or height), `bin` the bin length.
struct Bins {
  SeparatorAxis axis;
  quvel::Rect box;  // the text box
  std::int32_t size;
  std::int32_t bin;
  std::int32_t n;  // whole bins in the text box
  std::int32_t poolPercent;
  bool automatic;

  std::int32_t start() const { return axis.lo(box); }
  // Bin of position p, -1 outside 0 .. last.
  std::int32_t binOf(std::int32_t p, std::int32_t last) const {
    const std::int32_t k = (p - start()) / bin;  // toward zero, as the positions were always read
    return k >= 0 && k <= last ? k : -1;
  }
};

template <class Visit>
void forEachLine(const LayoutState& s, Visit visit) {
  for (const Outline* block : listNodes(s.outlines)) {
    for (const Outline* line : listNodes(block->children)) visit(*line);
  }
}

// Counts the starts of the lines long enough: at least a third of the
// character size in automatic areas, ten character sizes elsewhere.
void countLineStarts(const LayoutState& s, const Bins& b, std::int32_t* hist) {
  const std::int32_t least = b.automatic ? b.size / 3 : 10 * b.size;
  forEachLine(s, [&](const Outline& line) {
    if (b.axis.length(line) < least) return;
    const std::int32_t k = b.binOf(b.axis.lo(line), b.n);
    if (k >= 0) ++hist[k];
  });
}

// Counts the ends of the long lines that reach past the last separator at c.
void countLineEnds(const LayoutState& s, const Bins& b, std::int32_t c, std::int32_t* hist) {
  forEachLine(s, [&](const Outline& line) {
    const std::int32_t lo = b.axis.lo(line), hi = b.axis.hi(line), len = b.axis.length(line);
    const bool counts = b.automatic ? len >= b.size / 3 && lo <= c + b.size && hi >= c + b.size / 3
                                    : len >= 10 * b.size && lo <= c + 5 * b.size && c + 5 * b.size <= hi;
    if (!counts) return;
    const std::int32_t k = b.binOf(hi, b.n - 1);
    if (k >= 0) ++hist[k];
  });
}

// Pooling: a non-empty bin hands its count to the first non-empty bin
// toward `step` (-1 left, +1 right) seen while the distance walked stays
// below `reach`. Bins are visited in that direction from the far end, so
// counts can travel several steps.
void poolBins(std::int32_t* hist, std::int32_t bins, std::int32_t bin, std::int32_t reach, int step) {
  for (std::int32_t k = step < 0 ? bins - 1 : 0; k >= 0 && k < bins; k += step) {
    if (hist[k] == 0) continue;
    std::int32_t walked = bin;
    for (std::int32_t j = k + step; j >= 0 && j < bins && walked < reach; j += step, walked += bin) {
      if (hist[j] == 0) continue;
      hist[j] += hist[k];
      hist[k] = 0;
      break;
    }
  }
}

// The non-empty bins 0 .. n - 1 as candidates, fullest first (equal counts
// left to right), at most kSeparatorCapacity. `total` is the sum of every
// counted line. Returns their number.
std::int32_t collectCandidates(const std::int32_t* hist, const Bins& b, std::int64_t total, Candidate* out) {
  std::int32_t m = 0;
  for (std::int32_t k = 0; k < b.n; ++k) {
    if (hist[k] == 0) continue;
    out[m++] = {b.start() + k * b.bin, hist[k], total > 0 ? hist[k] * 100.0 / static_cast<double>(total) : 0.0};
  }
  std::stable_sort(out, out + m, [](const Candidate& a, const Candidate& c) { return a.count > c.count; });
  return std::min(m, kSeparatorCapacity);
}

std::int64_t sumOf(const std::int32_t* hist, std::int32_t bins) {
  std::int64_t total = 0;
  for (std::int32_t k = 0; k < bins; ++k) total += hist[k];
  return total;
}

// The column starts chosen from the candidates, each put one pixel before
// the nearest line start left of it (within one character).
void placeStarts(LayoutState& s, const Bins& b, const Candidate* cand, std::int32_t m, std::int32_t requested) {
  for (std::int32_t i = 0; i < m; ++i) {
    if (requested >= 1 ? i >= requested
                       : i > 0 && (cand[i].count < 0.3 * cand[i - 1].count || cand[i].share < 5.0)) {
      break;
    }
    addSeparator(s, b.axis, b.axis.across(cand[i].at, b.box, kSeparatorCandidate, kSeparatorDerived));
  }
  SeparatorItem* items = b.axis.items(s);
  const std::int32_t count = b.axis.count(s);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t p = b.axis.at(items[i]);
    std::int32_t nearest = p;
    forEachLine(s, [&](const Outline& line) {
      const std::int32_t lo = b.axis.lo(line);
      if (lo > p - b.size && lo < p && lo < nearest) nearest = lo;
    });
    b.axis.moveTo(items[i], nearest - 1);
  }
  if (count == 0) addSeparator(s, b.axis, b.axis.across(b.start(), b.box, kSeparatorCandidate, kSeparatorDerived));
  sortSeparators(s, b.axis);
}

// One separator after the last, where the long lines reaching past it end,
// snapped one pixel beyond the farthest line end near it.
void placeEnd(LayoutState& s, const Bins& b, std::int32_t* hist, Candidate* cand) {
  SeparatorItem* items = b.axis.items(s);
  const std::int32_t c = b.axis.at(items[b.axis.count(s) - 1]);
  std::fill(hist, hist + b.n + 1, 0);
  countLineEnds(s, b, c, hist);
  poolBins(hist, b.n, b.bin, b.bin * b.poolPercent / 100, +1);
  const std::int32_t m = collectCandidates(hist, b, sumOf(hist, b.n), cand);

  const std::int32_t least = 100 / b.axis.count(s) / 2;
  std::int32_t at = b.axis.hi(b.box);
  for (std::int32_t i = 0; i < m && cand[i].share >= least; ++i) {
    if (cand[i].at > c) {
      at = cand[i].at;
      break;
    }
  }
  addSeparator(s, b.axis, b.axis.across(at, b.box, kSeparatorCandidate, kSeparatorDerived));

  SeparatorItem& last = items[b.axis.count(s) - 1];
  const std::int32_t p = b.axis.at(last);
  std::int32_t farthest = p;
  forEachLine(s, [&](const Outline& line) {
    const std::int32_t hi = b.axis.hi(line);
    if (hi > p && hi < p + b.size && hi > farthest) farthest = hi;
  });
  b.axis.moveTo(last, farthest + 1);
  sortSeparators(s, b.axis);
}

int makeCandidateSeparators(LayoutState& s, SeparatorAxis axis, std::int32_t size, std::int32_t binPercent,
                            std::int32_t poolPercent, std::int32_t requested) {
  axis.count(s) = 0;
  const SegmentArea area = segmentAreaOf(s);
  Bins b{axis, s.textRect, size, std::max(1, size * binPercent / 100), 0, poolPercent, area.automatic};
  b.n = axis.length(s.textRect) / b.bin;
  if (b.n <= 0 || numberOfOutline(s.outlines) == 0) return kSegmentOk;

  AllocArray<std::int32_t> hist;
  AllocArray<Candidate> cand;
  if (!hist.allocate(static_cast<std::size_t>(b.n) + 1) || !cand.allocate(static_cast<std::size_t>(b.n))) {
    return kSegmentNoMemory;
  }
  countLineStarts(s, b, hist.data());
  poolBins(hist.data(), b.n, b.bin, b.bin * poolPercent / (area.automatic ? 200 : 100), -1);
  const std::int32_t m = collectCandidates(hist.data(), b, sumOf(hist.data(), b.n + 1), cand.data());
  placeStarts(s, b, cand.data(), m, requested);
  placeEnd(s, b, hist.data(), cand.data());
  return kSegmentOk;
}

}  // namespace

int makeVSeparatorFromColumns(LayoutState& state, std::int32_t requested) {
  return makeCandidateSeparators(state, kColumnSeparators, state.charWidth, scaledLayoutThresholds.columnGapPercent,
                                 scaledLayoutThresholds.columnSpanPercent, requested);
}

int makeHSeparatorFromTiers(LayoutState& state, std::int32_t requested) {
  return makeCandidateSeparators(state, kRowSeparators, state.charHeight, activeVLayoutThresholds.vTierBinPercent,
                                 activeVLayoutThresholds.vTierPoolPercent, requested);
}
