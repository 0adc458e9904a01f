#pragma once
// Statistics and classes of the vertical lines of a region after line
// building, and the removal of lines that are dotted leaders or picture
// fragments.
//
// The lines are the elements of state.outlines, right to left. Sizes:
// w = charWidth, W = columnWidth, S = columnGap (the line spacing);
// pitch X = charWidth + hGap, pitch Y = charHeight + vGap (a pitch of 0
// counts as 1 where a step divides by it). Results: 1, or -111 when memory
// runs out; the two measurements give 0 when they set nothing (the driver
// then uses charWidth and hGap).

#include "engine/layout/measures/layout_state.h"

// Vertical line classes written into a line's kind word.
enum : std::int16_t {
  kVLineClassUnset = -1,  // narrow line with no longer neighbour, before the final pass
  kVLineClassWide = 0,
  kVLineClassNormal = 1,
  kVLineClassNarrow = 2,  // narrow line standing beside a longer line (ruby-like)
};

// Sets state.columnWidth from the lines of about the character width and
// more than ten character widths tall (any height in automatic areas).
// One line: its width. 1 when set, 0 when nothing was measured.
[[nodiscard]] int measureVLineWidth(LayoutState& state);

// Sets state.columnGap from the gaps between each selected line and the
// nearest selected line to its left that overlaps it vertically: their
// robust average, at least 2W/3. At most 9 996 gaps are used. 1 when set,
// 0 when not (fewer than two lines, no gap), -111.
[[nodiscard]] int measureVLineSpacing(LayoutState& state);

// Sets every line's class (kVLineClass*). Automatic areas: every line 1.
// Returns 1.
int classifyVLines(LayoutState& state);

// Removes the lines crowded with small components (state.tinyOutlines)
// together with those components. Returns 1.
int deleteDottedVLines(LayoutState& state);

// Removes the lines that lie inside a picture candidate (grown by W/2) and
// are small, or have dark bands beside them. 1 or -111.
[[nodiscard]] int deleteVLinesBesidePictures(LayoutState& state);

// Dense picture candidates (at least 15 % black, at least 3w wide, not
// text) whose sides no text line crosses, or of mark 552, give their four
// edges to hFrameLines (kind 1) and vFrameLines (kind 2). 1 or -111.
[[nodiscard]] int frameToVirtualLines(LayoutState& state);
