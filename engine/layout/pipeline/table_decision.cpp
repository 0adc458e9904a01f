/*
 * Decides whether a rectangle is a table and which separators its cells need. The rectangle is
 * clipped, tested for size, shrunk and measured into row and column counts, and a linear score
 * over those counts settles the class. For a table the style comes from the area's own switches,
 * or else from a trial layout of the same rectangle in a separate state. That trial must keep its
 * separators and components after the layout returns, because the grid counts read them to set the
 * two flags.
 */
#include "engine/layout/pipeline/table_decision.h"

#include <algorithm>
#include <cassert>

#include "engine/layout/measures/band_measures.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_units.h"
#include "engine/layout/measures/trial_layout.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/rules/cross_point.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;

double score(const TableScoreWeights& w, const std::array<std::int32_t, 4>& rows,
             const std::array<std::int32_t, 4>& columns) {
  double sum = w.bias;
  for (int i = 0; i < 4; ++i) sum += w.rows[i] * rows[i] + w.columns[i] * columns[i];
  return sum;
}

// 10 % of the span off each end.
void shrinkSpan(std::int32_t& lo, std::int32_t& hi) {
  // The product is formed before the division and the result truncates: a span of 100 to 299 has
  // 200 pixels, d is 20, and 120 to 279 remains. Spans under 10 pixels stay as they are.
  const std::int32_t d = (5 * (hi - lo + 1)) * 2 / 100;
  lo += d;
  hi -= d;
}

std::int16_t styleOf(bool rows, bool columns) {
  if (rows && columns) return kTableStyleBoth;
  if (rows) return kTableStyleRows;
  return columns ? kTableStyleColumns : kTableStyleNone;
}

// ---- The separator grid

// A trial runs as an automatic table area, which never asks for another
// trial; a deeper nesting means a step started one where it must not.
[[maybe_unused]] constexpr int kTrialDepthLimit = 2;

#ifndef NDEBUG
// Trials in progress on this thread.
thread_local int trialDepth = 0;

// Counts the trials open on this thread in debug builds. The destructor lowers the count on every
// return path, so a failed trial does not make later ones trip the assertion.
struct TrialDepthGuard {
  TrialDepthGuard() {
    ++trialDepth;
    assert(trialDepth <= kTrialDepthLimit && "separator-grid trials nest without end");
  }
  ~TrialDepthGuard() { --trialDepth; }
};
#else
struct TrialDepthGuard {};
#endif

bool ruledOrBorder(const SeparatorItem& s) { return s.kind == kSeparatorRuledLine || s.kind == kSeparatorBorder; }

// The first separator from `from` on that bounds bands or cells: every one
// in mode 1, ruled lines and borders only in mode 0; `count` when none is left.
std::int32_t nextBounding(const SeparatorItem* items, std::int32_t count, int mode, std::int32_t from) {
  while (from < count && mode != 1 && !ruledOrBorder(items[from])) ++from;
  // `from` can already lie past `count`, as when the caller adds 1 to an index that found nothing.
  // It is then returned unchanged, so callers must test with < and not with equality.
  return from;
}

// Some top-level node of the list has its centre within the two corners.
bool centreWithin(const Outline* list, const CrossPoint& a, const CrossPoint& b) {
  for (const Outline* o : dorvane::listNodes(list)) {
    // Integer centres with inclusive limits: a centre exactly on a shared corner line counts for
    // the cells on both sides of it.
    const std::int32_t cx = (o->x1 + o->x2) / 2, cy = (o->y1 + o->y2) / 2;
    if (cx >= a.x && cx <= b.x && cy >= a.y && cy <= b.y) return true;
  }
  return false;
}

