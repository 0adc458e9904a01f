/*
 * Splits text blocks at white gaps between their character boxes, and cuts over-tall characters at
 * weak rows of a line. The split drivers look for gaps, as temporary Outline lists, then move
 * lines or characters into new blocks appended to state.outlines. splitBlocksAcrossLines and
 * splitBlocksBetweenLines use kind 1 to mark blocks already handled, and finish by refitting,
 * sorting and clearing the marks. splitBlocksAtCells has its own gap search and cuts near the
 * edges of grid cells. For tall characters, rowProfileOfLine feeds findRowCuts, whose y positions
 * cutTallChars applies.
 */
#include "engine/layout/segmentation/block_splits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/robust_average.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/projection_runs.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/direction_settings.h"

namespace {

using quvel::alloc::AllocArray;

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
// Smaller characters do not close a gap in gapProjection, so specks cannot hide it. At 10 units
// per mm the limit is 8.
constexpr double kCountedSizeMm = 0.8;
// A gap's middle must lie at least this share of the block's extent away from both ends.
constexpr std::int32_t kSidePercent = 20;
// Share of the white run taken off at each side, so a gap node keeps about 40 percent of the run.
constexpr std::int32_t kNarrowPercent = 30;
// Size of the fixed array in findRowCuts, whose loop stops once it is full.
constexpr std::int32_t kMaxRowCuts = 100;

// The lists are circular with a head node, so an empty one points back to itself. A null list
// counts as empty too.
bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// A new node appended to *list with the box, or null.
Outline* newNode(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // *list may still be null here, as it is for a fresh GapList.
  Outline* o = createOutline(list);
  if (o == nullptr) return nullptr;
  o->x1 = x1, o->y1 = y1, o->x2 = x2, o->y2 = y2;
  return o;
}

// A new block after the model: kind 1 and the model's mark and flag byte.
Outline* newSplitBlock(LayoutState& state, const Outline& model) {
  // The model's box is only a starting value; it stays too large until the block is fitted to its
  // lines.
  Outline* b = newNode(&state.outlines, model.x1, model.y1, model.x2, model.y2);
  if (b == nullptr) return nullptr;
  // Makes splittable refuse the block if it is met again before clearKinds runs.
  b->kind = 1;
  b->mark = model.mark;
  b->aux = model.aux;
  return b;
}

// Moves `node` to the end of *list (made when null). false when the list
// cannot be had.
bool moveTo(Outline* node, Outline** list) {
  // The target list is secured before the node is unlinked, so on failure the node is still in its
  // old list.
  if (ensureOutlineList(list) != kComponentOk) return false;
  dorvane::listUnlink(node);
  // Linking before the head of a circular list puts the node last, which keeps moved nodes in
  // order.
  dorvane::listLinkBefore(*list, node);
  return true;
}

// The axis of a gap search: columns (x) or rows (y).
struct Axis {
  bool rows;
  std::int32_t lo(const Outline& o) const { return rows ? o.y1 : o.x1; }
  std::int32_t hi(const Outline& o) const { return rows ? o.y2 : o.x2; }
  std::int32_t lo(const SeparatorItem& s) const { return rows ? s.y1 : s.x1; }
  std::int32_t hi(const SeparatorItem& s) const { return rows ? s.y2 : s.x2; }
};

// Counts the characters at least `minSize` along the axis in the lines after
// the first n over the block's extent along the axis.
int gapProjection(AllocArray<std::int32_t>& counts, const Outline& block, Axis axis, int n, std::int32_t minSize) {
  const std::int32_t from = axis.lo(block), to = axis.hi(block);
  if (to < from || !counts.allocate(static_cast<std::size_t>(to - from + 1))) return kNoMemory;
  int index = 0;
  for (const Outline* line : dorvane::listNodes(block.children)) {
    // The first n lines are left out so that a heading running over the columns does not hide the
    // gap below it. A line without characters still counts towards n.
    if (index++ < n || line->children == nullptr) continue;
    for (const Outline* c : dorvane::listNodes(line->children)) {
      if (axis.hi(*c) - axis.lo(*c) + 1 < minSize) continue;
      // Clamped to the block, since the counters cover only from..to; a character wholly outside
      // gives an empty loop.
      for (std::int32_t v = std::max(axis.lo(*c), from); v <= std::min(axis.hi(*c), to); ++v) ++counts[v - from];
    }
  }
  return kOk;
}

// Whether the position lies within `reach` of some separator along the axis.
bool nearSeparator(const LayoutState& state, Axis axis, std::int32_t at, std::int32_t reach) {
  const SeparatorItem* seps = axis.rows ? state.ySeps : state.xSeps;
  const std::int32_t count = axis.rows ? state.ySepCount : state.xSepCount;
  for (std::int32_t i = 0; i < count && seps != nullptr; ++i) {
    // Measured from the separator's middle: one at 98..102 counts as 100, so with a reach of 30 it
    // supports positions 70 to 130.
    if (std::abs((axis.lo(seps[i]) + axis.hi(seps[i])) / 2 - at) <= reach) return true;
  }
  return false;
}

int findGaps(Outline** out, const Outline& block, const LayoutState& state, int n, Axis axis) {
  // At least two lines must remain after the first n, or one line's word gaps would pass for a
  // column gap. With 4 lines, n = 2 goes on and n = 3 returns.
  if (n >= numberOfOutline(block.children) - 1) return kOk;
  const double u = segmentUnitOf(state);
  AllocArray<std::int32_t> counts;
  if (gapProjection(counts, block, axis, n, static_cast<std::int32_t>(kCountedSizeMm * u)) != kOk) return kNoMemory;
  const std::int32_t from = axis.lo(block), extent = axis.hi(block) - from + 1;
  const std::int32_t centre = (axis.lo(block) + axis.hi(block)) / 2;
  // Rows need 1.15 times the vertical character pitch, columns 1.3 times the horizontal one. A
  // size of 30 with a gap of 10 gives 46 for rows and 52 for columns.
  const std::int32_t minGap = axis.rows ? (state.charHeight + state.vGap) * 115 / 100
                                        : (state.charWidth + state.hGap) * 130 / 100;
  const std::int32_t reach = 3 * (axis.rows ? state.charHeight : state.charWidth);
  // Returning true from the callback goes on to the next run, also for a rejected one. False is
  // kept for a failed allocation and becomes kNoMemory below.
  const bool made = zeroRuns(counts, [&](std::int32_t a, std::int32_t b) {
    const std::int32_t g1 = from + a, g2 = from + b, size = b - a + 1, mid = (g1 + g2) / 2;
    if (size < minGap) return true;
    if ((mid - from) * 100 < extent * kSidePercent || (axis.hi(block) - mid) * 100 < extent * kSidePercent) return true;
    // A gap within three characters of the block's centre stands by itself; one further out needs
    // a separator close to it.
    if (std::abs(mid - centre) > reach && !nearSeparator(state, axis, mid, reach)) return true;
    // A run of 60 loses 18 on each side and leaves a node 24 wide. Limits applied to gap nodes
    // later therefore measure this narrowed size, not the white run.
    const std::int32_t cut = size * kNarrowPercent / 100;
    Outline* g = axis.rows ? newNode(out, block.x1, g1 + cut, block.x2, g2 - cut)
                           : newNode(out, g1 + cut, block.y1, g2 - cut, block.y2);
    return g != nullptr;
  });
  return made ? kOk : kNoMemory;
}

// Drops from g0 and g1 the shorter along the lines of every meeting pair
// (the g0 gap when it is strictly shorter).
void dropMeetingGaps(Outline* g0, Outline* g1, const LineAxis& axis) {
  // Both heads must be non-null. After a removal the loops step on from the node freeOutlineBp
  // returns.
  for (Outline* a = g0->next; a != g0; a = a->next) {
    for (Outline* b = g1->next; b != g1; b = b->next) {
      if (!axis.overlapAlong(*a, *b)) continue;
      // Once the g0 gap is gone its inner scan has to end. On equal length the g1 gap goes, so g0,
      // which sets no line apart, is preferred.
      if (axis.length(*a) < axis.length(*b)) {
        a = freeOutlineBp(a);
        break;
      }
      b = freeOutlineBp(b);
    }
  }
}

// Owns a gap list.
struct GapList {
  Outline* list = nullptr;
  // Frees the gaps on early error returns as well. Ownership passes to another GapList by swapping
  // the pointers.
  ~GapList() { freeOutlineList(&list); }
  bool any() const { return hasNodes(list); }
};

// The gaps that cut across the lines of `axis` (columns of horizontal
// text, rows of vertical text), and those that run between them.
int findGapsCrossingLines(Outline** out, const Outline& block, const LayoutState& state, int n, const LineAxis& axis) {
  // Horizontal lines run along x and vertical is false, so the search goes along x and finds
  // columns; vertical text gives rows.
  return findGaps(out, block, state, n, Axis{axis.vertical});
}
int findGapsBetweenLines(Outline** out, const Outline& block, const LayoutState& state, int n, const LineAxis& axis) {
  return findGaps(out, block, state, n, Axis{!axis.vertical});
}

// The gaps across the lines and the number of whole lines a block is split
// with; n < 0 when it stays.
int chooseGapsCrossingLines(const LayoutState& state, const Outline& block, const LineAxis& axis, GapList& chosen,
                            int& n) {
  GapList g0, g1;
  if (findGapsCrossingLines(&g0.list, block, state, 0, axis) != kOk) return kNoMemory;
  if (findGapsCrossingLines(&g1.list, block, state, 1, axis) != kOk) return kNoMemory;
  // This may empty g0 altogether, in which case the g1 gaps are chosen below and the first line
  // stays whole.
  if (g0.any() && g1.any()) dropMeetingGaps(g0.list, g1.list, axis);
  n = -1;
  if (g0.any()) {
    std::swap(chosen.list, g0.list);
    n = 0;
  } else if (g1.any()) {
    std::swap(chosen.list, g1.list);
    n = 1;
  } else {
    // Two whole lines are tried only when no gap is left for none or one, and under a stricter
    // rule: the gap must contain the block's centre. In a block 100..900 a gap 480..520 stays and
    // one at 510..560 is dropped.
    GapList g2;
    if (findGapsCrossingLines(&g2.list, block, state, 2, axis) != kOk) return kNoMemory;
    const std::int32_t centre = (axis.start(block) + axis.end(block)) / 2;
    // findGaps makes the list with the first gap it accepts, so null means that it found none.
    if (g2.list != nullptr) {
      for (Outline* g = g2.list->next; g != g2.list; g = g->next) {
        if (axis.start(*g) > centre || axis.end(*g) < centre) g = freeOutlineBp(g);
      }
    }
    if (g2.any()) {
      std::swap(chosen.list, g2.list);
      n = 2;
    }
  }
  return kOk;
}

// Resets whatever kind a block had, not only 1. The drivers run it at the start too, so that
// blocks marked earlier can be split again.
void clearKinds(Outline* list) {
  if (list == nullptr) return;
  for (Outline* b : dorvane::listNodes(list)) b->kind = 0;
}

void finishSplits(LayoutState& state, const LineAxis& axis) {
  // Fitting comes before sorting, because the sort reads the leading edges of the new boxes.
  fitBlocks(state.outlines);
  sortAcrossByLeadingEdge(state.outlines, axis);
  clearKinds(state.outlines);
}

// A block the driver's splits take: not made by a split, of the direction's
// direction byte, at least `minLength` long along its lines and with at
// least 4 lines.
bool splittable(const Outline& b, const LineAxis& axis, const BlockSplitSettings& settings, std::int32_t minLength) {
  return b.kind != 1 && b.aux == settings.blockDirection && axis.length(b) >= minLength &&
         numberOfOutline(b.children) >= 4;
}

// Runs `split` on every block present at the start; blocks made by a split
// come after them. The fitting inside a split removes none of the blocks
// still to come, which all have lines.
template <class Split>
int forOldBlocks(LayoutState& state, Split split) {
  // Fixed before the loop, as new blocks are appended behind it. The list must not be empty; both
  // callers test that with hasNodes.
  Outline* const last = state.outlines->prev;
  for (Outline *b = state.outlines->next, *next = b->next;; b = next, next = b->next) {
    // Compared, like `next` is read, before the split runs, since the fitting in a split may touch
    // b itself.
    const bool done = b == last;
    if (split(*b) != kOk) return kNoMemory;
    if (done) break;
  }
  return kOk;
}

// The first white gap across the lines that is long enough along them and
// lies near the leading edge of a cell along the lines: its centre, -1 for
// none, or -111.
std::int32_t cellCut(const LayoutState& state, const Outline& cuts, const LineAxis& axis) {
  const int count = numberOfOutline(&cuts);
  // -1 means no cut and kNoMemory is an error. Both are negative, so the caller has to tell them
  // apart.
  if (count == 0) return -1;
  AllocArray<std::int32_t> lengths;
  if (!lengths.allocate(static_cast<std::size_t>(count))) return kNoMemory;
  int i = 0;
  for (const Outline* c : dorvane::listNodes(&cuts)) lengths[i++] = axis.length(*c);
  double fraction = 0;
  const std::int32_t d = robustAverage(lengths.data(), count, fraction);
  const std::int32_t w = axis.vertical ? state.charHeight : state.charWidth;
  // The least length is 2.5 times the typical gap, but no less than half a character and no more
  // than 1.1 characters. With w = 40, a typical gap of 8 gives 20; a typical gap of 30 gives 75,
  // held down to 44.
  const std::int32_t f = std::max(d * 250 / 100, w * 50 / 100);
  const std::int32_t least = std::min(w * 110 / 100, f);
  const double reach = 1.5 * w;
  const std::int64_t cells = std::int64_t(state.cellGridRows) * state.cellGridColumns;
  for (const Outline* c : dorvane::listNodes(&cuts)) {
    if (axis.length(*c) < least) continue;
    for (std::int64_t k = 0; k < cells; ++k) {
      const std::int32_t cellStart = axis.start(state.cellGrid[k]);
      // The gap only has to come within 1.5 characters of the cell's start on either side. With w
      // = 40 and a cell starting at 500, a gap ending at 441 still counts and one ending at 440
      // does not.
      if (axis.end(*c) > cellStart - reach && axis.start(*c) < cellStart + reach) {
        return (axis.start(*c) + axis.end(*c)) / 2;
      }
    }
  }
  return -1;
}

bool insideImage(const LayoutState& state, const Outline& b) {
  // A row holds 8 pixels per byte, so the width tested includes any padding at the row's end.
  // Without an image the answer is false, and a setting that demands one then stops the cell
  // splits.
  return state.image != nullptr && b.x1 >= 0 && b.y1 >= 0 && b.x2 < state.image->bytesPerRow * 8 &&
         b.y2 < state.image->height;
}

}  // namespace

