#pragma once
// Steps of vertical lines only, after their grouping (line_grouping.h):
// once blocks exist, small components are attached to their lines and the
// pieces of one character are merged, and characters touching vertical
// ruled lines are restored.
//
// Sizes come from the state: w = charWidth, the search depth is
// 6 x hGap; activeVLayoutThresholds gives vCentreBandPercent and
// vAttachMinSize. state.hLines, the horizontal ruled lines, must be in
// top-to-bottom order. Lists end sorted by right edge descending (right to
// left); characters of a line top to bottom. Every operation returns 1, or
// -111 as soon as an allocation fails. An empty list returns 1.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "engine/layout/segmentation/line_grouping.h"

// The top level holds blocks of lines: small components (state.tinyOutlines)
// far from every block are freed, the others join their nearest line when
// large enough; then the pieces of a character (overlapping by at least
// `minOverlap` both ways, the larger no larger than `maxSize`) are merged.
[[nodiscard]] int attachSmallComponentsToLines(LayoutState& state, std::int32_t minOverlap, std::int32_t maxSize);

// For each line and each picture candidate at its left of about its width
// that overlaps it and holds a vertical ruled line near its left edge: when
// the region classifier calls the part right of the ruled line text, the
// ruled line is removed from state.rcgImage with the touching strokes kept
// (lumwick's DeleteLineRestoreTouchedCharacter), the rectangle is appended
// to layoutFlds.list[4], the characters inside it are extracted again from
// state.rcgImage into the line and the candidate is dropped.
[[nodiscard]] int restoreCharsTouchingVRules(LayoutState& state, LayoutFlds& layoutFlds);
