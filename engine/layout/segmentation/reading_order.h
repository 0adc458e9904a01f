#pragma once
// Reading order of an area's result fields and what it rests on: the
// writing direction of each block of a mixed area, virtual separators in
// wide white bands between the fields, vertical text fields of mixed areas
// laid out again, and the separator class folded at the end of a layout.
//
// A virtual separator is an Outline of kind 16 whose box is a line (x1 = x2
// vertical, y1 = y2 horizontal). A result field's reading-order mark is
// Fld::laidOut: 1 when the field has its rows to itself, else 0.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

inline constexpr std::int16_t kReadingSeparator = 16;

// Sets every block's aux byte (1 vertical text, 0 horizontal). Automatic
// areas: 1 when the area is vertical (direction 1 or 3). Other areas of
// direction 2: each block is judged, then the vertical blocks are joined
// and blocks inside them removed. Any other area: 0. 1 or -111.
int markBlockDirections(LayoutState& state);

// Adds a horizontal virtual separator through every white band across the
// work rectangle taller than captionGapPercent % of lineGap, and a
// vertical one through every white band wider than captionSpanPercent % of
// the pitch (hGap + charWidth), unless a ruled line or a separator of the
// other direction runs along the band. 1 or -111.
int addVirtualSeparators(Fld* fields, LayoutState& state);

// Sets the mark of every field with its rows to itself (no separator
// between fields side by side in its rows, and no other field sharing
// them) to 1, of the others to 0. 1 or -111.
int markFullWidthFlds(LayoutState& state, Fld* fields);

// -1 when O (being placed) goes after Q (earlier in the list), 1 when
// before.
int compareFldOrder(const Fld* q, const Fld* o, const LayoutState& state);

// Puts the result fields in reading order: an insertion sort whose walk
// stops at fields with mark 1; then vertical fields right to left, and the
// text, picture and table fields numbered. 1 or -111.
int orderResultFlds(Fld** fields, LayoutState& state);

// Lays every vertical text field of a mixed area out again as a vertical
// area, the results in its place; then numbers all fields. 1 or -111.
int relayoutVerticalFldsInMixedArea(LayoutFlds* out, LayoutState& state);

// Separator fields of class 0x08 become class 0x04. Returns 1.
int foldSeparatorClass(Fld* hSeparators, Fld* vSeparators);
