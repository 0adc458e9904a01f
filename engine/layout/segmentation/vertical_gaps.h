#pragma once
// White bands across the vertical lines of a region: the white gaps above
// and below each line (down to the next line or the page edge) are found,
// chained sideways into bands that run across several lines, and each band
// gives two virtual horizontal lines that the block steps do not cross
// (addVirtualSeparatorsInGaps over the vertical axis, column_gaps.h).
//
// The lines are the elements of state.outlines; the gaps and then the
// bands are kept in state.gapRecords; the virtual lines go to
// state.hVirtualSeps (kind 1). Pitch X = charWidth + hGap, pitch Y =
// charHeight + vGap. Every operation returns 1, or -111 when memory runs
// out; an empty list returns 1.

#include "engine/layout/measures/layout_state.h"

// The white gaps (at least d = pitch Y x vGapMinPercent / 100 and below
// 30 d high) above and below every line at least 0.8 mm tall, merged and
// trimmed against the lines.
[[nodiscard]] int findVGapRects(LayoutState& state);

// Chains the gaps into bands and keeps the bands wider than pitch X x
// vBandMinWidthPercent / 100 that no large character crosses and that are
// not filled with dots. When pitch X is 0, charWidth becomes 48 and hGap 36
// before the dot test.
[[nodiscard]] int buildVGapBands(LayoutState& state);

