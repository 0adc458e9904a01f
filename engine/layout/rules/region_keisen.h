#pragma once
// Ruled lines in a region's layout: the line components of state.hLines and
// state.vLines made from the caller's separators and from the page's ruled
// lines, the separator fields made from ruled lines, and the removal of
// duplicate line components, of slivers along ruled lines and of blobs at
// their crossings.
//
// A line component's box is the segment from (x1, y1) to (x2, y2); its kind
// is 1 (horizontal) or 2 (vertical). Lengths in millimetres use u = dpi x 4
// / 100 of state.image's working resolution, cut off.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/keisen.h"
#include "records/records.h"

// Calls f(Keisen&) for every line of a list (null: none).
template <class F>
void forEachLine(Keisen* list, F f) {
  for (Keisen* k = list != nullptr ? list->next : nullptr; k != nullptr && k != list; k = k->next) f(*k);
}

// Kinds of line components.
inline constexpr std::int16_t kLineComponentH = 1;
inline constexpr std::int16_t kLineComponentV = 2;

// Every separator field of out.list[2] (out.list[3]) without flag bit 0x02
// whose segment crosses state.workRect becomes a component of state.hLines
// (state.vLines) with the field's box clipped to the work rectangle, mark 1;
// the list is then sorted by its centre across. Returns 1 or kNoMemory.
int addSeparatorsToLines(const LayoutFlds& out, LayoutState& state);

// Appends a copy of every line of both lists of `source` (null: nothing) to
// `copy`: ends, attribute and flag. Returns 1, or kNoMemory with the partial copy
// left for the caller to free.
int copyKeisenPair(const KeisenLists* source, KeisenLists& copy);

// Every line of both lists gets flag 1. Returns 1.
int markKeisenActive(KeisenLists& pair);

// Every active line (flag not 0) becomes a line component: box = its ends,
// mark = its attribute; both lists are then sorted by their centres across.
// Returns 1 or kNoMemory.
int addKeisenToLines(const KeisenLists& pair, LayoutState& state);

// Every active line becomes a separator field at the end of out.list[2]
// (horizontal) or out.list[3] (vertical): box = its ends, fields numbered
// from 1 over the horizontal then the vertical ones, column -1, the
// attributes of state.origAttrs, laidOut 1 or 2, flag byte 0x02 for a line
// found in the image, 0x04 for an added one, 0x08 for any other attribute.
// Each list is sorted by its centre across. Returns 1 or kNoMemory.
int makeKeisenSeparatorFlds(const KeisenLists& pair, LayoutFlds& out, const LayoutState& state);

// Deletes every component for which another component of the list has the
// same box (of two equal ones the later stays); an emptied list is freed.
// Returns 1.
int deleteDuplicateLines(Outline** lines);

// Deletes the thin components lying along long ruled lines: for every line
// component of mark 0 at least 15 mm long, the components of state.outlines
// no higher than hSliverMaxHeight and at least twice as wide as high whose
// box, widened by hSliverMargin above and below, the line crosses, and every
// tiny component it crosses so widened; the vertical twin with
// vSliverMaxWidth and vSliverMargin. Returns 1.
int deleteKeisenSlivers(LayoutState& state);

// Deletes the small components at the crossings of ruled lines: for every
// horizontal line component H and vertical V of mark 0 whose straight lines
// cross at a point P inside both boxes, every component of state.outlines
// whose box, widened by trunc(0.2 u), holds P and which lies strictly within
// H's x span and V's y span. Returns 1.
int deleteCrossPointOutline(LayoutState& state);