// Unlike findGaps, this counts characters of any size and reports each white run of minLength or
// more in full, with no centre test and no narrowing. The caller owns the nodes added to *out.
int findWhiteCutsInBlock(Outline** out, const Outline& block, std::int32_t minLength, const LineAxis& axis) {
  const std::int32_t from = axis.start(block), to = axis.end(block);
  if (to < from) return kOk;
  AllocArray<std::int32_t> counts;
  if (!counts.allocate(static_cast<std::size_t>(to - from + 1))) return kNoMemory;
  for (const Outline* line : dorvane::listNodes(block.children)) {
    if (line->children == nullptr) continue;
    for (const Outline* c : dorvane::listNodes(line->children)) {
      // A character that only touches the first or last position of the block is ignored.
      if (axis.end(*c) <= from || axis.start(*c) >= to) continue;
      for (std::int32_t v = std::max(axis.start(*c), from); v <= std::min(axis.end(*c), to); ++v) {
        // Only zero or not zero matters to zeroRuns; the thickness just makes the count positive.
        counts[v - from] += axis.thickness(*c);
      }
    }
  }
  const bool made = zeroRuns(counts, [&](std::int32_t a, std::int32_t b) {
    if (b - a + 1 < minLength) return true;
    Outline* cut = axis.vertical ? newNode(out, block.x1, from + a, block.x2, from + b)
                                 : newNode(out, from + a, block.y1, from + b, block.y2);
    return cut != nullptr;
  });
  return made ? kOk : kNoMemory;
}

