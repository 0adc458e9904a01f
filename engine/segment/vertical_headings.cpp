/*
 * Finds vertical lines that start with one or two large characters followed by several narrower
 * columns, and splits each into a heading line and those columns. splitHeadingVLines picks the
 * candidates, and splitOneHeadingLine copies the trailing characters into a scratch state and
 * builds lines from them there. The trial is accepted only if it gives at least two groups, none
 * wider than half the line. Because it works on copies, a rejected trial leaves the line as it was
 * apart from the order of its characters. One scratch state serves all lines and borrows lists
 * from the real state.
 */
#include <cstdint>

#include "engine/layout/layout_thresholds.h"
#include "engine/layout/outline_box.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/segment/outline_tree.h"
#include "engine/segment/segment_area.h"
#include "engine/segment/vertical_lines.h"
#include "engine/segment/vertical_splits.h"
#include "engine/segment/vertical_tree.h"

using dorvane::listNodes;

namespace {

constexpr int kHeadingMinChars = 10;

// The lists are circular around a head node, so an empty one has a head that points to itself. A
// null list counts as empty too.
bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// A scratch state with the region's sizes (twice vGap), images, attributes
// and lent ruled-line and work lists; the lent lists go back before it is
// freed.
class HeadingScratch {
 public:
  // The body runs before the member s_ is destroyed, so the borrowed lists are already detached
  // when the state is freed and stay with the region.
  ~HeadingScratch() {
    s_->hLines = s_->vLines = nullptr;
    s_->excludedFlds = nullptr;
    s_->ownRecgs = nullptr;
  }
  int init(const LayoutState& region) {
    if (s_.init() != kSegmentOk) return kSegmentNoMemory;
    LayoutState& s = *s_;
    s.workRect = region.workRect, s.areaRect = region.areaRect, s.textRect = region.textRect;
    s.charWidth = region.charWidth, s.charHeight = region.charHeight;
    s.hGap = region.hGap, s.vGap = 2 * region.vGap;
    s.lineHeight = region.lineHeight, s.lineGap = region.lineGap;
    s.columnWidth = region.columnWidth, s.columnGap = region.columnGap;
    s.attrs = region.attrs, s.origAttrs = region.origAttrs;
    s.image = region.image, s.closedImage = region.closedImage, s.rcgImage = region.rcgImage;
    s.keisen = region.keisen, s.page = region.page;
    s.hLines = region.hLines, s.vLines = region.vLines;
    s.excludedFlds = region.excludedFlds;
    s.ownRecgs = region.ownRecgs;
    return kSegmentOk;
  }
  LayoutState& state() { return *s_; }

