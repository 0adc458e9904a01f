#pragma once
// Steps of vertical blocks only: the ruby lines beside a base line and the
// heading split (the driver's block splits, shared with horizontal text,
// are in block_splits.h).
//
// Lines of a block run right to left. Gap lists are Outline lists owned by
// the caller. Pitch Y = vGap + charHeight; vLineWidth = columnWidth,
// vLineSpacing = columnGap. Each returns 1, or -111 when memory runs out.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/segmentation/leading_char_splits.h"
#include "records/keisen.h"

// In every vertical block, a line narrower than columnWidth x
// vNarrowLinePercent / 100 holding at most 40 characters gets ruby byte
// (aux2) 2 when a wider base line (over 160 % of its width) follows it to
// the left overlapping it vertically, else 1; with the ruby-removal switch
// of a fixed area the ruby line is deleted instead. Then fitBlocks.
[[nodiscard]] int markRubyVLines(LayoutState& state);

// The heading split of vertical lines (leading_char_splits.h).
[[nodiscard]] inline int splitHeadingVLines(LayoutState& state) {
  return splitLinesAfterLeadingChars(state, kVerticalLine);
}
