#pragma once
// What the reading order of an area's result fields rests on, besides the
// order itself (field_order.h): the writing direction of each block of a
// mixed area, vertical text fields of mixed areas laid out again, and the
// separator class folded at the end of a layout.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Sets every block's aux byte (1 vertical text, 0 horizontal). Automatic
// areas: 1 when the area is vertical (direction 1 or 3). Other areas of
// direction 2: each block is judged, then the vertical blocks are joined
// and blocks inside them removed. Any other area: 0. 1 or -111.
int markBlockDirections(LayoutState& state);

// Lays every vertical text field of a mixed area out again as a vertical
// area, the results in its place; then numbers all fields. 1 or -111.
int relayoutVerticalFldsInMixedArea(LayoutFlds* out, LayoutState& state);

// Separator fields of class 0x08 become class 0x04. Returns 1.
int foldSeparatorClass(Fld* hSeparators, Fld* vSeparators);
