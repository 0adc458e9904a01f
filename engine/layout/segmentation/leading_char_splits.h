#pragma once
// Lines whose first one or two characters stand much thicker than the rest,
// for both writing directions: a brace before horizontal text, a heading
// above vertical text. The other characters are regrouped into lines; with
// two or more groups, each thinner than half the line, the line keeps only
// its leading characters, the groups become new lines right after it and a
// virtual separator two pixels deep goes right after the line's end.
//
// Per direction:
//   horizontal: lines of blocks whose first flag byte is 0, of at least 7
//     characters and 2 x charHeight tall, whose second (else first)
//     character from the left is at least 60 % of the line's height; a
//     group of half the line's height or more keeps the line whole; the
//     groups keep every field of their characters; the separator is
//     vertical (kind 2, vVirtualSeps, sorted by horizontal centre) and
//     spans the line's height before it fits its leading characters; the
//     reach is 2 x (pitch x bandPitchPercent / 100).
//   vertical: lines of blocks whose first flag byte is 1, of at least 10
//     characters and 2 x charWidth wide, whose second (else first)
//     character from the top is at least half the line's width; a group
//     wider than half the line keeps it whole; the groups keep box, kind,
//     mark and pixel count; the separator is horizontal (kind 1,
//     hVirtualSeps, sorted by vertical centre) and spans the fitted line's
//     width; the reach is 2 x pitch Y x vPitchPercent / 100.
// The groups come from the line grouping in a scratch state of the
// region's sizes and lists with twice vGap. 1 or -111.

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"

[[nodiscard]] int splitLinesAfterLeadingChars(LayoutState& state, const LineAxis& axis);
