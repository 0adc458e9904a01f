/*
 * Turns an area's attributes into the switches that the segmentation steps test, and the page's
 * work resolution into a pixel scale.
 */
#include "engine/layout/measures/segment_area.h"

#include "engine/layout/measures/millimetres.h"

SegmentArea segmentAreaOf(const AreaAttributes& attrs) {
  SegmentArea area{};
  area.automatic = attrs.code == kAreaCodeAuto;
  // The language counts only while the flag is 0; a flag of 2 gives false even with language 1.
  area.european = attrs.european == 1 || (attrs.european == 0 && attrs.language == 1);
  area.keepAll = attrs.pictureSearch == 2;
  area.singleColumn = attrs.oneField != 0;
  area.findColumns = attrs.findColumns != 0;
  area.findRows = attrs.findRows != 0;
  area.code = attrs.code;
  area.textColumns = attrs.textColumns;
  area.tableColumns = attrs.tableColumns;
  return area;
}

double segmentUnitOf(const LayoutState& state) {
  return pixelsPerMillimetre(state.image != nullptr ? state.image->workResolution : 0);
}
