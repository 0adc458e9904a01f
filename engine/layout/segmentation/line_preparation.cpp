/*
 * Prepares the grouped lines of a horizontal layout. Column gutters become virtual separators
 * first, if the area allows it; then the lines are measured, cleaned and classified.
 */
#include "engine/layout/segmentation/line_preparation.h"

#include "engine/layout/segmentation/column_gaps.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

namespace {

bool looksForGutters(const LayoutState& state, const SegmentArea& area) {
  const bool horizontal = state.attrs.direction == kDirectionHorizontal ||
                          state.attrs.direction == kDirectionDecidedHorizontal;
  return horizontal && !area.singleColumn && (!area.automatic || area.findColumns);
}

// A step runs only when the one before it succeeded, because the chaining and the separators build
// on the gaps already found.
int findGutters(LayoutState& state) {
  int r = findColumnGaps(state);
  if (r == kSegmentOk) r = chainColumnGaps(state);
  if (r == kSegmentOk) r = addVirtualSeparatorsInGaps(state, kHorizontalLine);
  return r;
}

}  // namespace

int prepareLinesH(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (looksForGutters(state, area) && findGutters(state) != kSegmentOk) return kSegmentNoMemory;
  return measureAndClassifyLines(state, kHorizontalLine, area);
}
