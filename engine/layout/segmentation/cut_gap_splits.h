#pragma once
// Blocks split at the gaps of the area cut: a gap that spans a block's
// whole width and lies strictly inside its height cuts it in two.

#include "engine/layout/measures/layout_state.h"

// For every gap of the cut lists (row gaps, then column gaps; gaps marked
// narrow are left out) and every block of state.outlines it crosses that
// way: the block gets kind 1, a new block (kind 1, the block's mark and
// flag byte) takes, line by line, the characters lying wholly above the
// gap, characters at least 0.8 mm tall lying across the gap are deleted,
// and the blocks are refitted. Only row cuts split: a gap crossing a block
// from top to bottom leaves it whole. 1 or -111.
[[nodiscard]] int splitBlocksAtCutGapsH(LayoutState& state);

// The same for vertical writing, narrow gaps included.
[[nodiscard]] int splitBlocksAtCutGapsV(LayoutState& state);
