#pragma once
// What the segmentation passes shared by horizontal and vertical writing
// read per direction, besides the axis's own accessors: the region's sizes
// across the lines, the ruled lines that cut across them, and the
// direction's thresholds.
//
// Horizontal lines are read top to bottom, vertical lines right to left:
// "ahead" across the lines is down the page for the one and leftwards for
// the other.

#include <cstdint>

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/rules/barriers.h"
#include "engine/layout/measures/vertical_tree.h"
#include "records/outline_lists.h"
#include "records/outline.h"

// The character size across the lines: charHeight of horizontal text,
// charWidth of vertical text.
inline std::int32_t& charSizeAcross(LayoutState& s, const LineAxis& axis) {
  return axis.vertical ? s.charWidth : s.charHeight;
}

// The gap between neighbouring lines: vGap (between rows) or hGap.
inline std::int32_t lineGapOf(const LayoutState& s, const LineAxis& axis) { return axis.vertical ? s.hGap : s.vGap; }

// How far `b` lies ahead of `a` in the order lines are read: b's near edge
// less a's far edge (b.y1 - a.y2 horizontally, a.x1 - b.x2 vertically).
template <class A, class B>
std::int32_t aheadAcross(const LineAxis& axis, const A& a, const B& b) {
  return axis.vertical ? a.x1 - b.x2 : b.y1 - a.y2;
}

// Whether a ruled line that cuts across lines of `axis` (a vertical rule of
// horizontal text, a horizontal one of vertical text) and for which
// `counts(rule)` holds crosses `rect`.
template <class Counts>
bool crossingRuleCrosses(const LayoutState& s, const LineAxis& axis, const quvel::Rect& rect, Counts counts) {
  return axis.vertical ? hLineCrossesRect(s.hLines, rect, counts) : vLineCrossesRect(s.vLines, rect, counts);
}

// Orders of a list of components or lines by one edge or the centre, the
// earlier of equal ones first:
// along the lines by start (x1; y1 of vertical text);
inline void sortAlong(Outline* list, const LineAxis& axis) {
  if (axis.vertical) sortByTop(list);
  else sortOutlineByX(list);
}
// across them by the leading edge in reading order (y1 ascending; x2
// descending of vertical text);
inline void sortAcrossByLeadingEdge(Outline* list, const LineAxis& axis) {
  if (axis.vertical) sortByRightDesc(list);
  else sortOutlineByY(list);
}
// along the lines by centre.
inline void sortAlongByCentre(Outline* list, const LineAxis& axis) {
  if (axis.vertical) sortOutlineByCenterY(list);
  else sortOutlineByCenterX(list);
}

// The settings of line grouping per direction.
struct GroupingSettings {
  // Of a line's thickness, the central band its partners must meet (%).
  std::int32_t centreBandPercent;
  // Pixels the band passes add to that band.
  std::int32_t bandPassWidening;
  // Added to how far a partner lies ahead before it is held against the
  // search depth: the horizontal search counts both edges' rows.
  std::int32_t depthSlack;
  // Pixels more that a picture component or a line may stand apart along
  // a line that takes a picture in.
  std::int32_t pictureNearSlack;
};

// The grouping settings of `axis`'s direction, from the thresholds now in force.
inline GroupingSettings groupingSettingsOf(const LineAxis& axis) {
  if (axis.vertical) return {activeVLayoutThresholds.vCentreBandPercent, 0, 0, 1};
  return {scaledLayoutThresholds.bandOverlapPercent, 2, 1, 0};
}