// `block` keeps the characters up to `at`, and a new block at the end of the list takes those
// beyond it. A position outside the block changes nothing.
int splitBlockAcrossLinesAt(LayoutState& state, Outline& block, std::int32_t at, const LineAxis& axis) {
  if (at < axis.start(block) || at > axis.end(block) || block.children == nullptr) return kOk;
  Outline* after = newNode(&state.outlines, block.x1, block.y1, block.x2, block.y2);
  if (after == nullptr) return kNoMemory;
  after->kind = block.kind, after->mark = block.mark, after->aux = block.aux, after->pixelCount = block.pixelCount;
  for (Outline* line : dorvane::listNodes(block.children)) {
    if (!hasNodes(line->children)) continue;
    // Sorted along the line so that the characters beyond the cut form one tail of the list.
    sortAlong(line->children, axis);
    Outline* cut = line->children->next;
    while (cut != line->children && (axis.start(*cut) + axis.end(*cut)) / 2 <= at) cut = cut->next;
    // A line with no character beyond the cut, or with none before it, is not divided and stays
    // whole in `block`.
    if (cut == line->children || cut == line->children->next) continue;
    Outline* piece = newNode(&after->children, line->x1, line->y1, line->x2, line->y2);
    if (piece == nullptr) return kNoMemory;
    piece->kind = line->kind, piece->aux = line->aux, piece->aux2 = line->aux2;
    while (cut != line->children) {
      // Read before moveTo, which relinks `cut` into the other list.
      Outline* next = cut->next;
      if (!moveTo(cut, &piece->children)) return kNoMemory;
      cut = next;
    }
  }
  fitBlockToLines(block);
  fitBlockToLines(*after);
  return kOk;
}

