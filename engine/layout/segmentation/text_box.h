#pragma once
// The text box of a region, for both writing directions: the union of the
// blocks that count for it, and the doubtful blocks that the region
// classifier calls pictures dropped.

#include <algorithm>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_verdict.h"
#include "engine/layout/measures/segment_area.h"

// Sets state.textRect to the union of the blocks `counts(state, block)`
// accepts (every block, and the ruled lines, in automatic areas), or to
// the area when the attributes ask for it or nothing counted. Unless
// `keepBlocks`, the blocks `doubtful(state, block)` names then go when
// the region classifier calls them pictures. 1 or -111.
template <class Counts, class Doubtful>
int findTextBoxWith(LayoutState& state, bool keepBlocks, Counts counts, Doubtful doubtful) {
  const bool automatic = segmentAreaOf(state).automatic;
  quvel::Rect box{};
  bool any = false;
  const auto unite = [&](const Outline& o) {
    box = any ? quvel::Rect{std::min(box.x1, o.x1), std::min(box.y1, o.y1), std::max(box.x2, o.x2),
                            std::max(box.y2, o.y2)}
              : outlineRect(o);
    any = true;
  };
  for (const Outline* b : dorvane::listNodes(state.outlines))
    if (automatic || counts(state, *b)) unite(*b);
  if (automatic) {
    for (const Outline* l : dorvane::listNodes(state.hLines)) unite(*l);
    for (const Outline* l : dorvane::listNodes(state.vLines)) unite(*l);
  }
  if (state.attrs.useAreaRect != 0 || !any) box = state.areaRect;
  state.textRect = box;
  if (keepBlocks) return kSegmentOk;
  return deleteNodesBy(state.outlines, [&](const Outline& b, bool* drop) -> int {
    if (!doubtful(state, b)) return kSegmentOk;
    return classifiedAsPicture(state, outlineRect(b), drop);
  });
}
