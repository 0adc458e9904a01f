#pragma once
// Line grouping of horizontal writing: the components of a region's
// state.outlines are joined into text lines (elements whose children are
// their characters), first within five height bands and then across all
// heights, then tidied (elements inside others absorbed, accents joined in
// automatic areas, picture pieces of line height joined in other areas).
//
// Sizes come from the state: h = charHeight, the search depth is 6 x vGap;
// scaledLayoutThresholds gives bandOverlapPercent (the central band).
// state.vLines, the vertical ruled lines, must be in left-to-right order.
// Every operation returns 1, or -111 as soon as an allocation fails (the
// list may then be partly grouped; every node stays owned by the state).
// An empty or missing component list returns 1.

#include <cstdint>

#include "engine/layout/layout_state.h"
#include "records/outline.h"

// Groups state.outlines into lines. `reach` is the basic horizontal join
// distance a in pixels (the driver passes the pitch x bandPitchPercent /
// 100, or the special reaches of European, single-column and one-band
// areas). A character height below 1 is first set to 3 mm.
[[nodiscard]] int groupOutlineBySizeBand(LayoutState& state, std::int32_t reach);

// One band pass over the elements whose height lies strictly between `low`
// and `high` (pixels); a join whose union is taller than `high`, or that a
// vertical ruled line at least three times the union's height (or of mark
// 1) crosses, is refused. The list ends sorted by top, ties by left edge.
[[nodiscard]] int groupBandOutline(LayoutState& state, std::int32_t reach, std::int32_t low, std::int32_t high);

// The final pass over all elements: no height limit, a narrower central
// band, and a join is refused also when a third element meets the union.
[[nodiscard]] int groupAnyOutline(LayoutState& state, std::int32_t reach);

// Automatic areas: for each element q in top order, the following elements
// overlapping it horizontally are joined into q until one reaches one
// character height or more below q's top.
[[nodiscard]] int joinStackedOutline(LayoutState& state);

// Other areas: picture components (state.pictures) of about a line's height
// beside or on a line become characters of that line (wide ones only when
// the region classifier calls them text) and leave the picture list; lines
// of that height within reach are then joined into it.
[[nodiscard]] int joinPictureOutlineToLines(LayoutState& state);