int splitBlocksAtCells(LayoutState& state, const LineAxis& axis) {
  if (state.attrs.code != kAreaCodeAuto || state.cellGrid == nullptr || state.ySepCount < 2 || state.xSepCount < 2 ||
      !hasNodes(state.outlines)) {
    return kOk;
  }
  const bool onlyInsideImage = blockSplitSettingsOf(axis).cellSplitsInsideImageOnly;
  const std::int32_t minLength = (axis.vertical ? state.vGap : state.hGap) * 50 / 100;
  // New blocks land behind this one and are not visited, so a block is cut at most once per call.
  Outline* const last = state.outlines->prev;
  for (Outline* b = state.outlines->next;; b = b->next) {
    if (!onlyInsideImage || insideImage(state, *b)) {
      GapList cuts;
      if (findWhiteCutsInBlock(&cuts.list, *b, minLength, axis) != kOk) return kNoMemory;
      const std::int32_t at = cuts.any() ? cellCut(state, *cuts.list, axis) : -1;
      // cellCut's error has to be checked by name, as a test for at >= 0 alone would treat it like
      // no cut.
      if (at == kNoMemory || (at >= 0 && splitBlockAcrossLinesAt(state, *b, at, axis) != kOk)) return kNoMemory;
    }
    if (b == last) break;
  }
  return kOk;
}

