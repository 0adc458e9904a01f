#pragma once
// Ruled-line and border separators: x-separators along the vertical ruled
// lines (state.vLines, left to right) and y-separators along the
// horizontal ones (state.hLines, top to bottom), borders where blocks
// stand outside them, and the thinning of close pairs.
//
// A ruled line is its box taken as a segment from (x1, y1) to (x2, y2);
// its separator (kind 30) takes the line's two ends across the axis and
// the line's mark as flag, and runs across the text box (state.textRect).
// Both return 1.

#include "engine/layout/measures/layout_state.h"

// x-separators from the vertical ruled lines that cross the text box and
// are longer than 7 mm; with the y-separator switch off a line must also
// meet a horizontal ruled line within 3 mm or reach 70 % of the text
// box's height. Borders (kind 40) at the text box's left and right where a
// block lies beyond the outer separators, or on the far side of a single
// separator, or both when none was found. Close pairs with no block of
// half the floor width between them are thinned.
int makeVSeparatorFromKeisen(LayoutState& state);

// The twin on rows. Lines must be longer than 7 mm and than 80 % of the
// area's width; the border rows lie one pixel outside the text box (at
// its very edges when no separator was found); distances and floors
// follow the writing direction.
int makeHSeparatorFromKeisen(LayoutState& state);
