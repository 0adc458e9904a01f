#include "engine/layout/segmentation/vertical_splits.h"

#include <algorithm>
#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/measures/vertical_tree.h"

using dorvane::listNodes;

namespace {

constexpr double kCountedSizeMm = 0.8;

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// Owns a gap list.
struct GapList {
  Outline* list = nullptr;
  ~GapList() { freeOutlineList(&list); }
  bool any() const { return hasNodes(list); }
};

// A new block after the model: kind 1, the model's mark and direction.
Outline* newSplitVBlock(LayoutState& state, const Outline& model) {
  Outline* b = createOutline(&state.outlines);
  if (b == nullptr) return nullptr;
  b->x1 = model.x1, b->y1 = model.y1, b->x2 = model.x2, b->y2 = model.y2;
  b->kind = 1;
  b->mark = model.mark;
  b->aux = model.aux;
  return b;
}

bool moveFirstLine(Outline& from, Outline& to) { return appendOutlineNode(from.children->next, &to.children) == kSegmentOk; }

void clearKinds(Outline* list) {
  if (list == nullptr) return;
  for (Outline* b : listNodes(list)) b->kind = 0;
}

void finishVSplits(LayoutState& state) {
  fitBlocks(state.outlines);
  sortByRightDesc(state.outlines);
  clearKinds(state.outlines);
}

bool splittable(const Outline& b, std::int32_t minHeight) {
  return b.kind != 1 && b.aux == 1 && outlineHeight(b) >= minHeight;
}

// Drops from g0 and g1 the lower of every meeting pair (the g0 gap when it
// is strictly lower).
void dropMeetingRowGaps(Outline* g0, Outline* g1) {
  for (Outline* a = g0->next; a != g0; a = a->next) {
    for (Outline* b = g1->next; b != g1; b = b->next) {
      if (b->y1 > a->y2 || b->y2 < a->y1) continue;
      if (outlineHeight(*a) < outlineHeight(*b)) {
        a = freeOutlineBp(a);
        break;
      }
      b = freeOutlineBp(b);
    }
  }
}

// The row gaps and the number of whole lines a block is cut with; n < 0
// when it stays.
int chooseRowGaps(const LayoutState& state, const Outline& block, GapList& chosen, int& n) {
  GapList g0, g1;
  if (findRowGapsInBlock(&g0.list, block, state, 0) != kSegmentOk) return kSegmentNoMemory;
  if (findRowGapsInBlock(&g1.list, block, state, 1) != kSegmentOk) return kSegmentNoMemory;
  if (g0.any() && g1.any()) dropMeetingRowGaps(g0.list, g1.list);
  n = -1;
  if (g0.any()) {
    std::swap(chosen.list, g0.list), n = 0;
  } else if (g1.any()) {
    std::swap(chosen.list, g1.list), n = 1;
  } else {
    GapList g2;
    if (findRowGapsInBlock(&g2.list, block, state, 2) != kSegmentOk) return kSegmentNoMemory;
    const std::int32_t middle = (block.y1 + block.y2) / 2;
    if (g2.list != nullptr)
      for (Outline* g = g2.list->next; g != g2.list; g = g->next)
        if (g->y1 > middle || g->y2 < middle) g = freeOutlineBp(g);
    if (g2.any()) std::swap(chosen.list, g2.list), n = 2;
  }
  return kSegmentOk;
}

// Moves the characters of `line` lying wholly above the gap into `piece`
// and removes the tall ones straddling it.
int cutLineAbove(Outline& line, Outline& piece, const Outline& gap, std::int32_t tall) {
  if (line.children == nullptr) return kSegmentOk;
  for (Outline* c = line.children->next; c != line.children;) {
    Outline* next = c->next;
    if (c->y2 < gap.y1) {
      if (appendOutlineNode(c, &piece.children) != kSegmentOk) return kSegmentNoMemory;
    } else if (c->y1 <= gap.y2 && outlineHeight(*c) >= tall) {
      freeOutlineBp(c);
    }
    c = next;
  }
  return kSegmentOk;
}

template <class EachBlock>
int forOldBlocks(LayoutState& state, EachBlock each) {
  Outline* const last = state.outlines->prev;
  // Blocks made by a split come after `last`.
  for (Outline *b = state.outlines->next, *next = b->next;; b = next, next = b->next) {
    const bool done = b == last;
    if (each(*b) != kSegmentOk) return kSegmentNoMemory;
    if (done) break;
  }
  return kSegmentOk;
}

// The base line of the narrow line `n` among the lines after it, or null.
const Outline* baseOfRuby(const LayoutState& s, const Outline& n, const Outline* lines) {
  const std::int64_t reachLeft = std::int64_t(n.x1) - s.columnGap;
  for (const Outline* l = n.next; l != lines && l->x2 >= reachLeft; l = l->next) {
    const bool overlaps = l->y1 < n.y2 && l->y2 > n.y1;
    if (overlaps && std::int64_t(l->x2) > std::int64_t(n.x1) - s.columnWidth / 2 &&
        std::int64_t(outlineWidth(*l)) * 100 > std::int64_t(outlineWidth(n)) * 160)
      return l;
  }
  return nullptr;
}

}  // namespace

