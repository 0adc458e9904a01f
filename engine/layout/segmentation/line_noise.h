#pragma once
// Small helpers of the line noise decisions: a walk that removes lines of
// the blocks, and the share of a line its characters cover.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"

// Removes every line of every block of state.outlines for which
// verdict(line, &drop) sets drop. A verdict's result below 1 ends the walk
// and is returned; otherwise 1. Blocks are not fitted.
template <class Verdict>
int deleteLinesBy(LayoutState& state, Verdict verdict) {
  if (state.outlines == nullptr) return kSegmentOk;
  for (Outline* b : dorvane::listNodes(state.outlines)) {
    Outline* lines = b->children;
    if (lines == nullptr) continue;
    for (Outline* l = lines->next; l != lines; l = l->next) {
      bool drop = false;
      if (const int r = verdict(*l, &drop); r != kSegmentOk) return r;
      if (drop) l = freeOutlineBp(l);
    }
  }
  return kSegmentOk;
}

// The summed area of the line's characters.
inline std::int64_t charArea(const Outline& line) {
  std::int64_t sum = 0;
  if (line.children != nullptr)
    for (const Outline* c : dorvane::listNodes(line.children))
      sum += std::int64_t(outlineWidth(*c)) * outlineHeight(*c);
  return sum;
}
