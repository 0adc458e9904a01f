/*
 * Measures how empty bands and ruled lines divide a rectangle, by rows or by columns. One set of
 * helpers serves both directions, with Axis choosing the coordinates. measureBands counts the long
 * ruled lines, collects the empty bands from a profile of component boxes, filters them by
 * thickness in two steps and checks which of the remaining ones carry a line. The line lists
 * belong to the LayoutState, and their mark fields are overwritten during counting.
 */
#include "engine/layout/measures/band_measures.h"

#include <algorithm>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_units.h"
#include "records/circular_list.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// The two directions a measure runs in. "Along" is the axis of the profile
// (rows: y), "across" the other one (rows: x).
struct Axis {
  // True when the profile runs along x and bands are vertical strips; false when it runs along y.
  bool columns;

  std::int32_t alongLo(const quvel::Rect& r) const { return columns ? r.x1 : r.y1; }
  std::int32_t alongHi(const quvel::Rect& r) const { return columns ? r.x2 : r.y2; }
  std::int32_t acrossLo(const quvel::Rect& r) const { return columns ? r.y1 : r.x1; }
  std::int32_t acrossHi(const quvel::Rect& r) const { return columns ? r.y2 : r.x2; }
  std::int32_t alongLo(const Outline& o) const { return columns ? o.x1 : o.y1; }
  std::int32_t alongHi(const Outline& o) const { return columns ? o.x2 : o.y2; }
  std::int32_t acrossLo(const Outline& o) const { return columns ? o.y1 : o.x1; }
  std::int32_t acrossHi(const Outline& o) const { return columns ? o.y2 : o.x2; }

  std::int32_t acrossSpan(const quvel::Rect& r) const { return acrossHi(r) - acrossLo(r) + 1; }
  std::int32_t alongSize(const Outline& o) const { return alongHi(o) - alongLo(o) + 1; }

  // The box of a band from `lo` to `hi` along, spanning the rectangle across.
  void setBand(Outline& band, const quvel::Rect& r, std::int32_t lo, std::int32_t hi) const {
    if (columns) {
      band.x1 = lo, band.x2 = hi, band.y1 = r.y1, band.y2 = r.y2;
    } else {
      band.x1 = r.x1, band.x2 = r.x2, band.y1 = lo, band.y2 = hi;
    }
  }
};

// Both intervals share more than their end points.
bool overlapsStrictly(std::int32_t lo1, std::int32_t hi1, std::int32_t lo2, std::int32_t hi2) {
  // Strict comparisons make intervals that merely touch count as separate: 0..10 and 10..20 do not
  // overlap.
  return lo1 < hi2 && lo2 < hi1;
}

// Pixels of [lo, hi] within the rectangle's span across.
std::int32_t overlapAcross(const Axis& ax, const quvel::Rect& r, const Outline& o) {
  return std::min(ax.acrossHi(o), ax.acrossHi(r)) - std::max(ax.acrossLo(o), ax.acrossLo(r)) + 1;
}

// The lists are circular with a head node, so an empty list is a head that points to itself.
bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

int findEmptyBands(const Axis& ax, const quvel::Rect& r, Outline** bands, const Outline* components) {
  // Without components no band is reported, not even one covering the whole rectangle.
  if (!hasNodes(components)) return kOk;
  const std::int32_t lo = ax.alongLo(r), hi = ax.alongHi(r);
  if (hi < lo) return kOk;
  quvel::alloc::AllocArray<std::int32_t> profile;
  if (!profile.allocate(static_cast<std::size_t>(hi - lo + 1))) return kNoMemory;
  for (const Outline* k : dorvane::listNodes(components)) {
    if (!overlapsStrictly(lo, hi, ax.alongLo(*k), ax.alongHi(*k)) ||
        !overlapsStrictly(ax.acrossLo(r), ax.acrossHi(r), ax.acrossLo(*k), ax.acrossHi(*k))) {
      continue;
    }
    // The profile adds box extents, not black pixels: a component counts with its full extent,
    // even the part outside the rectangle, and overlapping boxes add up.
    const std::int32_t size = ax.acrossHi(*k) - ax.acrossLo(*k) + 1;
    for (std::int32_t i = std::max(lo, ax.alongLo(*k)); i <= std::min(hi, ax.alongHi(*k)); ++i) profile[i - lo] += size;
  }
  // Up to 7 % of the span still counts as empty: for a span of 200 the allowance is 14, so a sum
  // of 14 passes and 15 does not.
  const std::int32_t allowance = ax.acrossSpan(r) * 7 / 100;
  std::int32_t runStart = -1;
  // The extra step past hi is never empty, which closes a run reaching the rectangle's end; the
  // profile is not read there.
  for (std::int32_t i = lo; i <= hi + 1; ++i) {
    const bool empty = i <= hi && profile[i - lo] - allowance <= 0;
    if (empty && runStart < 0) runStart = i;
    if (empty || runStart < 0) continue;
    Outline* band = createOutline(bands);
    if (band == nullptr) return kNoMemory;
    ax.setBand(*band, r, runStart, i - 1);
    runStart = -1;
  }
  return kOk;
}