// The axis is fixed to x whatever the text direction; findRowGapsInBlock does the same for y.
int findColumnGapsInBlock(Outline** out, const Outline& block, const LayoutState& state, int n) {
  return findGaps(out, block, state, n, Axis{false});
}

int findRowGapsInBlock(Outline** out, const Outline& block, const LayoutState& state, int n) {
  return findGaps(out, block, state, n, Axis{true});
}

int splitBlockAcrossLines(LayoutState& state, Outline& block, const Outline* gaps, int n, const LineAxis& axis) {
  if (!hasNodes(gaps) || block.children == nullptr) return kOk;
  // `block` itself is marked as well, because it lives on as the part behind the last gap.
  block.kind = 1;
  if (n > 0) {
    Outline* whole = newSplitBlock(state, block);
    if (whole == nullptr) return kNoMemory;
    // Taking the first line each time keeps the order of the whole lines.
    for (int i = 0; i < n && hasNodes(block.children); ++i) {
      if (!moveTo(block.children->next, &whole->children)) return kNoMemory;
    }
  }
  const std::int32_t tall = static_cast<std::int32_t>(kCountedSizeMm * segmentUnitOf(state));
  // The gaps must come in ascending order along the lines, since each one takes what lies before
  // it out of what is left. With gaps at 300 and 600, the first part ends before 300, the second
  // holds what lies between, and `block` keeps the rest. Were 600 first, its part would take both.
  for (const Outline* gap : dorvane::listNodes(gaps)) {
    Outline* before = newSplitBlock(state, block);
    if (before == nullptr) return kNoMemory;
    for (Outline* line : dorvane::listNodes(block.children)) {
      // Each line gets a piece in each part, even when no character falls into it.
      Outline* piece = newNode(&before->children, line->x1, line->y1, line->x2, line->y2);
      if (piece == nullptr) return kNoMemory;
      piece->kind = line->kind, piece->aux = line->aux, piece->aux2 = line->aux2;
      if (line->children == nullptr) continue;
      for (Outline* c = line->children->next; c != line->children;) {
        Outline* next = c->next;
        // Characters wholly before the gap move. Those that meet it are removed when at least 0.8
        // mm tall, such as a thin upright stroke too narrow for gapProjection to count. Smaller
        // ones stay in `block` and are tried against the next gap.
        if (axis.end(*c) < axis.start(*gap)) {
          if (!moveTo(c, &piece->children)) return kNoMemory;
        } else if (axis.start(*c) <= axis.end(*gap) && c->y2 - c->y1 + 1 >= tall) {
          freeOutlineBp(c);
        }
        c = next;
      }
    }
  }
  fitBlocks(state.outlines);
  return kOk;
}

