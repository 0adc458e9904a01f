#pragma once
// Statistics and classes of the lines of a region after line grouping, and
// the removal of lines that are dot areas or picture fragments, for both
// writing directions: sizes are taken across the lines of `axis` (height of
// a horizontal line, width of a vertical one) and along them, and each
// direction's thresholds come from lineStatisticsSettingsOf.
//
// The lines are the elements of state.outlines. Sizes: T = the line
// thickness (lineHeight or columnWidth), S = the line spacing (lineGap or
// columnGap), c = the character size across the lines (charHeight or
// charWidth); character pitch = charWidth + hGap, line pitch = charHeight +
// vGap (a pitch of 0 counts as 1 where a step divides by it). Results: 1,
// or -111 when memory runs out; the two measurements give 0 when they set
// nothing.

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/segment_area.h"

// Line classes written into a line's kind word by classifyLines.
enum : std::int16_t {
  kLineClassUnset = -1,
  kLineClassThick = 0,   // thicker than the normal limit
  kLineClassNormal = 1,
  kLineClassThin = 2,    // a thin line beside a longer one: small above a wider horizontal line, ruby-like
};

// Sets T from the lines about c thick and more than ten c long (any length
// in automatic areas), after putting the lines in reading order across;
// their kind word becomes 0, other lines' -1. One line: its thickness.
// 1 when set, 0 when no line qualifies.
[[nodiscard]] int measureLineThickness(LayoutState& state, const LineAxis& axis);

// Sets S from the gaps (the near edge less the far edge + 1) between each
// selected line and the nearest selected line ahead of it across that
// overlaps it along: their robust average, at least 2T/3. At most 9 996
// gaps are used. 1 when set, 0 when not (fewer than two lines, no gap),
// -111.
[[nodiscard]] int measureLineSpacing(LayoutState& state, const LineAxis& axis);

// Sets every line's class (kLineClass*): thin when it stands within S of a
// longer line enclosing it along (horizontal: not in European text), else
// normal up to the normal limit and thick beyond. Automatic areas: every
// line normal. Returns 1.
int classifyLines(LayoutState& state, const LineAxis& axis);

// Removes the lines crowded with small components (state.tinyOutlines),
// together with the small components on them. Returns 1.
int deleteDotAreaLines(LayoutState& state, const LineAxis& axis);

// Removes the small lines lying within a picture component
// (state.pictures) grown by T/2, and the larger ones there whose bands
// of 0.8 S on both sides across are darker than the direction's limit.
// 1 or -111.
[[nodiscard]] int deleteLinesNearPictures(LayoutState& state, const LineAxis& axis);

// The line steps both drivers run after their separator steps: the line
// thickness (nothing measured: T = c) and spacing (nothing measured: S =
// the gap between lines, vGap or hGap; a spacing below half of it becomes
// 80 % of it), the removal of dot-area lines and, unless keep-all or area
// code 2, of lines near pictures; then the line classes. 1, or -111 from
// the first step that runs out of memory.
[[nodiscard]] int measureAndClassifyLines(LayoutState& state, const LineAxis& axis, const SegmentArea& area);
