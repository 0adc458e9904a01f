#pragma once
// Joins of the lines inside each block: pieces of one text line that block
// building left apart (one after the other along the line, or a thin piece
// beside a line) become one line, and picture components of about a line's
// thickness inside a block become characters of the line beside them.
//
// The line join is one algorithm for both writing directions, read through
// the axis of the lines (line_axis.h); the picture step here is that of
// horizontal writing (vertical_blocks.h has the vertical one).
//
// `barrier1` .. `barrier3` are lists of lines that cut across the text
// lines, in their walk order (any of them null): for horizontal writing the
// driver passes the vertical ruled lines, the vertical frame edges and the
// virtual vertical separators, sorted left to right. Sizes: w = charWidth,
// h = charHeight, u = 1 mm. Each returns 1, or -111 when memory runs out.

#include "engine/core/line_axis.h"
#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// Blocks of state.outlines sorted by top; for every block with lines,
// joinLinesInBlock and then absorbPictureIntoLines.
[[nodiscard]] int joinLinesInBlocks(LayoutState& state, const Outline* barrier1, const Outline* barrier2,
                                    const Outline* barrier3);

// joinLinesOfBlock for a block of horizontal writing.
[[nodiscard]] int joinLinesInBlock(LayoutState& state, Outline& block, const Outline* barrier1,
                                   const Outline* barrier2, const Outline* barrier3);

// Picture components (state.pictures) lying inside the block and at most
// 15 mm tall join the first line of about their height beside them with no
// barrier and no other full line between: the line's box grows, and the
// picture's components (from state.closedImage when it has pixels, else the
// picture's box) become characters of the line; the picture leaves the
// list. 1 or -111.
[[nodiscard]] int absorbPictureIntoLines(LayoutState& state, Outline& block, const Outline* barrier1,
                                         const Outline* barrier2, const Outline* barrier3);

// Up to three lists of lines that cut across the text lines of `axis`
// (vertical lines of horizontal writing, horizontal lines of vertical
// writing), each sorted in its walk order; any may be null.
struct LineBarriers {
  LineAxis axis;
  const Outline* lists[3];

  // Whether a line of the lists crosses `r`.
  bool cross(const quvel::Rect& r) const;
};

// The box between two lines that stand one after the other along `axis`,
// over the stretch across that both cover.
quvel::Rect gapAlongLines(const LineAxis& axis, const Outline& a, const Outline& b);

// Whether a line of `lines` other than a and b (either null), at least 70 %
// of the character size across thick and one character size along long,
// meets `box`.
bool fullLineMeets(const LayoutState& state, const LineAxis& axis, const Outline* lines, const quvel::Rect& box,
                   const Outline* a, const Outline* b);

// Joins the lines of one block of either writing direction that belong
// together: lines overlapping along whose union stays within two character
// sizes both ways (1.5 outside automatic areas), thin pieces beside a line,
// and lines one after the other along that overlap across by half their
// thickness with no barrier and no other full line in the gap between them.
// Lines of one character each that overlap across are never joined. The
// lines end sorted across by their leading edge, the characters of each
// along. 1 or -111.
[[nodiscard]] int joinLinesOfBlock(const LayoutState& state, Outline& block, const LineBarriers& barriers);