int splitBlocksAcrossLines(LayoutState& state, const LineAxis& axis) {
  if (!hasNodes(state.outlines)) return kOk;
  clearKinds(state.outlines);
  // The length test and the gap search both read the block's box, so it has to fit its lines
  // first.
  fitBlocks(state.outlines);
  const BlockSplitSettings settings = blockSplitSettingsOf(axis);
  const auto minLength = static_cast<std::int32_t>(settings.minLengthAcrossLinesMm * segmentUnitOf(state));
  const int r = forOldBlocks(state, [&](Outline& b) -> int {
    if (!splittable(b, axis, settings, minLength)) return kOk;
    GapList gaps;
    int n = -1;
    if (chooseGapsCrossingLines(state, b, axis, gaps, n) != kOk) return kNoMemory;
    return n < 0 ? kOk : splitBlockAcrossLines(state, b, gaps.list, n, axis);
  });
  if (r != kOk) return r;
  finishSplits(state, axis);
  return kOk;
}

int splitBlocksBetweenLines(LayoutState& state, const LineAxis& axis) {
  if (!hasNodes(state.outlines)) return kOk;
  clearKinds(state.outlines);
  fitBlocks(state.outlines);
  const BlockSplitSettings settings = blockSplitSettingsOf(axis);
  const auto minLength = static_cast<std::int32_t>(30 * segmentUnitOf(state));
  // Compared with gap nodes already narrowed by findGaps. With a spacing of 20 and a thickness of
  // 40 the limit is 180, which takes a white run of about 450.
  const std::int64_t minGap = 3 * (std::int64_t(lineSpacingOf(state, axis)) + lineThicknessOf(state, axis));
  const int r = forOldBlocks(state, [&](Outline& b) -> int {
    if (!splittable(b, axis, settings, minLength)) return kOk;
    GapList gaps;
    if (findGapsBetweenLines(&gaps.list, b, state, 0, axis) != kOk) return kNoMemory;
    if (gaps.list != nullptr) {
      for (Outline* g = gaps.list->next; g != gaps.list; g = g->next) {
        if (axis.thickness(*g) < minGap) g = freeOutlineBp(g);
      }
    }
    if (!gaps.any()) return kOk;
    // All lines of b move into new blocks, so b stays behind without any until finishSplits refits
    // the list.
    b.kind = 1;
    return splitBlockBetweenLines(state, b, gaps.list, axis);
  });
  if (r != kOk) return r;
  finishSplits(state, axis);
  return kOk;
}

