#include "engine/layout/regions/writing_direction.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/char_size.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/neighbour_gaps.h"
#include "engine/layout/measures/running_spread.h"
#include "engine/layout/measures/trial_layout.h"
#include "engine/imageprep/text_columns.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
// Neighbours of a gap measure are at least this share of ch high (%).
constexpr std::int32_t kGapNeighbourPercent = 70;
// More components than this leave the decision to the gap ratio.
constexpr int kManyComponents = 10000;
// Character candidates whose shorter side is under this share of their
// longer one are pieces of characters (%).
constexpr std::int32_t kPieceSidePercent = 70;

// ---- Decision by trial layout

// Running mean and variance of the line sizes of a trial, and the sum of
// the lines' areas.
struct LineSpread {
  RunningSpread sizes;
  double area = 0;

  void add(double size, double lineArea) {
    sizes.add(size);
    area += lineArea;
  }
  // A k / 1,000,000 x (m + sd) / charSize.
  double score(std::int32_t charSize) const {
    const double ratio = charSize > 0 ? (sizes.mean + sizes.deviation()) / charSize : 1;
    return area * sizes.count / 1000000 * ratio;
  }
};

// Adds the lines of the text and cell-text cells of every table field.
void addTableLines(const Fld* fields, bool vertical, LineSpread& spread) {
  if (fields == nullptr) return;
  for (const Fld* f = fields->next; f != fields; f = f->next) {
    if (f->attr.kind != kFldKindTable || f->cells == nullptr) continue;
    for (const Fld* cell = f->cells->next; cell != f->cells; cell = cell->next) {
      if ((cell->attr.kind != kFldKindText && cell->attr.kind != kFldKindCellText) || cell->lines == nullptr) continue;
      for (const TextLine* l = cell->lines->next; l != cell->lines; l = l->next) {
        const double w = l->x2 - l->x1 + 1, h = l->y2 - l->y1 + 1;
        spread.add(vertical ? w : h, w * h);
      }
    }
  }
}

// The attributes of a trial: a table trial that looks for dotted separators
// and dotted lines both ways; horizontal finding rows, or vertical finding
// columns.
AreaAttributes trialAttributes(const AreaAttributes& base, bool vertical) {
  AreaAttributes a = tableTrialAttributes(base);
  a.hDottedSeparators = a.vDottedSeparators = a.hDottedLines = a.vDottedLines = 1;
  a.direction = vertical ? kDirectionVertical : kDirectionHorizontal;
  a.findRows = vertical ? 0 : 1;
  a.findColumns = vertical ? 1 : 0;
  return a;
}

// One trial layout of `rect`. `hasFields` tells whether it gave a field.
int layoutTrial(const quvel::Rect& rect, LayoutState& state, bool vertical, LineSpread& spread, bool& hasFields) {
  hasFields = false;
  ScopedLayoutState trial;
  if (trial.init() != kOk) return kNoMemory;
  sharePageOf(*trial, state);
  AreaAttributes attrs = trialAttributes(state.attrs, vertical);
  quvel::Rect clipped = rect;
  if (state.image != nullptr) clipRectToImage(clipped, *state.image);
  const quvel::Rect rects[2] = {clipped, clipped};
  LayoutFlds out{};
  const int r = trialLayoutOf(state).layOutArea(rects, &out, state.image, state.rcgImage, state.keisen, &attrs,
                                                nullptr, nullptr, 0, *trial, state.closedImage);
  if (r == kNoMemory) {
    freeLayoutFlds(&out);
    return kNoMemory;
  }
  hasFields = numberOfFlds(out.list[kLayoutFields]) > 0;
  addTableLines(out.list[kLayoutFields], vertical, spread);
  freeLayoutFlds(&out);
  return kOk;
}

// ---- Decision from the statistics

struct GapStatistics {
  bool hFound = false;
  bool vFound = false;
  double f = 0;  // product of the two fractions
  int components = 0;
};