int splitBlockIntoRows(LayoutState& state, Outline& block, const Outline* gaps, int n) {
  if (!hasNodes(gaps) || block.children == nullptr) return kSegmentOk;
  block.kind = 1;
  if (n > 0) {
    Outline* whole = newSplitVBlock(state, block);
    if (whole == nullptr) return kSegmentNoMemory;
    for (int i = 0; i < n && hasNodes(block.children); ++i)
      if (!moveFirstLine(block, *whole)) return kSegmentNoMemory;
  }
  const std::int32_t tall = static_cast<std::int32_t>(kCountedSizeMm * segmentUnitOf(state));
  for (const Outline* gap : listNodes(gaps)) {
    Outline* upper = newSplitVBlock(state, block);
    if (upper == nullptr) return kSegmentNoMemory;
    for (Outline* line : listNodes(block.children)) {
      Outline* piece = createOutline(&upper->children);
      if (piece == nullptr) return kSegmentNoMemory;
      piece->x1 = line->x1, piece->y1 = line->y1, piece->x2 = line->x2, piece->y2 = line->y2;
      piece->kind = line->kind, piece->aux = line->aux, piece->aux2 = line->aux2;
      if (cutLineAbove(*line, *piece, *gap, tall) != kSegmentOk) return kSegmentNoMemory;
    }
  }
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int splitVBlocksIntoRows(LayoutState& state) {
  if (!hasNodes(state.outlines)) return kSegmentOk;
  clearKinds(state.outlines);
  fitBlocks(state.outlines);
  const std::int32_t minHeight = static_cast<std::int32_t>(40 * segmentUnitOf(state));
  const int r = forOldBlocks(state, [&](Outline& b) -> int {
    if (!splittable(b, minHeight) || numberOfOutline(b.children) < 4) return kSegmentOk;
    GapList gaps;
    int n = -1;
    if (chooseRowGaps(state, b, gaps, n) != kSegmentOk) return kSegmentNoMemory;
    return n < 0 ? kSegmentOk : splitBlockIntoRows(state, b, gaps.list, n);
  });
  if (r != kSegmentOk) return r;
  finishVSplits(state);
  return kSegmentOk;
}

int splitVBlocksIntoColumns(LayoutState& state) {
  if (!hasNodes(state.outlines)) return kSegmentOk;
  clearKinds(state.outlines);
  fitBlocks(state.outlines);
  const std::int32_t minHeight = static_cast<std::int32_t>(30 * segmentUnitOf(state));
  const std::int64_t minGap = 3 * (std::int64_t(state.columnGap) + state.columnWidth);
  const int r = forOldBlocks(state, [&](Outline& b) -> int {
    if (!splittable(b, minHeight) || numberOfOutline(b.children) <= 3) return kSegmentOk;
    GapList gaps;
    if (findColumnGapsInBlock(&gaps.list, b, state, 0) != kSegmentOk) return kSegmentNoMemory;
    if (gaps.list != nullptr)
      for (Outline* g = gaps.list->next; g != gaps.list; g = g->next)
        if (outlineWidth(*g) < minGap) g = freeOutlineBp(g);
    if (!gaps.any()) return kSegmentOk;
    b.kind = 1;
    return splitBlockAtColumns(state, b, gaps.list);
  });
  if (r != kSegmentOk) return r;
  finishVSplits(state);
  return kSegmentOk;
}

int splitBlockAtColumns(LayoutState& state, Outline& block, const Outline* gaps) {
  if (block.children == nullptr) return kSegmentOk;
  // The lines run right to left: the gaps are taken from the right.
  std::vector<const Outline*> order;
  if (gaps != nullptr)
    for (const Outline* g : listNodes(gaps)) order.push_back(g);
  std::sort(order.begin(), order.end(), [](const Outline* a, const Outline* b) { return a->x1 > b->x1; });
  for (const Outline* gap : order) {
    const std::int32_t middle = gap->x1 + (gap->x2 - gap->x1) / 2;
    Outline* part = newSplitVBlock(state, block);
    if (part == nullptr) return kSegmentNoMemory;
    while (hasNodes(block.children) && block.children->next->x1 >= middle)
      if (!moveFirstLine(block, *part)) return kSegmentNoMemory;
  }
  Outline* rest = newSplitVBlock(state, block);
  if (rest == nullptr) return kSegmentNoMemory;
  while (hasNodes(block.children))
    if (!moveFirstLine(block, *rest)) return kSegmentNoMemory;
  return kSegmentOk;
}

int markRubyVLines(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  const bool removeRuby = !area.automatic && state.attrs.removeSmallLines == 1;
  const std::int64_t narrow = std::int64_t(state.columnWidth) * activeVLayoutThresholds.vNarrowLinePercent;
  for (Outline* block : listNodes(state.outlines)) {
    if (block->aux != 1 || block->children == nullptr) continue;
    Outline* lines = block->children;
    for (Outline* l = lines->next; l != lines; l = l->next) {
      if (std::int64_t(outlineWidth(*l)) * 100 >= narrow || numberOfOutline(l->children) > 40) continue;
      const Outline* base = l->next == lines ? nullptr : baseOfRuby(state, *l, lines);
      if (base == nullptr) {
        l->aux2 = 1;
      } else if (removeRuby) {
        l = freeOutlineBp(l);
      } else {
        l->aux2 = 2;
      }
    }
  }
  fitBlocks(state.outlines);
  return kSegmentOk;
}
