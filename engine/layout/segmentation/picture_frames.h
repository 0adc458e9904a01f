#pragma once
// Frame edges of pictures: the four sides of a dense picture component,
// thick across the lines, that no text line sticks out of become virtual
// ruled lines, so that later block joins do not run across the picture's
// border.

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"

// Kinds of the frame-edge nodes.
enum : std::int16_t {
  kFrameEdgeHorizontal = 1,
  kFrameEdgeVertical = 2,
};

// Mark of a picture component set aside by its size class.
inline constexpr std::int16_t kPictureBySizeMark = 552;

// For each component of state.pictures that is at least 15 % black, at
// least 3 character sizes thick across the lines of `axis` (3 character
// heights tall of horizontal text, 3 character widths wide of vertical
// text) and not of kind 100 (text): unless a line of state.outlines at
// least a third of the character size along it long touches the
// component's box widened by 0.4 mm and sticks out of it (mark 552 skips
// that test), its top and bottom sides go to state.hFrameLines (kind 1) and
// its left and right sides to state.vFrameLines (kind 2). The lists are
// then sorted by vertical and horizontal centre. 1 or -111.
[[nodiscard]] int addPictureFrameEdges(LayoutState& state, const LineAxis& axis);

// Adds the four sides of `frame` as frame edges: top and bottom to
// state.hFrameLines (kind 1), left and right to state.vFrameLines (kind 2),
// unsorted. 1 or -111.
[[nodiscard]] int addFrameSides(LayoutState& state, const Outline& frame);
