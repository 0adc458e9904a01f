#pragma once
// Clean-up steps on component lists: the overlap merge that the region
// features count with and that the clean-up steps use to join the pieces of
// one character, and the absorption of tiny components.

#include <cstdint>

#include "engine/core/components.h"
#include "engine/layout/layout_state.h"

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
// not changed. The pass is repeated while it changes the number of
// components in state.outlines.
void absorbSmallOutline(LayoutState& state);
