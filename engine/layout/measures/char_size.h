#pragma once
// The character size of an area: duplicate specks removed, then the mean
// width and height of the components that look like characters. Both work
// on state.outlines in top-edge order and mark the chosen character
// candidates with kind 1 (every other component kind -1); the writing
// direction decision resets the kinds afterwards. Lengths in millimetres use
// u = dpi x 4 / 100 of state.image's working resolution.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// Kind of a component chosen as a character candidate.
inline constexpr std::int16_t kCharCandidate = 1;

// Deletes repeated specks: a component no larger than trunc(2 u) both ways
// (a small one) is deleted when an earlier small component has exactly its
// box. The look from a small component A at the later components ends at
// the first small one starting below A's top edge, so the list must be in
// top-edge order. Returns the number of components afterwards.
int deleteDuplicateSmallOutline(LayoutState& state);

// Estimates state.charWidth and state.charHeight. With cw, ch the scaled
// minCharWidth and minCharHeight, W = min(10 cw, area width), H = min(10
// ch, area height) (the area being state.areaRect) and t = 10 % of the
// components wider and higher than trunc(0.8 u), at least 5:
//  - one component: its size;
//  - pass 1: cw < w < W, ch < h < H and h/w within [a %, (200 - a) %];
//    used when it finds more than t candidates;
//  - pass 2: half the minima, h/w within [50 %, 200 %]; more than t;
//  - pass 3: 40 % of the minima, any shape; more than t / 2;
//  - otherwise every component.
// The candidates' mean width mw and height mh are then refined: with their
// integer standard deviations sw and sh (more than one candidate), the
// candidates outside mw +- sw or mh +- sh lose kind 1, and the size is the
// mean of the widths within mw +- sw and of the heights within mh +- sh
// (each at least 1) when both bands hold a value, else (mw, mh).
// Returns 1 with the size set, 0 when there are no components.
int estimateCharSize(LayoutState& state, std::int32_t aspectPercent);

// Whether the estimated size is that of pieces of characters: its shorter
// side is under sidePercent % of its longer one. Print reaches the estimate
// whole as about square characters; a fax that lost its thin horizontal
// strokes leaves each character as a few upright bars, and light print
// breaks into flat dashes.
inline bool charSizeOfPieces(const LayoutState& state, std::int32_t sidePercent) {
  const std::int32_t shorter = state.charWidth < state.charHeight ? state.charWidth : state.charHeight;
  const std::int32_t longer = state.charWidth < state.charHeight ? state.charHeight : state.charWidth;
  return std::int64_t{100} * shorter < std::int64_t{sidePercent} * longer;
}