// The statistics the decision rests on: the character size and both gaps.
int measureStatistics(LayoutState& state, GapStatistics& g) {
  sortOutlineByY(state.outlines);
  g.components = deleteDuplicateSmallOutline(state);
  if (estimateCharSize(state, scaledLayoutThresholds.charAspectPercent) == 0) return 0;
  double fh = 0, fv = 0;
  const int h = measureHGap(state, kGapNeighbourPercent, fh);
  if (h == kNoMemory) return kNoMemory;
  if (h == 0) state.hGap = state.charWidth / 2;
  const int v = measureVGap(state, kGapNeighbourPercent, fv);
  if (v == kNoMemory) return kNoMemory;
  if (v == 0) state.vGap = state.charHeight;
  g.hFound = h == 1;
  g.vFound = v == 1;
  g.f = fh * fv;
  return kOk;
}

std::uint8_t byRatio(double x) { return x <= 1 ? kDirectionDecidedHorizontal : kDirectionDecidedVertical; }

// Characters measured smaller than this (in tenths of a millimetre) are
// pieces of broken print: a threshold that broke the strokes leaves the size
// estimate with the pieces, whose gaps are those inside one character.
constexpr std::int32_t kPieceCharSize = 20;
// With pieces for characters only a gap ratio beyond this (or its inverse)
// decides without the trial layouts. Whole print measures below 0.41 on
// horizontal pages and above 3.2 on vertical ones; the gaps between the
// pieces of vertical broken print bring it down to about 0.65.
constexpr double kPieceClearRatio = 0.5;

// Character pieces whose gap ratio is below this lie in rows: faxes written
// across that lost their horizontal strokes measure 0.22 to 0.42, their
// stems and dots side by side along the lines and the line gaps wide. Such
// faxes written down show text columns in their ink and are decided before
// the ratio; broken vertical print measures about 0.65 and more. The trial
// layouts of such pieces may stack them into columns and read a page of
// two columns written across right to left.
constexpr double kPieceRowsRatio = 0.5;

// Whether the measured characters are too small to be whole ones.
bool charsAreSmallPieces(const LayoutState& state) {
  const std::int32_t dpi = state.image != nullptr ? state.image->workResolution : 0;
  const std::int64_t size = std::max(state.charWidth, state.charHeight);
  return dpi > 0 && size * 254 < std::int64_t{kPieceCharSize} * dpi;
}

// Whether the area `rect` of the layout image shows columns of vertical
// text in its ink (text_columns.h) at least as wide as the measured
// characters are high. A column is as wide as its characters however they
// broke, where the gaps between pieces of broken characters are those
// inside one character and tell nothing of the direction; a dot screen
// lines up in columns too, narrower than the characters beside it.
bool showsTextColumns(const LayoutState& state, const quvel::Rect& rect) {
  const std::int32_t width = measureTextColumnsIn(state.image, rect).width;
  return width > 0 && width >= state.charHeight;
}

// The direction of an undecided caller's area with both gaps found.
int decideCallerArea(LayoutState& state, const quvel::Rect& rect, const GapStatistics& g, double x) {
  if (showsTextColumns(state, rect)) {
    state.attrs.direction = kDirectionDecidedVertical;
    return kOk;
  }
  const double largestGap = std::max(state.hGap, state.vGap);
  // Gaps measured between pieces of characters lie inside characters. A size
  // far from square (pieces) leaves their ratio telling nothing of the
  // writing direction; characters too small to be whole leave it clear only
  // far from 1.
  const bool small = charsAreSmallPieces(state);
  const bool clearGaps = !small && std::max(state.charWidth, state.charHeight) * 0.55 < largestGap && g.f > 0.36;
  const double clearX = small ? kPieceClearRatio : 0.7;
  const bool clearRatio = charSizeOfPieces(state, kPieceSidePercent)
                              ? x < kPieceRowsRatio
                              : clearGaps || x < clearX || x > 1 / clearX;
  if (clearRatio || state.attrs.pictureSearch == 2 || g.components > kManyComponents) {
    state.attrs.direction = byRatio(x);
    return kOk;
  }
  std::int16_t direction = 0;
  const int r = trialLayoutOf(state).decideDirectionByLineSpread(&direction, rect, state.attrs.oneField, state);
  if (r == kNoMemory) return kNoMemory;
  // Without the segmentation's decision the gap ratio decides.
  state.attrs.direction = r == kOk ? static_cast<std::uint8_t>(direction) : byRatio(x);
  return kOk;
}

