#pragma once
// Validation of a region's copy of the ruled lines: the lines are trimmed
// to the region, and those that must not act as ruled lines there are
// switched off (flag 0): short pieces, lines outside the region, short
// strokes that belong to characters, lines a caller's separator already
// stands for, and lines inside confirmed pictures. A line with attribute 1
// (from separators or a template) is never switched off: wherever one is
// looked at its flag becomes 1.

#include "engine/layout/measures/layout_state.h"
#include "records/keisen.h"
#include "records/records.h"

// With u = dpi x 4 / 100 of state.image, R = state.workRect, cw, ch the
// region's character size: minLen = min(1.5 cw, 8 u), thin = 0.5 u,
// thinH = 0.6 u, longH = min(7 ch, 30 u), longW = min(7 cw, 30 u),
// shortLen = 20 u in an automatic area, else 40 u (all cut off).
//  1. Active lines shorter than minLen, or not crossing R, are switched off;
//     the others are clipped to R along their direction (the across
//     position interpolated in integers).
//  2. Horizontal lines against the characters of state.outlines (those
//     thinH .. longH high): a line of at least shortLen marks the thin
//     components it crosses; a shorter one is switched off when the
//     components it crosses cover more than 15 % of it and are more than
//     30 % as high as wide, or when it crosses one character longer than
//     itself; when it crosses exactly one component and starts inside it,
//     its left end moves to the component's right edge. Marked components
//     are deleted from state.outlines.
//  3. The vertical twin (components thinH .. longW wide).
//  4. With `out`: active lines within 16 pixels across and 32 pixels along
//     of a horizontal (out->list[2]) or vertical (out->list[3]) separator
//     field carrying bit 0x10 are switched off.
//  5. Active lines lying wholly inside a confirmed picture (mark 552) of
//     state.pictures are switched off.
// Afterwards the horizontal list is in y1 + y2 order, the vertical list in
// y1 + y2 order too, state.outlines in top-then-left order, and every
// component has kind 0.
// Returns 1; kNoMemory when a work array cannot be had (the lines are then
// trimmed but not tested against characters); -150 without state.image.
int validateKeisenInRegion(KeisenLists& lines, LayoutState& state, const LayoutFlds* out);
