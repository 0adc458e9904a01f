/*
 * Cuts the blocks of vertical writing in an automatic area at a white row near the top edge of a
 * table cell. splitVBlocksAtCellRows drives the work: for each block it collects the rows that no
 * character covers, lets cellRowCut choose one of them, and has splitBlockAtY move the characters
 * below it into a new block of state.outlines. A block is cut at most once per call. Row positions
 * are page coordinates, and negative values stand for "no cut" or for lack of memory.
 */
#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/robust_average.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/projection_runs.h"
#include "engine/layout/segmentation/vertical_splits.h"
#include "engine/layout/measures/vertical_tree.h"
#include "platform/alloc/alloc_array.h"

using dorvane::listNodes;
using quvel::alloc::AllocArray;

namespace {

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// Owns a list of white rows.
struct RowList {
  // Owned here, so that the rows of one block are freed on every way out, failures included.
  Outline* list = nullptr;
  ~RowList() { freeOutlineList(&list); }
};

// The row sums of the widths of the characters strictly overlapping the
// block.
int rowProjection(AllocArray<std::int32_t>& counts, const Outline& block) {
  if (!counts.allocate(static_cast<std::size_t>(block.y2 - block.y1 + 1))) return kSegmentNoMemory;
  for (const Outline* line : listNodes(block.children)) {
    if (line->children == nullptr) continue;
    for (const Outline* c : listNodes(line->children)) {
      // A character that shares only the block's first or last row does not count, so its edge
      // cannot hide a white row.
      if (c->y2 <= block.y1 || c->y1 >= block.y2) continue;
      for (std::int32_t y = std::max(c->y1, block.y1); y <= std::min(c->y2, block.y2); ++y)
        counts[y - block.y1] += outlineWidth(*c);
    }
  }
  return kSegmentOk;
}

// The first white row high enough near the top edge of a cell: its
// middle, -1 for none, or -111.
std::int32_t cellRowCut(const LayoutState& state, const Outline& rows) {
  const int count = numberOfOutline(&rows);
  if (count == 0) return -1;
  AllocArray<std::int32_t> heights;
  if (!heights.allocate(static_cast<std::size_t>(count))) return kSegmentNoMemory;
  int i = 0;
  for (const Outline* r : listNodes(&rows)) heights[i++] = outlineHeight(*r);
  double fraction = 0;
  const std::int32_t d = robustAverage(heights.data(), count, fraction);
  const std::int32_t h = state.charHeight;
  // The height asked for is 2.5 times the usual white row, at least half a character and at most
  // 1.1 characters. With h = 40, d = 10 gives 25, while d = 30 would give 75 and is held at 44.
  const std::int32_t least = std::min(h * 110 / 100, std::max(d * 250 / 100, h * 50 / 100));
  const double reach = 1.5 * h;
  const std::int64_t cells = std::int64_t(state.cellGridRows) * state.cellGridColumns;
  for (const Outline* r : listNodes(&rows)) {
    if (outlineHeight(*r) < least) continue;
    for (std::int64_t k = 0; k < cells; ++k) {
      const CellGridCell& g = state.cellGrid[k];
      // The row must come within 1.5 character heights of a cell's top edge, above or below it;
      // with h = 40 that is less than 60 pixels.
      if (r->y2 > g.y1 - reach && r->y1 < g.y1 + reach) return (r->y1 + r->y2) / 2;
    }
  }
  return -1;
}

}  // namespace

int findWhiteRowsInBlock(Outline** out, const Outline& block, std::int32_t minHeight) {
  if (block.y2 < block.y1) return kSegmentOk;
  AllocArray<std::int32_t> counts;
  if (rowProjection(counts, block) != kSegmentOk) return kSegmentNoMemory;
  const bool made = zeroRuns(counts, [&](std::int32_t from, std::int32_t to) {
    // Both ends of a run belong to it, hence the + 1. Returning true for a short run goes on to
    // the next one; false is kept for failed allocation.
    if (std::int64_t(to) - from + 1 < minHeight) return true;
    Outline* row = createOutline(out);
    if (row == nullptr) return false;
    row->x1 = block.x1, row->x2 = block.x2;
    row->y1 = block.y1 + from, row->y2 = block.y1 + to;
    return true;
  });
  return made ? kSegmentOk : kSegmentNoMemory;
}

int splitBlockAtY(LayoutState& state, Outline& block, std::int32_t y) {
  if (y < block.y1 || y > block.y2 || block.children == nullptr) return kSegmentOk;
  Outline* lower = createOutline(&state.outlines);
  if (lower == nullptr) return kSegmentNoMemory;
  lower->x1 = block.x1, lower->y1 = block.y1, lower->x2 = block.x2, lower->y2 = block.y2;
  lower->kind = block.kind, lower->mark = block.mark, lower->aux = block.aux, lower->pixelCount = block.pixelCount;
  for (Outline* line : listNodes(block.children)) {
    if (!hasNodes(line->children)) continue;
    // The cut below takes everything from the first character past y to the end of the list, which
    // is right only in top to bottom order.
    sortByTop(line->children);
    // A character goes by its middle: one at 100 to 140 stays above a cut at y = 120 and moves for
    // y = 119.
    Outline* cut = line->children->next;
    while (cut != line->children && (cut->y1 + cut->y2) / 2 <= y) cut = cut->next;
    if (cut == line->children || cut == line->children->next) continue;
    Outline* piece = createOutline(&lower->children);
    if (piece == nullptr) return kSegmentNoMemory;
    piece->x1 = line->x1, piece->y1 = line->y1, piece->x2 = line->x2, piece->y2 = line->y2;
    piece->kind = line->kind, piece->aux = line->aux, piece->aux2 = line->aux2;
    while (cut != line->children) {
      // Read before the append, which links the character into the other list.
      Outline* next = cut->next;
      if (appendOutlineNode(cut, &piece->children) != kSegmentOk) return kSegmentNoMemory;
      cut = next;
    }
  }
  // Both blocks still carry the box from before the cut, so they are fitted again once the
  // characters have moved.
  fitBlockToLines(block);
  fitBlockToLines(*lower);
  return kSegmentOk;
}

int splitVBlocksAtCellRows(LayoutState& state) {
  if (state.attrs.code != kAreaCodeAuto || state.cellGrid == nullptr || state.ySepCount < 2 ||
      state.xSepCount < 2 || !hasNodes(state.outlines))
    return kSegmentOk;
  const std::int32_t minHeight = state.vGap * 50 / 100;
  // Splitting adds blocks to the list being walked; the end is fixed beforehand so that the walk
  // stops at the block that was last on entry.
  Outline* const last = state.outlines->prev;
  for (Outline* b = state.outlines->next;; b = b->next) {
    if (b->y2 >= b->y1) {
      RowList rows;
      if (findWhiteRowsInBlock(&rows.list, *b, minHeight) != kSegmentOk) return kSegmentNoMemory;
      const std::int32_t y = hasNodes(rows.list) ? cellRowCut(state, *rows.list) : -1;
      if (y == kSegmentNoMemory || (y >= 0 && splitBlockAtY(state, *b, y) != kSegmentOk)) return kSegmentNoMemory;
    }
    if (b == last) break;
  }
  return kSegmentOk;
}
