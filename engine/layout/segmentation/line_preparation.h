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
//  2. measureLineHeight (nothing measured: lineHeight = charHeight);
//  3. measureLineSpacing (nothing measured: lineGap = vGap); a spacing below
//     half of vGap becomes vGap x 80 / 100;
//  4. deleteDotAreaLines; deleteLinesNearPictures unless keep-all or area
//     code 2; classifyLines.
// 1, or -111 from the first step that runs out of memory.
[[nodiscard]] int prepareLinesH(LayoutState& state);