// Bands between consecutive `bandSeps`, cells between consecutive `cellSeps`;
// rowBands tells which array holds the y-separators.
int countGridCells(GridCellCounts& counts, const LayoutState& s, bool rowBands, int bandMode, int cellMode) {
  // The counters restart here, so one struct can serve several counts in a row, and the early
  // return below leaves them all zero.
  counts = {};
  const std::int32_t yCount = std::min(s.ySepCount, kSeparatorCapacity);
  const std::int32_t xCount = std::min(s.xSepCount, kSeparatorCapacity);
  // The list is circular with a head node, so a head that points to itself means no components.
  if (yCount - 1 <= 0 || xCount - 1 <= 0 || s.outlines == nullptr || s.outlines->next == s.outlines) return kOk;
  const SeparatorItem* bandSeps = rowBands ? s.ySeps : s.xSeps;
  const SeparatorItem* cellSeps = rowBands ? s.xSeps : s.ySeps;
  const std::int32_t bandCount = rowBands ? yCount : xCount;
  const std::int32_t cellCount = rowBands ? xCount : yCount;
  std::int32_t b0 = nextBounding(bandSeps, bandCount, bandMode, 0);
  // Each band's end becomes the next one's start. For separators ruled, white, ruled, mode 1 gives
  // two bands, while mode 0 skips the white one and gives a single band from the first to the
  // third. The arrays must be in positional order for this to work.
  for (std::int32_t b1 = nextBounding(bandSeps, bandCount, bandMode, b0 + 1); b1 < bandCount;
       b0 = b1, b1 = nextBounding(bandSeps, bandCount, bandMode, b1 + 1)) {
    const SeparatorItem& before = bandSeps[b0];
    const SeparatorItem& after = bandSeps[b1];
    bool full = true;
    std::int32_t c0 = nextBounding(cellSeps, cellCount, cellMode, 0);
    for (std::int32_t c1 = nextBounding(cellSeps, cellCount, cellMode, c0 + 1); c1 < cellCount;
         c0 = c1, c1 = nextBounding(cellSeps, cellCount, cellMode, c1 + 1)) {
      const SeparatorItem& first = cellSeps[c0];
      const SeparatorItem& second = cellSeps[c1];
      // Corners: upper-left and lower-right crossings of the cell's borders.
      const CrossPoint a = rowBands ? crossPointOfLines(before, first) : crossPointOfLines(first, before);
      // The y-separator is passed first in both cases, so the roles swap with rowBands while the
      // corners stay upper-left and lower-right.
      const CrossPoint z = rowBands ? crossPointOfLines(after, second) : crossPointOfLines(second, after);
      if (centreWithin(s.outlines, a, z)) {
        ++counts.occupiedCells;
      } else {
        ++counts.emptyCells;
        full = false;
      }
    }
    // A band starts out full and one empty cell is enough to make it incomplete.
    ++(full ? counts.fullBands : counts.incompleteBands);
  }
  return kOk;
}

struct KindCounts {
  std::int32_t white = 0;      // kind 10
  std::int32_t candidate = 0;  // kind 20
  std::int32_t ruled = 0;      // kind 30
};

// Borders fall in none of the three counts, so the frame of the area does not weigh as a ruled
// line in gridFlag.
KindCounts countKinds(const SeparatorItem* items, std::int32_t count) {
  KindCounts k;
  for (std::int32_t i = 0; i < std::min(count, kSeparatorCapacity); ++i) {
    if (items[i].kind == kSeparatorWhiteGap) ++k.white;
    if (items[i].kind == kSeparatorCandidate) ++k.candidate;
    if (items[i].kind == kSeparatorRuledLine) ++k.ruled;
  }
  return k;
}

// 0 when the full bands number about as many as the ruled separators
// (strictly between 70 % and 130 %), else whether gaps outnumber rules.
std::uint8_t gridFlag(const KindCounts& k, std::int32_t fullBands) {
  // Both limits truncate. Five ruled lines give 3 and 6, so 4 or 5 full bands return 0. Three give
  // 2 and 3, which no count fits, so the comparison below decides, as it also does with no ruled
  // lines.
  if (k.ruled * 70 / 100 < fullBands && fullBands < k.ruled * 130 / 100) return 0;
  return k.white + k.candidate > k.ruled ? 1 : 0;
}

bool writesVertically(std::uint8_t direction) {
  return direction == kDirectionVertical || direction == kDirectionDecidedVertical;
}

// A decided-vertical direction also becomes undecided here, so the trial settles the direction
// itself. Rows and columns are both searched, since both flags are judged afterwards.
AreaAttributes trialAttributes(const AreaAttributes& region) {
  AreaAttributes a = tableTrialAttributes(region);
  if (a.direction != kDirectionHorizontal && a.direction != kDirectionVertical) a.direction = kDirectionUndecided;
  a.findRows = 1;
  a.findColumns = 1;
  return a;
}

}  // namespace

double tableDiscriminant(const std::array<std::int32_t, 4>& rows, const std::array<std::int32_t, 4>& columns) {
  return score(kTableScore, rows, columns) - score(kOtherScore, rows, columns);
}

