#pragma once
// Underlined text: components (or picture candidates) made of characters
// and a solid ruled line along their bottom. In Japanese areas the line is
// removed from the recognition image, the characters it touched restored,
// and their components replace the merged one; the rectangle is recorded in
// the output's fifth list. In European areas the component is only marked
// and the line withdrawn, so that it makes no separator.
//
// e1 = trunc(u) and e08 = trunc(0.8 u), u = dpi x 4 / 100 of state.image's
// working resolution. A horizontal ruled line L underlines a box R when
// R.x1 - e1 < L.x1 < R.x1 + e1, R.x2 - e1 < L.x2 < R.x2 + e1,
// R.y2 - e08 < L.y1 < R.y2 + e08 and isSolidLine holds for L.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/keisen.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Mark of a European component with its underline withdrawn.
inline constexpr std::int16_t kUnderlinedMark = 1;

// 1 when some row from the line's top - 2 to its bottom + 2 (cut to the
// picture) is at least 96 % black over the whole bytes holding its columns
// (up to 7 pixels beyond each end may count), else 0.
int isSolidLine(const CPICT_INFO& image, const Keisen& line);

// Whether the horizontal line underlines the box (see above).
bool isUnderlineOf(const Keisen& line, const quvel::Rect& box, const LayoutState& state);

// Removes the lines of the page (state.keisen) from the rectangle and
// restores the characters they touched: the rectangle first grows over every
// component of state.outlines that overlaps it strictly and is at most
// about twice as high; lumwick's removal copies it from state.image into
// state.rcgImage; a field with its box is appended to out.list[4]; the
// components of the rectangle in the recognition image are appended to
// state.outlines. `rect` ends as the grown rectangle. Returns 1 or kNoMemory.
int restoreUnderlinedRect(quvel::Rect& rect, LayoutState& state, LayoutFlds& out);

// The step for caller areas that are not European (attribute byte 35 is 1):
// on a copy of the page's lines, every line outside state.workRect
// withdrawn, each component of state.outlines, then each picture candidate
// (kind 101) at most 3 character heights high, that an active line
// underlines has the line withdrawn, its box restored (restoreUnderlinedRect)
// and is deleted. When anything was restored, state.outlines is sorted by
// top edge, overlaps merged and tiny components absorbed. Returns 1 or kNoMemory.
int restoreUnderlinedOutline(LayoutState& state, LayoutFlds& out);

// The European step, on the region's working copy of the lines: lines
// outside state.workRect are withdrawn; a component of state.outlines
// underlined by an active line gets mark 1 and every such line is
// withdrawn; a picture candidate (kind 101) at most 2 character heights
// high underlined by an active line becomes a component of mark 1 in
// state.outlines (the line withdrawn, the candidate deleted);
// state.outlines is sorted by top edge. Returns 1 or kNoMemory.
int markUnderlinedEuropean(KeisenLists& pair, LayoutState& state);

// The horizontal driver's step once components are grouped into lines
// (each component of state.outlines a text line with its characters as
// children): a picture candidate P hanging at the bottom of a line T (P
// overlaps T, its height within T's height +- half, its bottom within half
// a line below T's bottom) over a page line L lying in P, ending above P's
// bottom, starting at or below T's bottom with its middle m at most 10
// pixels below it: when the region classifier calls the box of P and T
// above the line text (100), the lines are removed from that box down to
// P's bottom, a field with the box goes to out.list[4], the restored
// components become children of T, T grows over them and P is deleted.
// Returns 1 or kNoMemory.
int restoreUnderlinedPictures(LayoutState& state, LayoutFlds& out);
