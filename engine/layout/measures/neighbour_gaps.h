#pragma once
// Gaps between neighbouring characters of an area: the typical white gap
// to the nearest neighbour in the same row (hGap) or in the same column
// (vGap), and how well the characters keep a common baseline or centre line.
// state.outlines must be in top-edge order with the character candidates
// marked kind 1 (estimateCharSize, char_size.h) and state.charWidth and
// state.charHeight set. Lengths are pixels; cw and ch below are the area's
// character width and height.
//
// Horizontal gap of a component S: its neighbours are looked for forward in
// the list until one ends more than ch below S's bottom edge, and backward
// until one starts more than ch above S's top edge. A neighbour N counts when
// it is at least p % of ch high, lies within 4 cw of S across, and three
// times their vertical overlap exceeds ch; its gap is N.x1 - S.x2 + 1 to the
// right of S and S.x1 - N.x2 + 1 to the left. S's smallest gap is collected
// when it is positive and at least 0.1 cw.
//
// Vertical gap: forward until a neighbour starts more than 6 ch below S,
// backward until one ends more than 6 ch above it; a neighbour counts when it
// is at least p % of ch high and three times its horizontal overlap with S
// (S.x1 < N.x2 and N.x1 < S.x2) exceeds cw; gaps N.y1 - S.y2 + 1 below S and
// S.y1 - N.y2 + 1 above it, collected when positive and at least 0.1 ch.
//
// The candidates are measured first; when fewer gaps than min(10 % of the
// components, 25) were found, every component of at least 50 % of ch both
// ways (horizontal; neighbours of that height) or p % of ch both ways
// (vertical) is measured as well, without the 0.1 test. At most 9,996 gaps
// are kept. The gap is their robustAverage (robust_average.h).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// At most this many gaps make the average.
inline constexpr int kMaxMeasuredGaps = 9996;

// Sets state.hGap. `fraction` receives the robust average's share of the
// gaps that made it; it stays 0 when no gap or a single gap was found.
// Returns 1 measured, 0 no gap found, kNoMemory out of memory.
int measureHGap(LayoutState& state, std::int32_t minHeightPercent, double& fraction);

// Sets state.vGap; otherwise as measureHGap.
int measureVGap(LayoutState& state, std::int32_t minHeightPercent, double& fraction);

// measureHGap, and `residual`: for each measured component with at least
// four counting neighbours, a straight line y = K x + b is fitted through
// the points (centre x, bottom edge) of the component and those neighbours
// and the mean squared deviation of the points from it is the component's
// value; `residual` is the mean of these values when more measured
// components had one than not, else -1.
int measureHGapAndBaseline(LayoutState& state, std::int32_t minHeightPercent, double& fraction, double& residual);

// measureVGap, with the line x = K y + b fitted through the points (bottom
// edge, centre x).
int measureVGapAndCentreline(LayoutState& state, std::int32_t minHeightPercent, double& fraction, double& residual);
