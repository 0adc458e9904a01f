/*
 * Counts row and column bands in a shrunken copy of the rectangle and turns the eight counts into
 * a yes or no through two linear scores whose difference is compared with zero. A table then gets
 * its style from two separator flags, taken from the area's switches or from a trial layout. The
 * class starts as not a table and is raised last, so a failed measurement leaves it that way and
 * the style untouched.
 */
#include "engine/layout/pipeline/table_region.h"

#include "engine/layout/measures/band_measures.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/pipeline/separator_grid.h"

namespace {

using dorvane::layout::kOk;

double score(const TableScoreWeights& w, const std::array<std::int32_t, 4>& rows,
             const std::array<std::int32_t, 4>& columns) {
  double sum = w.bias;
  for (int i = 0; i < 4; ++i) sum += w.rows[i] * rows[i] + w.columns[i] * columns[i];
  return sum;
}

// 10 % of the span off each end.
void shrinkSpan(std::int32_t& lo, std::int32_t& hi) {
  // Integer division rounds the cut down: the span 0..99 loses 10 at each end and becomes 10..89,
  // while a span of 9 gives 90 / 100 = 0 and stays whole.
  const std::int32_t d = (5 * (hi - lo + 1)) * 2 / 100;
  lo += d;
  hi -= d;
}

std::int16_t styleOf(bool rows, bool columns) {
  if (rows && columns) return kTableStyleBoth;
  if (rows) return kTableStyleRows;
  return columns ? kTableStyleColumns : kTableStyleNone;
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
  // Tested after clipping but before shrinking. With charHeight 20, x1 = 0 and x2 = 59 stop here,
  // x2 = 60 goes on.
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
  // No trial layout runs on this branch, so *direction keeps the caller's value.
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