int splitBlockBetweenLines(LayoutState& state, Outline& block, const Outline* gaps, const LineAxis& axis) {
  if (block.children == nullptr) return kOk;
  // The gaps in reading order across the lines: top down, right to left.
  std::vector<const Outline*> order;
  if (gaps != nullptr) {
    for (const Outline* g : dorvane::listNodes(gaps)) order.push_back(g);
  }
  // Sorts pointers only, so the caller's gap list keeps its order.
  std::stable_sort(order.begin(), order.end(), [&](const Outline* a, const Outline* b) {
    return axis.vertical ? a->x1 > b->x1 : a->y1 < b->y1;
  });
  // A line goes before a gap while its top (left) edge lies at or before
  // the gap's middle in reading order.
  const auto beforeMiddle = [&](const Outline& line, std::int32_t middle) {
    return axis.vertical ? line.x1 >= middle : line.y1 <= middle;
  };
  for (const Outline* gap : order) {
    const std::int32_t middle = axis.acrossStart(*gap) + (axis.acrossEnd(*gap) - axis.acrossStart(*gap)) / 2;
    Outline* part = newSplitBlock(state, block);
    if (part == nullptr) return kNoMemory;
    // Only the front line is tested and the first failure ends the part, so the lines must already
    // be in reading order. For horizontal text and a gap 300..360 the middle is 330: a line with
    // its top at 320 goes before, one at 331 waits.
    while (hasNodes(block.children) && beforeMiddle(*block.children->next, middle)) {
      if (!moveTo(block.children->next, &part->children)) return kNoMemory;
    }
  }
  // Made whether or not lines remain. Without gaps the whole content therefore moves into this one
  // block.
  Outline* rest = newSplitBlock(state, block);
  if (rest == nullptr) return kNoMemory;
  while (hasNodes(block.children)) {
    if (!moveTo(block.children->next, &rest->children)) return kNoMemory;
  }
  return kOk;
}

// Index 0 stands for line.y1. An entry is the summed width of the characters covering that row, so
// characters lying over each other count twice.
int rowProfileOfLine(AllocArray<std::int32_t>& profile, const Outline& line) {
  if (line.y2 < line.y1) return kOk;
  if (!profile.allocate(static_cast<std::size_t>(line.y2 - line.y1 + 1))) return kNoMemory;
  if (line.children == nullptr) return kOk;
  for (const Outline* c : dorvane::listNodes(line.children)) {
    if (c->y2 <= line.y1 || c->y1 >= line.y2) continue;
    for (std::int32_t y = std::max(c->y1, line.y1); y <= std::min(c->y2, line.y2); ++y) {
      profile[y - line.y1] += c->x2 - c->x1 + 1;
    }
  }
  return kOk;
}

