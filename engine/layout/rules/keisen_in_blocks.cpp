/*
 * Walks the text blocks and deletes from both line lists whatever lies wholly within one, so that
 * a line touching or crossing a border survives.
 */
#include "engine/layout/rules/keisen_in_blocks.h"

#include "records/circular_list.h"
#include "records/outline.h"
#include "engine/layout/measures/outline_tree.h"

using dorvane::listNodes;

namespace {

// Both ends are compared with both borders, so their order doesn't matter. With a block from x =
// 100 to 200, a line starting at 100 stays and one from 101 to 199 can go.
bool strictlyInside(const Outline& line, const Outline& block) {
  return block.x1 < line.x1 && block.x1 < line.x2 && line.x1 < block.x2 && line.x2 < block.x2 &&
         block.y1 < line.y1 && block.y1 < line.y2 && line.y1 < block.y2 && line.y2 < block.y2;
}

void deleteLinesInside(Outline* lines, const Outline& block) {
  if (lines == nullptr) return;
  for (Outline* l = lines->next; l != lines; l = l->next) {
    if (strictlyInside(*l, block)) l = freeOutlineBp(l);
  }
}

}  // namespace

int deleteKeisenInBlock(LayoutState& state) {
  if (numberOfOutline(state.hLines) == 0 && numberOfOutline(state.vLines) == 0) return kSegmentOk;
  for (const Outline* block : listNodes(state.outlines)) {
    deleteLinesInside(state.hLines, *block);
    deleteLinesInside(state.vLines, *block);
  }
  return kSegmentOk;
}
