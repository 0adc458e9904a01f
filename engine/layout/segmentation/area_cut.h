#pragma once
// The recursive area cut of fixed areas: the region is cut at wide white
// bands, rows and columns by turns, into the candidate-area lists.

#include "engine/layout/measures/layout_state.h"

// Cuts the region (its area rectangle) at columns, then at rows when no
// column gap was made, recursively, into the lists of pendingAreaLists();
// then settles them: gaps outside the region go, leaf areas inside it
// shrink to the objects they overlap and every other area goes, areas
// inside other areas or inside a gap go, and, when areas remain, blocks
// outside every area and picture candidates and table regions meeting
// none go; last the areas outside the page's centre are judged
// (judgeMarginAreas). The bounds rectangles are kept in pendingCutBounds().
// 1, or -111 with the four lists freed.
[[nodiscard]] int buildCandidateAreasH(LayoutState& state);

// The same for vertical writing: the region is cut at rows first, then at
// columns when no row gap was made.
[[nodiscard]] int buildCandidateAreasV(LayoutState& state);
