#pragma once
// Blocks of horizontal writing: the lines of state.outlines gather into
// blocks (paragraphs or column pieces). Afterwards every element of the
// component list is a block whose children are lines whose children are
// characters.
//
// Barriers that keep two blocks apart: the ruled lines (state.hLines
// sorted by top, state.vLines by left edge), the frame edges, and the
// virtual vertical separators of the column gutters. Sizes: w =
// charWidth, h = charHeight, H = lineHeight, S = lineGap, u = 1 mm.
// Each returns 1, or -111 when a node cannot be had; an empty component
// list returns 1.

#include "engine/layout/measures/layout_state.h"

// Gives every element that has children a line level: a new line node with
// the element's box, kind (line class) and characters becomes its only
// child. 1 or -111.
[[nodiscard]] int addLineLevel(LayoutState& state);

// Automatic areas: a block takes in every block overlapping it horizontally
// that reaches at least a third of its height into it, unless a ruled line,
// a gutter separator or a frame edge lies in their union. Then the tree is
// sorted, blocks inside blocks are absorbed and characters inside
// characters removed.
[[nodiscard]] int makeBlocksAuto(LayoutState& state);

// Other areas: a block takes in every block overlapping it horizontally
// within the vertical reach e = S x lineGapPercent / 100 (x 1.25 for
// European text, at least 1.5 mm), unless their line classes do not match
// (class 0 with 1 or 2) or a long ruled line, a tall separator or a frame
// edge lies in their union. Then as makeBlocksAuto.
[[nodiscard]] int makeBlocksFixed(LayoutState& state);