std::int32_t countLongLineRows(const Axis& ax, const quvel::Rect& r, Outline* lines, double u) {
  if (!hasNodes(lines)) return 0;
  const std::int32_t reach = truncatedUnits(2, u);
  const std::int32_t needed = ax.acrossSpan(r) * 80 / 100;
  const auto crossesAcross = [&](const Outline& o) {
    return ax.acrossLo(o) < ax.acrossHi(r) && ax.acrossLo(r) < ax.acrossHi(o);
  };
  // A mark of 1 means the piece has already been assigned to a row, so stale marks from earlier
  // use must be cleared first.
  for (Outline* o : dorvane::listNodes(lines)) o->mark = 0;
  std::int32_t rows = 0;
  for (Outline* s : dorvane::listNodes(lines)) {
    if (s->mark == 1 || !(ax.alongLo(r) < ax.alongLo(*s) && ax.alongHi(*s) < ax.alongHi(r)) || !crossesAcross(*s)) {
      continue;
    }
    s->mark = 1;
    std::int32_t covered = overlapAcross(ax, r, *s);
    for (Outline* t : dorvane::listNodes(lines)) {
      if (t->mark == 1 || !crossesAcross(*t)) continue;
      // Pieces are compared with the starting piece s only, not with each other, so a slowly
      // drifting chain of pieces does not grow into one row.
      if (ax.alongLo(*s) - reach < ax.alongLo(*t) && ax.alongHi(*t) < ax.alongHi(*s) + reach) {
        t->mark = 1;
        covered += overlapAcross(ax, r, *t);
      }
    }
    // For a span of 500 more than 400 pixels are needed, so pieces of 250 and 160 together make a
    // long line.
    if (needed < covered) ++rows;
  }
  return rows;
}

// Bands of `bands` thinner than `minimum` along are deleted; the number
// left is returned.
std::int32_t keepBandsFrom(const Axis& ax, Outline* bands, std::int32_t minimum) {
  std::int32_t left = 0;
  for (Outline* b = bands ? bands->next : nullptr; b != nullptr && b != bands; b = b->next) {
    if (ax.alongSize(*b) < minimum) {
      // The node b is gone after this call, so the loop continues from the node that freeOutlineBp
      // returns.
      b = freeOutlineBp(b);
    } else {
      ++left;
    }
  }
  return left;
}

// Bands crossed by line pieces covering more than 80 % of the rectangle's span.
std::int32_t countRuledBands(const Axis& ax, const quvel::Rect& r, const Outline* bands, const Outline* lines) {
  if (!hasNodes(bands) || !hasNodes(lines)) return 0;
  // The bands span the whole rectangle across, so its span serves as the measure for each of them.
  const std::int32_t needed = ax.acrossSpan(r) * 80 / 100;
  std::int32_t ruled = 0;
  for (const Outline* b : dorvane::listNodes(bands)) {
    std::int32_t covered = 0;
    for (const Outline* s : dorvane::listNodes(lines)) {
      if (overlapsStrictly(ax.alongLo(*b), ax.alongHi(*b), ax.alongLo(*s), ax.alongHi(*s)) &&
          overlapsStrictly(ax.acrossLo(*b), ax.acrossHi(*b), ax.acrossLo(*s), ax.acrossHi(*s))) {
        covered += overlapAcross(ax, r, *s);
      }
    }
    if (covered > needed) ++ruled;
  }
  return ruled;
}

// Owns the band list of one measure.
struct BandList {
  Outline* list = nullptr;
  // Also releases the bands already created when findEmptyBands runs out of memory halfway.
  ~BandList() { freeOutlineList(&list); }
};

int measureBands(const Axis& ax, const quvel::Rect& r, std::array<std::int32_t, 4>& results, LayoutState& s,
                 std::int32_t thinPercent, std::int32_t widePercent) {
  Outline* lines = ax.columns ? s.vLines : s.hLines;
  const std::int32_t size = ax.columns ? s.charWidth : s.charHeight;
  // On kNoMemory only results[0] carries a count; the others stay zero.
  results = {};
  results[0] = countLongLineRows(ax, r, lines, layoutUnitOf(s));
  BandList bands;
  if (findEmptyBands(ax, r, &bands.list, s.outlines) != kOk) return kNoMemory;
  // The order matters, because each call deletes from the same list: the low limit comes first,
  // then the high one, and results[2] sees only the wide bands. For rows with charHeight 30 the
  // limits are 3 and 36 pixels. The added 1 turns separating bands into parts, so no band gives
  // one part.
  results[3] = keepBandsFrom(ax, bands.list, size * thinPercent / 100) + 1;
  results[1] = keepBandsFrom(ax, bands.list, size * widePercent / 100);
  results[2] = countRuledBands(ax, r, bands.list, lines);
  return kOk;
}

constexpr Axis kRows{false};
constexpr Axis kColumns{true};

}  // namespace

int findEmptyRowBands(const quvel::Rect& rect, Outline** bands, const Outline* components) {
  return findEmptyBands(kRows, rect, bands, components);
}

int findEmptyColumnBands(const quvel::Rect& rect, Outline** bands, const Outline* components) {
  return findEmptyBands(kColumns, rect, bands, components);
}

std::int32_t countLongHLineRows(const quvel::Rect& rect, LayoutState& state) {
  return countLongLineRows(kRows, rect, state.hLines, layoutUnitOf(state));
}

std::int32_t countLongVLineColumns(const quvel::Rect& rect, LayoutState& state) {
  return countLongLineRows(kColumns, rect, state.vLines, layoutUnitOf(state));
}

int measureRowBands(const quvel::Rect& rect, std::array<std::int32_t, 4>& results, LayoutState& state) {
  return measureBands(kRows, rect, results, state, 10, 120);
}

int measureColumnBands(const quvel::Rect& rect, std::array<std::int32_t, 4>& results, LayoutState& state) {
  return measureBands(kColumns, rect, results, state, 35, 130);
}
