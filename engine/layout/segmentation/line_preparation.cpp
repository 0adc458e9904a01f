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

int findGutters(LayoutState& state) {
  int r = findColumnGaps(state);
  if (r == kSegmentOk) r = chainColumnGaps(state);
  if (r == kSegmentOk) r = addVirtualSeparatorsInGaps(state);
  return r;
}

}  // namespace

int prepareLinesH(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (looksForGutters(state, area) && findGutters(state) != kSegmentOk) return kSegmentNoMemory;
  if (measureLineHeight(state) != kSegmentOk) state.lineHeight = state.charHeight;
  const int spacing = measureLineSpacing(state);
  if (spacing == kSegmentNoMemory) return kSegmentNoMemory;
  if (spacing != kSegmentOk) state.lineGap = state.vGap;
  if (state.lineGap < state.vGap / 2) state.lineGap = state.vGap * 80 / 100;
  deleteDotAreaLines(state);
  if (!area.keepAll && area.code != kAreaCodeTextOnly && deleteLinesNearPictures(state) != kSegmentOk) {
    return kSegmentNoMemory;
  }
  return classifyLines(state);
}
