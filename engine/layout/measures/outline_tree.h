#pragma once
// The block, line and character tree that segmentation builds in a layout
// state's component list (state.outlines), and the small operations that
// keep it consistent.
//
// Level 1 is the component list itself. Before line grouping its elements
// are single components; after groupOutlineBySizeBand each is a line whose
// children are its characters; after block building each is a block whose
// children are lines whose children are characters. Once the keepers below
// have run, a line's or block's box is the union of its children's boxes.
//
// Removing a node frees it with its children. Operations that can allocate
// (a list sentinel) return 1, or -111 when memory runs out, at once.

#include <cstdint>

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"

// Result codes of the segmentation steps: the layout's, and what a
// measurement answers when it found nothing to measure.
enum : int {
  kSegmentOk = dorvane::layout::kOk,
  kSegmentNotSet = 0,
  kSegmentNoMemory = dorvane::layout::kNoMemory,
};

// Whether the node has at least one child.
inline bool outlineHasChildren(const Outline& o) { return o.children != nullptr && o.children->next != o.children; }

// Appends `node` to the end of *list, making the list's sentinel when *list
// is null. A node still linked elsewhere is unlinked first, but only once
// the sentinel exists: on failure (-111) the node stays where it was.
[[nodiscard]] int appendOutlineNode(Outline* node, Outline** list);

// Moves every child of `from` to the end of to's children, in order. When
// `from` has no children (or an empty child list), `from` itself is moved
// there instead. 1 or -111 (nothing moved).
[[nodiscard]] int moveOutlineChildren(Outline* from, Outline& to);

// Joins `b` into `a`: a's box becomes the union, b's children move to the
// end of a's children (b itself when it has none) and b is removed. The
// join of lines into lines and of blocks into blocks. 1 or -111 (nothing
// changed).
[[nodiscard]] int joinOutlineInto(Outline& a, Outline* b);

// A line's box becomes the smallest box holding its characters; a line
// without characters keeps its box.
void fitLineToChars(Outline& line);

// Removes the block's lines without characters, fits the others, and makes
// the block's box the union of its lines (x1 = y1 = INT32_MAX, x2 = y2 = 0
// when it has none).
void fitBlockToLines(Outline& block);

// Removes the blocks without lines and fits every other block.
void fitBlocks(Outline* list);

// Level 0 sorts the elements of `list` by top edge; level 1 also every
// element's children by top edge; level 2 also every line's characters by
// left edge. Other levels do nothing. Stable sorts.
void sortOutlineTree(Outline* list, int level);

// Merges each element lying wholly inside another into it (children moved,
// element removed). `list` is in reading order across the lines of `axis`
// (by top edge; by right edge descending for vertical text): the search
// inside q stops at the first element lying wholly beyond q that way (top
// below q's bottom; right edge left of q's left edge). 1 or -111.
[[nodiscard]] int absorbInnerOutline(Outline* list, const LineAxis& axis);

// The blocks of state.outlines in reading order across the lines of `axis`
// (by top edge; by right edge descending for vertical text); then a block
// lying wholly inside another gives it its lines and is removed, the scan
// restarting from the first block after each merge. 1 or -111.
[[nodiscard]] int absorbInnerBlocks(LayoutState& state, const LineAxis& axis);

// Within each line of each block (characters ordered by left edge), a
// character lying wholly inside another character of its line is removed;
// the search for one character stops at the first character starting
// right of its right edge. Returns 1.
int deleteInnerChars(LayoutState& state);

// In every block whose first flag byte (aux) is 0, a character lying wholly
// inside another character of its line is absorbed by it: removed, with its
// mark 1 carried over to the other. Returns 1.
int mergeInnerCharOutline(LayoutState& state);

// In every line of every block whose first flag byte (aux) is 1 (vertical
// writing), a character lying wholly inside another character of its line
// is removed, its mark 1 carried over to the other. Returns 1.
int deleteContainedVChars(LayoutState& state);

// Removes every node of `list` for which verdict(node, &drop) sets drop;
// the verdict's answer other than 1 ends the walk with -111.
template <class Verdict>
int deleteNodesBy(Outline* list, Verdict verdict) {
  if (list == nullptr) return kSegmentOk;
  for (Outline* o = list->next; o != list; o = o->next) {
    bool drop = false;
    if (verdict(*o, &drop) != kSegmentOk) return kSegmentNoMemory;
    if (drop) o = freeOutlineBp(o);
  }
  return kSegmentOk;
}
