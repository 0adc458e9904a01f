#pragma once
// Statistics and classes of the lines of a horizontal-writing region after
// line grouping, and the removal of lines that are dot areas or dark bands
// beside pictures.
//
// The lines are the elements of state.outlines, in top-edge order. Sizes:
// h = charHeight, H = lineHeight, S = lineGap (the line spacing); character
// pitch = charWidth + hGap, line pitch = charHeight + vGap (a pitch of 0
// counts as 1 where a step divides by it). Results: 1, or -111 when memory
// runs out; the two measurements give 0 when they set nothing.

#include "engine/layout/measures/layout_state.h"

// Line classes written into a line's kind word by classifyLines.
enum : std::int16_t {
  kLineClassTall = 0,    // taller than the normal limit
  kLineClassNormal = 1,
  kLineClassSmall = 2,   // a small line standing directly above a wider one
};

// Sets state.lineHeight from the lines of about the character height and
// more than ten character heights wide (any width in automatic areas);
// their kind word becomes 0, other lines' -1. One line: its height.
// 1 when set, 0 when no line qualifies.
[[nodiscard]] int measureLineHeight(LayoutState& state);

// Sets state.lineGap from the gaps (top - bottom + 1) between each selected
// line and the nearest selected line below it that overlaps it
// horizontally: their robust average, at least 2H/3. At least two lines are
// needed. 1 when set, 0 when not, -111.
[[nodiscard]] int measureLineSpacing(LayoutState& state);

// Sets every line's class: 1 normal, 0 taller than the normal limit, 2 a
// small line standing within S above a wider line (not in European text).
// Automatic areas: every line 1. Returns 1.
int classifyLines(LayoutState& state);

// Removes the lines crowded with small components (state.tinyOutlines),
// together with the small components on them. Returns 1.
int deleteDotAreaLines(LayoutState& state);

// Removes the small lines lying within a picture component
// (state.pictures), and the larger ones there whose bands above and below
// are more than 35 % black. 1 or -111.
[[nodiscard]] int deleteLinesNearPictures(LayoutState& state);
