#pragma once
// Clean-up steps on component lists: the overlap merge that the region
// features count with and that the clean-up steps use to join the pieces of
// one character, the absorption of tiny components, and the deletion of
// small components inside others, of frames around text, of components on
// the area's own character boxes and of components outside the area.
//
// Boxes are inclusive; "inside" means no side beyond the outer box's.

#include <cstdint>

#include "engine/core/components.h"
#include "engine/layout/measures/layout_state.h"

// Unites overlapping boxes of `list`. The list is first put in top-edge order
// (stable); then for each node N in list order:
//  1. forward, each later node M until M.y1 > N.y2;
//  2. backward, each earlier node M from N's predecessor while
//     N.y1 - M.y2 <= yReach;
// a node M whose box overlaps N's (borders touching count) is merged into N
// when both spans s1 = N.x2 - M.x1 + 1 and s2 = M.x2 - N.x1 + 1 are at least
// `minSpan` and the larger is at most `maxSpan`: N takes the union box, and
// mark 1 when M had it, keeps its own pixel count and kind; M is deleted (its
// children with it) and the scan in that direction starts again next to N.
// Finally the list is sorted by top edge again (stable).
//
// Returns the number of nodes afterwards; 0 for a null or empty list.
int mergeOverlappedOutline(Outline* list, std::int32_t yReach, std::int32_t minSpan, std::int32_t maxSpan);

// Deletes every component of state.tinyOutlines whose box lies inside the
// box of a component of state.outlines (borders included); state.outlines is
// not changed. The rule repeats the pass while it changes the number of
// components in state.outlines, which a pass never does: one pass is made.
void absorbSmallOutline(LayoutState& state);

// Deletes small components inside small ones: state.outlines is sorted by
// top edge; for each component A no larger than 3 character widths and 3
// character heights, the later components B no larger than 70 % of the
// character width and height are looked at until the first later component
// starting below A's bottom edge (none after it can lie inside A); such a B
// inside A is deleted. Returns the
// number of components afterwards; 0 when the list held at most one.
int deleteInnerSmallOutline(LayoutState& state);

// Deletes frames around text: state.outlines is sorted by top edge; a
// component F at least 3 character widths wide or 3 character heights high
// is deleted when more than its limit of later components at least 20 % of
// the character width wide or 20 % of the character height high lie inside
// it (the first component starting below F ends the count). The limit
// is max(w / cw, h / ch) x 30 / 100, at least 5. Returns the number of
// components afterwards; 0 when the list is empty or the character size is
// not known.
int deleteFrameOutline(LayoutState& state);

// Joins the pieces of characters: overlapping components of state.outlines
// merge (mergeOverlappedOutline with state.vGap as the reach and the merge
// spans of the layout thresholds in force), then absorbSmallOutline.
void joinCharacterPieces(LayoutState& state);

// The clean-up of classified components: deleteInnerSmallOutline, then
// joinCharacterPieces when `joinPieces` holds, then deleteFrameOutline.
void tidyClassifiedOutlines(LayoutState& state, bool joinPieces);

// Deletes the components of state.outlines overlapping one of the area's
// own character boxes (state.ownRecgs, relative to state.areaRect; touching
// counts). Returns 1.
int deleteOutlineOnOwnRecgs(LayoutState& state);

// Deletes the components of state.outlines and state.tinyOutlines lying
// wholly outside state.areaRect. Returns 1.
int deleteOutlineOutsideArea(LayoutState& state);
