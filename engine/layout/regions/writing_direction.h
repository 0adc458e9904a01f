#pragma once
// The writing direction of an area, with its character statistics.
//
// decideWritingDirection measures the character size and the gaps between
// neighbouring characters of state.outlines (char_size.h, neighbour_gaps.h)
// and writes state.charWidth, charHeight, hGap, vGap and, while it is
// undecided (4), the direction byte of state.attrs: 2 horizontal or 3
// vertical for a caller's area, 0 or 1 for an automatic area (area code
// 255), which never keeps 2 or 3.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// Decides the writing direction of the area `rect` (its area rectangle, or
// the work rectangle of a trial):
//  1. state.outlines sorted by top edge, duplicate specks removed (N
//     components left); the character size with charAspectPercent; the
//     gaps with 70 % (hGap = cw / 2 and vGap = ch when none is found); f =
//     the product of the gaps' fractions. Every component then gets kind -1
//     and mark 0.
//  2. European area (attribute byte 3 = 1) still undecided: 0. An automatic
//     area's 2 and 3 become 0 and 1.
//  3. Undecided, with W x H the rectangle's size and L = 3 when H >= W, else
//     2: an automatic area wider than 3 H is 2, a caller's area wider than
//     10 H is 2 and higher than 10 W is 3; a missing gap, or an area not
//     wider than 3 cw or not higher than 3 ch, gives L. Otherwise x = hGap /
//     vGap (100 when vGap is 0): an automatic area is decided by trial
//     layout (decideDirectionByTrial); a caller's area whose own part of
//     state.image shows columns of vertical text (measureTextColumnsIn,
//     text_columns.h) is 3 before any test of the gaps, which broken print
//     measures between the pieces of one character; else a caller's area
//     is 2 when x <= 1, else
//     3, when the gaps are large (max gap > 0.55 max(cw, ch) with f > 0.36),
//     x is outside [0.7, 1 / 0.7], attribute byte 1 is 2 or N > 10,000;
//     otherwise the decision by line spread (the state's trial layouts;
//     without them, 2 when x <= 1, else 3). When max(cw, ch) is under 2 mm
//     at the image's working resolution the measured characters are pieces
//     of broken print: the large gaps do not count and x decides alone only
//     outside [0.5, 2]; when the shorter side of (cw, ch) is under 70 % of
//     the longer, the size is of pieces too (upright bars, flat dashes) and
//     x never decides alone.
//  4. An automatic area's 2 and 3 become 0 and 1.
// Returns 1; 0 when the state has no components; kNoMemory when memory runs
// out. On 0 and kNoMemory the state is cleared (clearLayoutState).
int decideWritingDirection(LayoutState& state, const quvel::Rect& rect);

// Decides the direction of an automatic area by laying `rect` out twice
// with the region pipeline (the state's trial layouts), as a horizontal
// and as a vertical table area, on work states of its own that share
// state's images and ruled lines. For the lines of the text and cell-text
// fields of every resulting table, with k lines, their area sum A and the
// mean m and standard deviation sd of their heights (first run) or widths
// (second run): score = A k / 1,000,000 x (m + sd) / ch (or cw; a ratio of 1
// when that is not positive). The direction byte of state.attrs becomes 2
// when score2 - score1 >= -6, else 3; it stays as it was when either run
// gives no field. Returns 1, or kNoMemory when memory runs out.
int decideDirectionByTrial(const quvel::Rect& rect, LayoutState& state);
