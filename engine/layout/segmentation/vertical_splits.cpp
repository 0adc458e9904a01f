/*
 * Walks the lines of each vertical block from right to left, looks further left for a clearly
 * wider partner of each narrow one, marks or deletes the narrow line, and refits the blocks, with
 * columnWidth and columnGap already measured.
 */
#include "engine/layout/segmentation/vertical_splits.h"

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

// The base line of the narrow line `n` among the lines after it, or null.
const Outline* baseOfRuby(const LayoutState& s, const Outline& n, const Outline* lines) {
  const std::int64_t reachLeft = std::int64_t(n.x1) - s.columnGap;
  // Stopping at the first line that ends left of the reach is right only while the lines stay
  // sorted by descending right edge.
  for (const Outline* l = n.next; l != lines && l->x2 >= reachLeft; l = l->next) {
    const bool overlaps = l->y1 < n.y2 && l->y2 > n.y1;
    if (overlaps && std::int64_t(l->x2) > std::int64_t(n.x1) - s.columnWidth / 2 &&
        std::int64_t(outlineWidth(*l)) * 100 > std::int64_t(outlineWidth(n)) * 160)
      return l;
  }
  return nullptr;
}

}  // namespace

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
        // The last line never gets a base, so deletion cannot empty a block. The loop steps on
        // from the node freeOutlineBp returns.
        l = freeOutlineBp(l);
      } else {
        l->aux2 = 2;
      }
    }
  }
  fitBlocks(state.outlines);
  return kSegmentOk;
}