 private:
  ScopedLayoutState s_;
};

// The heading characters of a line sorted by top: 2, 1 or 0.
int headingChars(const Outline& line) {
  const std::int64_t w = outlineWidth(line);
  const Outline* first = line.children->next;
  if (std::int64_t(outlineWidth(*first->next)) * 2 >= w) return 2;
  return std::int64_t(outlineWidth(*first)) * 2 >= w ? 1 : 0;
}

// Every group a line with children: a lone character gets a line.
int wrapLoneChars(Outline* groups) {
  // The groups are later linked into a block as lines, so each needs a child list. The new child
  // repeats the box, kind, mark and pixel count of its group.
  for (Outline* g : listNodes(groups)) {
    if (hasNodes(g->children)) continue;
    Outline* c = createOutline(&g->children);
    if (c == nullptr) return kSegmentNoMemory;
    c->x1 = g->x1, c->y1 = g->y1, c->x2 = g->x2, c->y2 = g->y2;
    c->kind = g->kind, c->mark = g->mark, c->pixelCount = g->pixelCount;
  }
  return kSegmentOk;
}

// Copies the characters from `rest` to the end of the line into the
// scratch components.
int copyChars(LayoutState& scratch, const Outline& line, const Outline* rest) {
  // Removes what the trial on the previous line left behind.
  freeOutlineList(&scratch.outlines);
  if (ensureOutlineList(&scratch.outlines) != kComponentOk) return kSegmentNoMemory;
  for (const Outline* c = rest; c != line.children; c = c->next) {
    Outline* copy = createOutline(&scratch.outlines);
    if (copy == nullptr) return kSegmentNoMemory;
    copy->x1 = c->x1, copy->y1 = c->y1, copy->x2 = c->x2, copy->y2 = c->y2;
    copy->kind = c->kind, copy->mark = c->mark, copy->pixelCount = c->pixelCount;
  }
  // buildVerticalLines expects its components from right to left, while the line was sorted by
  // top.
  sortByRightDesc(scratch.outlines);
  return kSegmentOk;
}

// Returns kSegmentOk both for a split and for a line left alone; the caller learns only of
// failures, all reported as kSegmentNoMemory.
int splitOneHeadingLine(LayoutState& state, LayoutState& scratch, Outline& line, std::int32_t reach) {
  sortByTop(line.children);
  const int lead = headingChars(line);
  if (lead == 0) return kSegmentOk;
  Outline* rest = line.children->next;
  for (int i = 0; i < lead; ++i) rest = rest->next;
  if (copyChars(scratch, line, rest) != kSegmentOk) return kSegmentNoMemory;
  if (buildVerticalLines(scratch, reach) != kSegmentOk || wrapLoneChars(scratch.outlines) != kSegmentOk)
    return kSegmentNoMemory;
  // A single group means the rest is just the continuation of the line, not text set in columns.
  if (numberOfOutline(scratch.outlines) < 2) return kSegmentOk;
  for (const Outline* g : listNodes(scratch.outlines))
    if (std::int64_t(outlineWidth(*g)) * 2 > outlineWidth(line)) return kSegmentOk;
  // Created before the line is touched, so running out of memory here leaves the line whole.
  Outline* rule = createOutline(&state.hVirtualSeps);
  if (rule == nullptr) return kSegmentNoMemory;
  while (rest != line.children) rest = freeOutlineBp(rest)->next;
  // With the trailing characters freed, the box shrinks to the heading. The rule is placed from
  // this new bottom: a y2 of 200 puts it at 201 to 202.
  fitLineToChars(line);
  rule->x1 = line.x1, rule->x2 = line.x2, rule->y1 = line.y2 + 1, rule->y2 = line.y2 + 2, rule->kind = 1;
  Outline* after = &line;
  // Moves the groups behind the heading in their scratch order. Unlinking each one first passes it
  // to the block and leaves the scratch list empty, so clearing the scratch later does not free
  // them.
  while (hasNodes(scratch.outlines)) {
    Outline* g = scratch.outlines->next;
    dorvane::listUnlink(g);
    dorvane::listLinkAfter(after, g);
    after = g;
  }
  return kSegmentOk;
}

}  // namespace

int splitHeadingVLines(LayoutState& state) {
  if (!hasNodes(state.outlines)) return kSegmentOk;
  HeadingScratch scratch;
  if (scratch.init(state) != kSegmentOk) return kSegmentNoMemory;
  // Twice the normal reach: a line pitch of 50 at 120 percent gives 120.
  const std::int32_t reach = 2 * linePitchOf(state) * activeVLayoutThresholds.vPitchPercent / 100;
  for (Outline* block : listNodes(state.outlines)) {
    if (block->aux != 1 || block->children == nullptr) continue;
    // Groups inserted behind a heading come next in this loop and are tried on the same terms.
    for (Outline* line = block->children->next; line != block->children; line = line->next) {
      if (numberOfOutline(line->children) < kHeadingMinChars || outlineWidth(*line) < 2 * state.charWidth) continue;
      if (splitOneHeadingLine(state, scratch.state(), *line, reach) != kSegmentOk) return kSegmentNoMemory;
    }
  }
  // New rules are added in the order the lines were found, so the list is sorted again by height.
  if (state.hVirtualSeps != nullptr) sortOutlineByCenterY(state.hVirtualSeps);
  return kSegmentOk;
}