int isTableRegion(std::int16_t* cls, std::int16_t* style, const quvel::Rect& rect, LayoutState& state,
                  std::uint8_t* direction) {
  *cls = kRegionNotTable;
  quvel::Rect r = rect;
  if (state.image != nullptr) clipRectToImage(r, *state.image);
  // Tested after clipping but before shrinking, so only the part inside the image counts. On this
  // return, as for every non-table, *style and *direction keep the caller's values.
  if (r.x2 - r.x1 < 3 * state.charHeight || r.y2 - r.y1 < 3 * state.charWidth) return kOk;
  shrinkSpan(r.x1, r.x2);
  shrinkSpan(r.y1, r.y2);
  std::array<std::int32_t, 4> rows{}, columns{};
  if (int res = measureRowBands(r, rows, state); res != kOk) return res;
  if (int res = measureColumnBands(r, columns, state); res != kOk) return res;
  // An automatic area lays its candidates out as tables whatever they measure:
  // the trial layout below gives them their separators and direction.
  const bool table = state.attrs.code == kAreaCodeAuto ||
                     (rows[0] + columns[0] >= 2 && (columns[3] >= 3 || tableDiscriminant(rows, columns) >= 0));
  if (!table) return kOk;
  std::uint8_t rowFlag = 0, columnFlag = 0;
  // A table area already carries its switches, so no trial runs and *direction is not written.
  if (state.attrs.table == 1) {
    rowFlag = state.attrs.findRows != 0;
    columnFlag = state.attrs.findColumns != 0;
  } else if (int res = measureSeparatorGrid(r, &rowFlag, &columnFlag, state, direction); res != kOk) {
    return res;
  }
  *style = styleOf(rowFlag != 0, columnFlag != 0);
  *cls = kRegionTable;
  return kOk;
}

// ---- The separator grid

int countGridRowCells(GridCellCounts& counts, const LayoutState& state, int rowMode, int cellMode) {
  return countGridCells(counts, state, true, rowMode, cellMode);
}

int countGridColumnCells(GridCellCounts& counts, const LayoutState& state, int rowMode, int cellMode) {
  return countGridCells(counts, state, false, rowMode, cellMode);
}

// The trial's direction must be settled before this call, since it selects the row rule. In
// vertical writing the full row bands are ignored and a single ruled row separator clears the row
// flag.
void judgeSeparatorGrid(const LayoutState& trial, std::uint8_t* rowFlag, std::uint8_t* columnFlag) {
  GridCellCounts counts{};
  (void)countGridRowCells(counts, trial, 1, 1);
  const KindCounts rows = countKinds(trial.ySeps, trial.ySepCount);
  if (writesVertically(trial.attrs.direction)) {
    *rowFlag = rows.ruled <= 0 ? 1 : 0;
  } else {
    *rowFlag = gridFlag(rows, counts.fullBands);
  }
  (void)countGridColumnCells(counts, trial, 1, 1);
  *columnFlag = gridFlag(countKinds(trial.xSeps, trial.xSepCount), counts.fullBands);
}

int measureSeparatorGrid(const quvel::Rect& rect, std::uint8_t* rowFlag, std::uint8_t* columnFlag, LayoutState& state,
                         std::uint8_t* direction) {
  [[maybe_unused]] TrialDepthGuard depth;
  const std::int32_t mm = truncatedUnits(1, layoutUnitOf(state));
  quvel::Rect widened{rect.x1 - mm, rect.y1 - mm, rect.x2 + mm, rect.y2 + mm};
  if (state.image != nullptr) clipRectToImage(widened, *state.image);
  const quvel::Rect rects[2] = {widened, widened};
  // A copy, so whatever the layout does to its attributes leaves those of the calling state alone.
  AreaAttributes attrs = trialAttributes(state.attrs);
  ScopedLayoutState trial;
  if (trial.init() != kOk) return kNoMemory;
  sharePageOf(*trial, state);
  LayoutFlds scratch{};
  const int laid = layoutArea(rects, &scratch, state.image, state.rcgImage, state.keisen, &attrs, nullptr, nullptr,
                              kPipelineKeepState, *trial, state.closedImage);
  // The fields are only a by-product; they are freed before the result is checked so that the
  // failing path releases them too.
  freeLayoutFlds(&scratch);
  if (laid == kNoMemory) return kNoMemory;
  *direction = trial->attrs.direction;
  judgeSeparatorGrid(*trial, rowFlag, columnFlag);
  return kOk;
}
