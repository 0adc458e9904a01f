#pragma once
// The line steps of the horizontal driver between line grouping and block
// building, in the driver's order: column gutters into virtual separators,
// line height and spacing with their fallbacks, removal of dot-area lines
// and of lines banded beside pictures, and the line classes. The frame
// edges of pictures (addPictureFrameEdges) run earlier, right after the
// grouping, in non-automatic areas that are not of the keep-all kind.

#include "engine/layout/measures/layout_state.h"

// Runs, on the grouped lines of state.outlines:
//  1. for a horizontal writing state (0 or 2) without the single-column
//     switch, in a non-automatic area or with the x-separator switch on:
//     findColumnGaps, chainColumnGaps, addVirtualSeparatorsInGaps;
//  2. measureAndClassifyLines over the horizontal axis: line height
//     (nothing measured: lineHeight = charHeight) and spacing (nothing
//     measured: lineGap = vGap; below half of vGap: vGap x 80 / 100),
//     removal of dot-area lines and of lines banded beside pictures, the
//     line classes.
// 1, or -111 from the first step that runs out of memory.
[[nodiscard]] int prepareLinesH(LayoutState& state);