int findRowCuts(AllocArray<std::int32_t>& cuts, const AllocArray<std::int32_t>& profile, const Outline& line,
                const LayoutState& state) {
  // Cleared first, so that returns without a result leave no cuts from an earlier line.
  cuts.reset();
  // The expected distance from one row of text to the next. With a gap of 10 and a height of 30 it
  // is 40, so a line under 56 tall is left alone and the first search covers rows 24 to 55.
  const std::int32_t a = state.lineGap + state.charHeight;
  const auto d = static_cast<std::int32_t>(1.4 * a);
  const std::int32_t height = line.y2 - line.y1 + 1;
  const auto length = static_cast<std::int32_t>(profile.size());
  if (height < d || length == 0) return kOk;
  double mean = 0;
  for (std::int32_t i = 0; i < length; ++i) mean += profile[i];
  // A cut row may hold at most 35 percent of the mean: 70 for a mean of 200.
  const double e = mean / length * 35 / 100;
  std::int32_t found[kMaxRowCuts];
  std::int32_t count = 0;
  auto f = static_cast<std::int32_t>(0.6 * a);
  std::int32_t end = d;
  while (end <= height && f < length && count < kMaxRowCuts) {
    std::int32_t k = f;
    for (std::int32_t i = f; i < std::min(end, length); ++i) {
      // Strictly less, so the topmost of equally weak rows wins.
      if (profile[i] < profile[k]) k = i;
    }
    // The found rows are copied only at the end, so one window without a weak row gives up the
    // earlier ones too.
    if (profile[k] > e) return 0;
    // A cut this low would leave less than about 0.8 of a line below it. The search ends but keeps
    // what it has found.
    if (k > height - static_cast<std::int32_t>(0.8 * state.lineHeight)) break;
    found[count++] = line.y1 + k;
    // The next window starts 0.6 of a row distance below this cut. With a distance of 40 and a cut
    // at row 30 it covers rows 54 to 85.
    f = k + static_cast<std::int32_t>(0.6 * a);
    end = d + k;
  }
  if (count == 0) return kOk;
  if (!cuts.allocate(static_cast<std::size_t>(count))) return kNoMemory;
  std::copy(found, found + count, cuts.data());
  return kOk;
}

// Cuts characters in place. When memory runs out, the cuts already made remain.
int cutTallChars(const LayoutState& state, const AllocArray<std::int32_t>& cuts, Outline* chars) {
  if (!hasNodes(chars)) return kOk;
  const double u = segmentUnitOf(state);
  const double tall = 1.3 * state.lineHeight;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const std::int32_t y = cuts[i];
    for (Outline* c = chars->next; c != chars; c = c->next) {
      // Only characters over 1.3 line heights are cut, and only where more than 1 mm remains on
      // both sides, so no slivers arise.
      if (c->y2 - c->y1 + 1 <= tall || y - c->y1 <= u || c->y2 - y <= u) continue;
      Outline* lower = allocOutline();
      if (lower == nullptr) return kNoMemory;
      // The lower part starts one row further down, so the two share no row: 100..199 cut at 150
      // becomes 100..150 and 151..199.
      lower->x1 = c->x1, lower->x2 = c->x2, lower->y1 = y + 1, lower->y2 = c->y2;
      lower->kind = c->kind, lower->mark = c->mark;
      // Shortened only after the allocation has succeeded and `lower` has taken over the old
      // bottom.
      c->y2 = y;
      dorvane::listLinkAfter(c, lower);
      // Steps past the new part, which lies wholly below this cut. It is in the list for the next
      // cut and may be divided again.
      c = lower;
    }
  }
  return kOk;
}
