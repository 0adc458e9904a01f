/*
 * Gathers the blocks of an area into fewer, larger ones, and drops small or kept blocks lying
 * inside a kept block. Three entry points act only on certain areas and fit the blocks once after
 * all joins; the joins by character-size nearness share one loop that searches again from the
 * start after each join. All of them edit state.outlines in place, and they differ in what holds
 * two blocks apart: ruled lines, tables, distance or the look of columns. A join that runs out of
 * memory returns at once, so earlier joins stay and the fitting is skipped.
 */
#include "engine/layout/segmentation/area_merges.h"

#include <algorithm>

#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

bool ruledLineCrosses(const LayoutState& s, const quvel::Rect& r) {
  return vLineCrossesRect(s.vLines, r) || hLineCrossesRect(s.hLines, r);
}

// Blocks within 1.4 character sizes of each other.
bool nearBlocks(const LayoutState& s, const Outline& a, const Outline& b) {
  return horizontalGap(a, b) <= 1.4 * s.charWidth && verticalGap(a, b) <= 1.4 * s.charHeight;
}

// Two horizontal blocks of three lines or more each, a character width or
// more apart across and sharing three character heights or more up and
// down: columns of text side by side.
bool sideBySideColumns(const LayoutState& s, const Outline& a, const Outline& b) {
  if (a.aux != 0 || b.aux != 0) return false;
  if (horizontalGap(a, b) < s.charWidth) return false;
  // Negative when the blocks share no rows. Tops at 0 and 40 with bottoms at 100 and 200 share 60,
  // just enough for a character height of 20.
  const std::int32_t shared = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
  if (shared < 3 * s.charHeight) return false;
  return dorvane::listCount(a.children) >= 3 && dorvane::listCount(b.children) >= 3;
}

// Joins the first pair `rule` accepts, over and over, starting from the
// first block each time, until no pair is left.
template <class Rule>
int joinPairsRestarting(Outline* list, Rule rule) {
  if (list == nullptr) return kSegmentOk;
  // A join can bring the grown block near one that was passed over before, hence the fresh start.
  // The loop ends because each join leaves one block fewer.
  for (bool joined = true; joined;) {
    joined = false;
    for (Outline* a = list->next; a != list && !joined; a = a->next) {
      for (Outline* b = list->next; b != list; b = b->next) {
        if (b == a || !rule(*a, *b)) continue;
        if (joinOutlineInto(*a, b) != kSegmentOk) return kSegmentNoMemory;
        joined = true;
        break;
      }
    }
  }
  return kSegmentOk;
}

bool centreInCell(const Outline& b, const CellGridCell& c) {
  // Summed in 64 bits so that large coordinates cannot overflow. Cell edges count as inside, so a
  // centre on an edge shared by two cells matches both.
  const std::int64_t x = (std::int64_t(b.x1) + b.x2) / 2, y = (std::int64_t(b.y1) + b.y2) / 2;
  return x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
}

int joinBlocksInCell(Outline* list, const CellGridCell& cell) {
  Outline* keeper = nullptr;
  for (Outline* b = list->next; b != list; b = b->next) {
    if (!centreInCell(*b, cell)) continue;
    if (keeper == nullptr) {
      keeper = b;
      continue;
    }
    // b does not survive the join, so its predecessor is noted first; that is the keeper or a
    // block after it.
    Outline* before = b->prev;
    if (joinOutlineInto(*keeper, b) != kSegmentOk) return kSegmentNoMemory;
    b = before;
  }
  return kSegmentOk;
}

// Whether the kept block can lose the blocks inside it at all.
bool keptBlockClear(const LayoutState& s, const Outline& kept) {
  // Vertical ruled lines are not tested, so they do not protect the inner blocks.
  const quvel::Rect r = outlineRect(kept);
  return !hLineCrossesRect(s.hLines, r) && !outlineListMeetsRect(s.pictures, r) && !outlineListMeetsRect(s.tables, r);
}

bool removableInside(const LayoutState& s, const Outline& b, const Outline& kept) {
  if (!outlineInside(b, kept)) return false;
  if (b.aux == kKeptBlock) return true;
  // With a character width and height of 20, either side under 46 makes the block small; inside a
  // kept block of area 120000 it must also cover less than 24000.
  const bool small = outlineWidth(b) < 2.3 * s.charWidth || outlineHeight(b) < 2.3 * s.charHeight;
  return small && outlineArea(b) * 100 < 20 * outlineArea(kept);
}

// Removes one block lying inside a kept block; false when none is left.
bool deleteOneBlockInKeptBlock(const LayoutState& s) {
  for (Outline* k : listNodes(s.outlines)) {
    if (k->aux != kKeptBlock || !keptBlockClear(s, *k)) continue;
    for (Outline* b : listNodes(s.outlines)) {
      if (b == k || !removableInside(s, *b, *k)) continue;
      // Two walks of this same list are under way, so the function has to return right after the
      // free instead of stepping on from a deleted node.
      freeOutlineBp(b);
      return true;
    }
  }
  return false;
}

}  // namespace

int joinAllNearBlocks(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (!area.automatic || area.findRows || area.findColumns || state.outlines == nullptr) return kSegmentOk;
  const auto rule = [&](const Outline& a, const Outline& b) {
    if (horizontalGap(a, b) > 1000 || verticalGap(a, b) > 1000) return PairRule::kPass;
    return joinIf(!ruledLineCrosses(state, unionRect(a, b)));
  };
  if (joinBlockPairs(state.outlines, rule) != kSegmentOk) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int joinBlocksInCells(LayoutState& state) {
  if (!segmentAreaOf(state).automatic || state.cellGrid == nullptr || state.outlines == nullptr) return kSegmentOk;
  const std::int64_t cells = std::int64_t(state.cellGridRows) * state.cellGridColumns;
  for (std::int64_t i = 0; i < cells; ++i)
    if (joinBlocksInCell(state.outlines, state.cellGrid[i]) != kSegmentOk) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int joinAllBlocks(LayoutState& state) {
  if (!segmentAreaOf(state).singleColumn || state.outlines == nullptr) return kSegmentOk;
  const auto rule = [&](const Outline& a, const Outline& b) {
    return joinIf(!ruledLineCrosses(state, unionRect(a, b)));
  };
  if (joinBlockPairs(state.outlines, rule) != kSegmentOk) return kSegmentNoMemory;
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int joinKeptBlocks(LayoutState& state) {
  return joinPairsRestarting(state.outlines, [&](const Outline& a, const Outline& b) {
    if (a.aux != kKeptBlock || b.aux != kKeptBlock || !nearBlocks(state, a, b)) return false;
    // The barriers are tested against the union, so a table beside the gap but within the joint
    // box also stops the join; vertical ruled lines and pictures do not.
    const quvel::Rect u = unionRect(a, b);
    return !hLineCrossesRect(state.hLines, u) && !outlineListMeetsRect(state.tables, u);
  });
}

int joinNearBlocks(LayoutState& state) {
  return joinPairsRestarting(state.outlines,
                             [&](const Outline& a, const Outline& b) { return nearBlocks(state, a, b); });
}

int joinNearBlocksBesideColumns(LayoutState& state) {
  return joinPairsRestarting(state.outlines, [&](const Outline& a, const Outline& b) {
    return nearBlocks(state, a, b) && !sideBySideColumns(state, a, b);
  });
}

int deleteBlocksInKeptBlock(LayoutState& state) {
  // Each true result has removed one block, so the loop must end.
  while (deleteOneBlockInKeptBlock(state)) {
  }
  return kSegmentOk;
}
