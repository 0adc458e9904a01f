#pragma once
// Line grouping, one algorithm for both writing directions: the components
// of a region's state.outlines are joined into text lines (elements whose
// children are their characters), first within five bands of thickness
// across the line and then across all thicknesses, then tidied: elements
// inside others absorbed, near lines joined in automatic areas, picture
// pieces of a line's thickness joined in other areas.
//
// Sizes come from the state and the direction's settings
// (direction_settings.h): the character size across the lines (charHeight
// or charWidth), the search depth of 6 line gaps (vGap or hGap), the
// central band. The ruled lines that cut across the lines (state.vLines of
// horizontal text, left to right; state.hLines of vertical text, top to
// bottom) must be in order. Horizontal lines end sorted by top, vertical
// lines by right edge descending. Every operation returns 1, or -111 as
// soon as an allocation fails (the list may then be partly grouped; every
// node stays owned by the state). An empty or missing component list
// returns 1.

#include <cstdint>

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"

// Groups state.outlines into lines along `axis`. `reach` is the basic join
// distance along the line in pixels (the drivers pass the pitch times the
// direction's pitch percentage, or the special reaches of European,
// single-column and one-band areas). A character size across below 1 is
// first set to 3 mm.
[[nodiscard]] int groupLinesBySizeBand(LayoutState& state, const LineAxis& axis, std::int32_t reach);

// Horizontal and vertical writing.
[[nodiscard]] inline int groupOutlineBySizeBand(LayoutState& state, std::int32_t reach) {
  return groupLinesBySizeBand(state, kHorizontalLine, reach);
}
[[nodiscard]] inline int buildVerticalLines(LayoutState& state, std::int32_t reach) {
  return groupLinesBySizeBand(state, kVerticalLine, reach);
}

// One band pass over the elements whose thickness lies strictly between
// `low` and `high` (pixels); a join whose union is thicker than `high`, or
// that a crossing ruled line at least three times the union's thickness
// (or of mark 1) crosses, is refused. The list ends in reading order
// (horizontal: by top, ties by left edge; vertical: by right edge
// descending, ties by top).
[[nodiscard]] int groupLineBand(LayoutState& state, const LineAxis& axis, std::int32_t reach, std::int32_t low,
                                std::int32_t high);

// The final pass over all elements: no thickness limit, no widening of the
// central band, and a join is refused also when a third element meets the
// union.
[[nodiscard]] int groupLinesAny(LayoutState& state, const LineAxis& axis, std::int32_t reach);

// Automatic areas: for each line q in reading order across, the following
// lines overlapping it along are joined into q until one, together with q,
// spans more than the direction's share of the character size across
// (125 % of the height of horizontal text, 100 % of the width of vertical
// text).
[[nodiscard]] int joinNearLines(LayoutState& state, const LineAxis& axis);

// Other areas: picture components (state.pictures) of about a line's
// thickness beside or on a line (at most 15 mm thick) become characters of
// that line (long ones only when the region classifier calls them text)
// and leave the picture list; lines of that thickness within reach are
// then joined into it. Horizontal text takes every fitting picture, then
// joins the lines; vertical text takes one picture at a time, joins the
// lines beside it and looks at the pictures from the first again.
[[nodiscard]] int joinPictureCandidatesToLines(LayoutState& state, const LineAxis& axis);

// Picture components taken into lines outside automatic areas, for both
// directions; f is the line's thickness, u the segmentation unit.
// Whether picture component p may become a character of line l: at most
// 15u thick and 30u long, not enclosing l, of a thickness within f/2 of f,
// overlapping l across and at most 0.4 f from it along (vertical text
// allows a pixel more).
bool pictureFitsLine(const Outline& p, const Outline& l, const LineAxis& axis, double u);
// A candidate more than three times as long as thick joins only when the
// region classifier calls it text (100) or cell text (103). 1 or -111.
[[nodiscard]] int pictureCandidateIsText(LayoutState& state, const Outline& p, const LineAxis& axis, bool& text);
// Takes picture component p into `line` as a new character, orders the
// characters with `sortChars` and frees p. 1 or -111.
[[nodiscard]] int takePictureIntoLine(Outline& line, Outline* p, void (*sortChars)(Outline*));
// Joins into `line` every other line of `list` of about its thickness that
// overlaps it across and stands as near along as a fitting picture; after
// each join `sortChars` (unless null) orders its characters. 1 or -111.
[[nodiscard]] int joinLinesBesidePicture(Outline* list, Outline& line, const LineAxis& axis,
                                         void (*sortChars)(Outline*));
