#pragma once
// The reading order of the fields of vertical writing: columns right to
// left, tiers top to bottom, horizontal fields inside the page left to
// right. Virtual separators (kind 16) first mark the wide white gaps
// between fields; the fields are then sorted pairwise, consulting the
// separators, with fields alone in their column band pinned in place.
//
// Usable on a region's state (the vertical driver) and on a state made
// from a whole page: the operations read state.workRect, columnGap,
// charHeight + vGap (pitch Y) and the ruled and virtual line lists, and
// add to state.hVirtualSeps / state.vVirtualSeps. `fields` is a field list
// sentinel (null: nothing), sorted by right edge descending on entry.
// Each returns 1, or -111 when memory runs out (scratch lists freed).

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// A white column between fields wider than columnGap x vFldGapXPercent /
// 100 gets a vertical separator at its middle unless a horizontal ruled
// line (or a virtual one in the middle half of the region's height) runs
// across it within its middle three fifths; a white row higher than pitch
// Y x vFldGapYPercent / 100 gets a horizontal one unless a vertical ruled
// or virtual line runs down across it likewise. Both lists end sorted by
// centre.
[[nodiscard]] int addVirtualSeparatorBetweenFlds(Fld* fields, LayoutState& state);

// Sorts the fields into reading order (compareVReadingOrder, pinned fields
// kept in place: the pin mark is the field's laidOut word), moves
// horizontal fields left to right when there are at most 100 fields, and
// numbers the text, picture and table fields per kind.
[[nodiscard]] int vsortFldsInReadingOrder(Fld* fields, LayoutState& state);

// -1 when A is read before B, 1 when B is: of two fields in different
// column bands the right one first unless horizontal separators cover the
// gap between them more than vertical ones, then the upper one; of fields
// beside each other the right one; of overlapping fields the upper one.
int compareVReadingOrder(const Fld& a, const Fld& b, const LayoutState& state);