// The direction an undecided area takes from its shape alone, or 4 when
// the shape leaves it open.
std::uint8_t directionByShape(const LayoutState& state, const quvel::Rect& rect, const GapStatistics& g) {
  const bool automatic = state.attrs.code == kAreaCodeAuto;
  const std::int64_t w = rect.x2 - rect.x1 + 1, h = rect.y2 - rect.y1 + 1;
  if (automatic && w > 3 * h) return kDirectionDecidedHorizontal;
  if (!automatic && w > 10 * h) return kDirectionDecidedHorizontal;
  if (!automatic && h > 10 * w) return kDirectionDecidedVertical;
  if (!g.hFound || !g.vFound || !(w > 3 * state.charWidth && h > 3 * state.charHeight)) {
    return h >= w ? kDirectionDecidedVertical : kDirectionDecidedHorizontal;
  }
  return kDirectionUndecided;
}

// The direction of an undecided area.
int decideUndecided(LayoutState& state, const quvel::Rect& rect, const GapStatistics& g) {
  if (const std::uint8_t d = directionByShape(state, rect, g); d != kDirectionUndecided) {
    state.attrs.direction = d;
    return kOk;
  }
  const double x = state.vGap == 0 ? 100 : static_cast<double>(state.hGap) / state.vGap;
  if (state.attrs.code == kAreaCodeAuto) return decideDirectionByTrial(rect, state);
  return decideCallerArea(state, rect, g, x);
}

// An automatic area keeps 0 and 1 only.
void settleAutomatic(AreaAttributes& a) {
  if (a.code != kAreaCodeAuto) return;
  if (a.direction == kDirectionDecidedHorizontal) a.direction = kDirectionHorizontal;
  if (a.direction == kDirectionDecidedVertical) a.direction = kDirectionVertical;
}

}  // namespace

int decideDirectionByTrial(const quvel::Rect& rect, LayoutState& state) {
  LineSpread rows, columns;
  bool rowFields = false, columnFields = false;
  if (layoutTrial(rect, state, false, rows, rowFields) == kNoMemory) return kNoMemory;
  if (layoutTrial(rect, state, true, columns, columnFields) == kNoMemory) return kNoMemory;
  if (!rowFields || !columnFields) return kOk;
  const double score1 = rows.score(state.charHeight);
  const double score2 = columns.score(state.charWidth);
  state.attrs.direction = score2 - score1 >= -6 ? kDirectionDecidedHorizontal : kDirectionDecidedVertical;
  return kOk;
}

int decideWritingDirection(LayoutState& state, const quvel::Rect& rect) {
  GapStatistics g;
  if (int r = measureStatistics(state, g); r != kOk) {
    clearLayoutState(state);
    return r;
  }
  setOutlineKind(state.outlines, kOutlineUnclassified);
  setOutlineMark(state.outlines, 0);

  AreaAttributes& a = state.attrs;
  if (a.european == 1 && a.direction == kDirectionUndecided) {
    a.direction = kDirectionHorizontal;
    return kOk;
  }
  settleAutomatic(a);
  if (a.direction == kDirectionUndecided) {
    if (decideUndecided(state, rect, g) == kNoMemory) {
      clearLayoutState(state);
      return kNoMemory;
    }
  }
  settleAutomatic(a);
  return kOk;
}
