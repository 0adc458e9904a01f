#pragma once
// Column and tier candidates: separators where many lines start, and one
// where they end.
//
// makeVSeparatorFromColumns places x-separators at the left edges shared
// by the lines of the region's blocks and one right of where they end;
// makeHSeparatorFromTiers is its twin on rows, at the tops of the tiers of
// vertical columns and below where they end. Both first empty their
// array. Lines are the children of the blocks of state.outlines; the text
// box is state.textRect. Each returns 1, or -111 when the histogram cannot
// be had (the array is then empty). Nothing is placed without blocks or
// when the text box is narrower (lower) than one histogram bin.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// `requested` column starts, or as many as the left edges show when 0 or
// less. Bins are charWidth x columnGapPercent / 100 wide.
[[nodiscard]] int makeVSeparatorFromColumns(LayoutState& state, std::int32_t requested);

// The twin on rows: bins charHeight x vTierBinPercent / 100 high.
[[nodiscard]] int makeHSeparatorFromTiers(LayoutState& state, std::int32_t requested);
