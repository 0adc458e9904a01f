/*
 * Cuts blocks at the gaps kept in the pending area lists. For each gap, a block that it crosses
 * from side to side gives its upper part to a new block: characters above the gap move there line
 * by line, tall ones touching the gap are deleted, and the rest stay. fitBlocks runs after each
 * gap, before the next one is tested against the blocks.
 */
#include "engine/layout/segmentation/cut_gap_splits.h"

#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/measures/segment_area.h"

namespace {

constexpr double kCrossingCharMm = 0.8;

// The gap's top and bottom must lie strictly inside the block, so at least one row remains on each
// side of the cut.
bool crossesRows(const CandidateArea& gap, const Outline& block) {
  return gap.x1 <= block.x1 && gap.x2 >= block.x2 && gap.y1 > block.y1 && gap.y2 < block.y2;
}

// The line of the upper block that takes the characters of `line`.
Outline* upperLine(Outline& upper, const Outline& line) {
  Outline* piece = createOutline(&upper.children);
  if (piece == nullptr) return nullptr;
  piece->x1 = line.x1, piece->y1 = line.y1, piece->x2 = line.x2, piece->y2 = line.y2;
  piece->kind = line.kind, piece->aux = line.aux, piece->aux2 = line.aux2;
  return piece;
}

int moveCharsAbove(Outline& line, Outline& upper, const CandidateArea& gap, std::int32_t tallChar) {
  Outline* piece = nullptr;
  for (Outline* c = line.children->next; c != line.children;) {
    // The successor is read first because c may be unlinked or freed. With a gap at rows 100 to
    // 120, a character at 80 to 99 moves, and one at 90 to 110 is deleted if tallChar is at most
    // 21.
    Outline* next = c->next;
    if (c->y2 < gap.y1) {
      // The piece is made at the first character that needs it, so a line with nothing above the
      // gap adds no empty line.
      if (piece == nullptr && (piece = upperLine(upper, line)) == nullptr) return kSegmentNoMemory;
      if (ensureOutlineList(&piece->children) != kComponentOk) return kSegmentNoMemory;
      dorvane::listUnlink(c);
      dorvane::listLinkBefore(piece->children, c);
    } else if (c->y1 <= gap.y2 && c->y2 - c->y1 + 1 >= tallChar) {
      freeOutlineBp(c);
    }
    c = next;
  }
  return kSegmentOk;
}

int splitBlockAtGap(LayoutState& s, Outline& block, const CandidateArea& gap, std::int32_t tallChar) {
  Outline* upper = createOutline(&s.outlines);
  if (upper == nullptr) return kSegmentNoMemory;
  // The new block ends just above the gap, so crossesRows refuses it should the caller's running
  // loop reach it.
  upper->x1 = block.x1, upper->y1 = block.y1, upper->x2 = block.x2, upper->y2 = gap.y1 - 1;
  upper->kind = 1, upper->mark = block.mark, upper->aux = block.aux;
  block.kind = 1;
  if (block.children == nullptr) return kSegmentOk;
  for (Outline* line : dorvane::listNodes(block.children))
    if (outlineHasChildren(*line)) {
      if (const int r = moveCharsAbove(*line, *upper, gap, tallChar); r != kSegmentOk) return r;
    }
  return kSegmentOk;
}

int splitAtGaps(LayoutState& s, const CandidateArea* gaps, std::int32_t tallChar, bool skipNarrow) {
  if (gaps == nullptr) return kSegmentOk;
  for (const CandidateArea* g = gaps->next; g != gaps; g = g->next) {
    if ((skipNarrow && g->narrow == 1) || s.outlines == nullptr) continue;
    for (Outline* b = s.outlines->next; b != s.outlines; b = b->next)
      if (crossesRows(*g, *b)) {
        if (const int r = splitBlockAtGap(s, *b, *g, tallChar); r != kSegmentOk) return r;
      }
    fitBlocks(s.outlines);
  }
  return kSegmentOk;
}

}  // namespace

namespace {

int splitBlocksAtCutGaps(LayoutState& s, bool skipNarrow) {
  const auto tallChar = static_cast<std::int32_t>(kCrossingCharMm * segmentUnitOf(s));
  const PendingAreaLists& lists = pendingAreaLists();
  if (const int r = splitAtGaps(s, lists.rowGaps, tallChar, skipNarrow); r != kSegmentOk) return r;
  return splitAtGaps(s, lists.columnGaps, tallChar, skipNarrow);
}

}  // namespace

// Gaps whose narrow flag is 1 are passed over here, while the V variant cuts at them too.
int splitBlocksAtCutGapsH(LayoutState& s) { return splitBlocksAtCutGaps(s, true); }

int splitBlocksAtCutGapsV(LayoutState& s) { return splitBlocksAtCutGaps(s, false); }
