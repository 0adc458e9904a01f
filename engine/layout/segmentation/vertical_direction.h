#pragma once
// The writing direction of each block of a vertical region: a caption, a
// table label or a line of digits may be horizontal text inside vertical
// writing. A block's direction byte is its first flag byte (aux): 1
// vertical, 0 horizontal. The region's state is state.attrs.direction
// (0 / 2 horizontal, 1 / 3 vertical, 4 undecided).
// Every operation returns 1, or -111 when memory runs out (scratch states
// freed first).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/base/rect.h"

// No blocks: nothing. Automatic areas: every block gets 1 when the region
// is vertical (1 or 3), else 0. Fixed areas of state 3: every block is
// judged (decideVBlockDirection), then joinHorizontalPieces, joinNearBlocks
// and deleteInnerHorizontalPieces. Other fixed areas: every block gets 1.
[[nodiscard]] int setVBlockDirections(LayoutState& state);

// Sets one block's direction byte from its shape and, when that leaves it
// open, from the neighbour statistics of its characters laid out in a
// scratch state (and, for large blocks with inconclusive statistics, from
// decideDirectionByTrial). Also the per-block decision of the horizontal
// block post-merge (region state 2).
[[nodiscard]] int decideVBlockDirection(Outline& block, LayoutState& state);

// Lays the rectangle out twice with the region pipeline (the state's trial
// layouts) as a text-only area with the given single-column switch,
// horizontally then vertically; each run scores sd x n of its text lines'
// heights (widths). *direction becomes 3 (vertical) when the first score is
// at least the second, else 2; it stays 2 when either run gives no field.
[[nodiscard]] int decideDirectionByTrial(std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                         LayoutState& state);

// Horizontal blocks within 140 % of charWidth across and 140 % of
// charHeight vertically of each other join unless a vertical ruled line or
// a table region lies in their union.
[[nodiscard]] int joinHorizontalPieces(LayoutState& state);

// A block lying wholly inside a horizontal block R (which no vertical
// ruled line crosses and no picture candidate or table region meets) is
// deleted when it is horizontal, or narrower than 230 % of charWidth or
// lower than 230 % of charHeight with less than 20 % of R's area.
[[nodiscard]] int deleteInnerHorizontalPieces(LayoutState& state);
