#pragma once
// Joins of the lines inside each block: pieces of one text line that block
// building left apart (side by side, or a low piece under or over a line)
// become one line, and picture components of about a line's height inside
// a block become characters of the line beside them.
//
// `barrier1` .. `barrier3` are lists of vertical lines sorted left to right
// (any of them null): the driver passes the vertical ruled lines, the
// vertical frame edges and the virtual vertical separators. Sizes: w =
// charWidth, h = charHeight, u = 1 mm. Each returns 1, or -111 when memory
// runs out.

#include "engine/layout/measures/layout_state.h"

// Blocks of state.outlines sorted by top; for every block with lines,
// joinLinesInBlock and then absorbPictureIntoLines.
[[nodiscard]] int joinLinesInBlocks(LayoutState& state, const Outline* barrier1, const Outline* barrier2,
                                    const Outline* barrier3);

// Joins the lines of one block that belong together: lines overlapping
// horizontally whose union stays within two character sizes (1.5 outside
// automatic areas), low pieces under or over a line, and lines side by side
// overlapping vertically by half their heights with no barrier and no other
// full line in the gap between them. Lines of one character each that
// overlap vertically are never joined. 1 or -111.
[[nodiscard]] int joinLinesInBlock(LayoutState& state, Outline& block, const Outline* barrier1, const Outline* barrier2,
                     const Outline* barrier3);

// Picture components (state.pictures) lying inside the block and at most
// 15 mm tall join the first line of about their height beside them with no
// barrier and no other full line between: the line's box grows, and the
// picture's components (from state.closedImage when it has pixels, else the
// picture's box) become characters of the line; the picture leaves the
// list. 1 or -111.
[[nodiscard]] int absorbPictureIntoLines(LayoutState& state, Outline& block, const Outline* barrier1,
                                         const Outline* barrier2, const Outline* barrier3);
