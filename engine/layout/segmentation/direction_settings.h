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
#include "engine/layout/rules/crossing_tests.h"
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
  // The marks of the lines are cleared before they are tidied.
  bool clearsMarksWhenTidying;
  // In automatic areas a later line overlapping a line along joins it while
  // the two span at most this share of the character size across (%): a
  // character whose ink fills the whole line often stands a little taller
  // than the measured height.
  std::int32_t nearLinesSpanPercent;
};

// The grouping settings of `axis`'s direction, from the thresholds now in force.
inline GroupingSettings groupingSettingsOf(const LineAxis& axis) {
  if (axis.vertical) return {activeVLayoutThresholds.vCentreBandPercent, 0, 0, 1, false, 100};
  return {scaledLayoutThresholds.bandOverlapPercent, 2, 1, 0, true, 125};
}

// The line thickness measured across a region's lines (lineHeight of
// horizontal text, columnWidth of vertical text) and the spacing between
// them (lineGap, columnGap).
inline std::int32_t& lineThicknessOf(LayoutState& s, const LineAxis& axis) {
  return axis.vertical ? s.columnWidth : s.lineHeight;
}
inline std::int32_t& lineSpacingOf(LayoutState& s, const LineAxis& axis) {
  return axis.vertical ? s.columnGap : s.lineGap;
}

// The settings of the line statistics and line classes per direction.
struct LineStatisticsSettings {
  // The thickness is measured on lines thicker than the first and thinner
  // than the second per cent of the character size across.
  std::int32_t thicknessLowPercent;
  std::int32_t thicknessHighPercent;
  // The spacing is measured on lines thinner than this per cent of the
  // measured thickness, or of the character size across where
  // spacingCapOfCharSize holds.
  std::int32_t spacingHighPercent;
  bool spacingCapOfCharSize;
  // Per cent of the thickness below which a line is thin (small above a
  // wider horizontal line, ruby-like beside a longer vertical one), and up
  // to which it is normal rather than thick.
  std::int32_t thinLinePercent;
  std::int32_t normalLinePercent;
  // A thin line looks for its longer partner among every line rather than
  // only those after it in the list.
  bool partnerAmongAllLines;
  // Added to how far the partner lies ahead before it is held against the
  // spacing: the vertical search counts both edges' columns.
  std::int32_t partnerSpacingSlack;
  // European areas mark no thin lines and take lines up to 1.5 times the
  // normal limit as normal.
  bool europeanLimits;
  // The small components are put in top-edge order before lines crowded
  // with them are looked for (the count then stops below each line).
  bool smallComponentsByTop;
  // Per cent of black in the bands beside a line near a picture that makes
  // it a picture fragment.
  std::int32_t darkBandPercent;
};

// The settings of the driver's block splits per direction.
struct BlockSplitSettings {
  // The direction byte (aux) of the blocks they take.
  int blockDirection;
  // The least length along the lines (mm) of a block that is cut across
  // its lines.
  double minLengthAcrossLinesMm;
  // The cut of blocks at cell edges takes only blocks lying inside the
  // page image.
  bool cellSplitsInsideImageOnly;
};

inline BlockSplitSettings blockSplitSettingsOf(const LineAxis& axis) {
  if (axis.vertical) return {1, 40, false};
  return {0, 50, true};
}

// The settings of the virtual separators set inside white gaps across the
// lines.
struct GapSeparatorSettings {
  // The separators are set in from a gap's sides by 46 - insetSlope x (its
  // length / the character size along the lines) per cent of its length,
  // within 20 and 40.
  double insetSlope;
  // The separators are put in order even when the gap list is empty (only
  // a missing list skips that).
  bool sortsOnEmptyGapList;
};

inline GapSeparatorSettings gapSeparatorSettingsOf(const LineAxis& axis) {
  if (axis.vertical) return {6.666666, false};
  return {6.666666666666667, true};
}

// The statistics settings of `axis`'s direction, from the thresholds now in force.
inline LineStatisticsSettings lineStatisticsSettingsOf(const LineAxis& axis) {
  if (axis.vertical) {
    return {50, 250, 200, true, activeVLayoutThresholds.vNarrowLinePercent,
            activeVLayoutThresholds.vNormalLinePercent, true, 1, false, false, 32};
  }
  return {70, 200, 200, false, scaledLayoutThresholds.lineSplitPercent,
          scaledLayoutThresholds.lineHeightPercent, false, 0, true, true, 35};
}
