#pragma once
// Band measures of a rectangle of a region: the empty row and column bands
// between its components, the long ruled lines crossing it, and the four
// row and four column counts that the table test weighs.
//
// Rectangles and boxes are inclusive page pixels; u = dpi x 4 / 100 pixels
// per millimetre of the state's image.

#include <array>
#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "platform/base/rect.h"

// Appends to *bands one Outline (x1, first row, x2, last row) for every
// maximal run of rows of `rect` that the components of `components` leave
// (nearly) empty: each component overlapping the rectangle strictly adds
// its width to the rows it spans, 7 % of the rectangle's width is taken off
// every row, and rows left at 0 are empty. Nothing happens for a null or
// empty component list. 1, or kNoMemory when memory runs out (the bands made so
// far stay in *bands).
int findEmptyRowBands(const quvel::Rect& rect, Outline** bands, const Outline* components);
// The same over columns (heights added, 7 % of the height taken off); the
// bands span the rectangle's full height.
int findEmptyColumnBands(const quvel::Rect& rect, Outline** bands, const Outline* components);

// Number of rows of horizontal line components (state.hLines) inside the
// rectangle vertically whose pieces within 2 mm of each other cover more
// than 80 % of its width. Rewrites the marks of hLines (1 on every piece
// counted into a row, 0 elsewhere).
std::int32_t countLongHLineRows(const quvel::Rect& rect, LayoutState& state);
// The vertical twin over state.vLines (80 % of the height).
std::int32_t countLongVLineColumns(const quvel::Rect& rect, LayoutState& state);

// The row counts of a rectangle:
//   [0] countLongHLineRows
//   [1] empty row bands at least 120 % of charHeight high
//   [2] those of [1] crossed by hLines pieces covering more than 80 % of the width
//   [3] empty row bands at least 10 % of charHeight high, plus 1
// 1, or kNoMemory when memory runs out.
int measureRowBands(const quvel::Rect& rect, std::array<std::int32_t, 4>& results, LayoutState& state);
// The column counts: countLongVLineColumns; empty column bands at least
// 130 % of charWidth wide; those of them crossed by vLines pieces covering
// more than 80 % of the height; bands at least 35 % of charWidth wide, plus 1.
int measureColumnBands(const quvel::Rect& rect, std::array<std::int32_t, 4>& results, LayoutState& state);
