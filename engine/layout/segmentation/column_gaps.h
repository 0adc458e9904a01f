#pragma once
// Column gutters of horizontal writing: white vertical gaps between lines
// that run down the region become gap candidates (state.gapRecords), are
// chained over the lines' height, and each remaining candidate becomes two
// virtual vertical separators (state.vVirtualSeps), which the block steps
// do not join across.
//
// Sizes: p = charWidth + hGap, line pitch = charHeight + vGap (0 counts as
// 1 where divided by), u = one millimetre; thresholds hGapPitchPercent,
// hGapMergePercent, hGapLinePercent and bandPitchPercent. The lines of
// state.outlines are in top-edge order. Each returns 1, or -111 when a node
// cannot be had.

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// Kinds of the virtual separators.
inline constexpr std::int16_t kVirtualSeparatorHorizontal = 1;
inline constexpr std::int16_t kVirtualSeparatorVertical = 2;

// Appends to state.gapRecords the white gaps between each line at least
// 0.8 mm wide and its nearest neighbours left and right on the same height
// (or the image edge when that is nearer), when wider than a = p x
// hGapPitchPercent / 100 (twice that for European text) and narrower than
// 30a; merges overlapping ones and trims them by the lines they meet.
[[nodiscard]] int findColumnGaps(LayoutState& state);

// Replaces state.gapRecords by chains of candidates stacked within
// hGapMergePercent of the line pitch, kept when taller than
// hGapLinePercent of the line pitch and not crossed by lines, too wide, or
// crowded with small components.
[[nodiscard]] int chainColumnGaps(LayoutState& state);

// Whether a picture component of `pictures` overlaps `r` along the lines of
// `axis` with one of its edges across them (top or bottom edge of
// horizontal text) inside r's stretch across them: a white gap running
// there would cut the picture's border.
bool pictureEdgeInside(const Outline* pictures, const quvel::Rect& r, const LineAxis& axis);

// Adds two virtual separators, two pixels thick, inside each white gap of
// state.gapRecords that runs across the lines of `axis` (the column gutters
// of horizontal text, the bands between tiers of vertical text), set in
// along the lines from both sides by a share of the gap's length there,
// and sorts them by centre along the lines: vertical separators (kind 2) to
// state.vVirtualSeps for horizontal text, horizontal ones (kind 1) to
// state.hVirtualSeps for vertical text.
[[nodiscard]] int addVirtualSeparatorsInGaps(LayoutState& state, const LineAxis& axis);
