#pragma once
// Searches and counts over a page's cells: field-end and run markers, the
// cells of one field, font classes of fields, line counts and line starts of
// the text view's blocks, the mean character height of a line, the largest
// field or link number, and the arrows of vertical fields.
//
// Functions on a moveable block take its handle and read only the whole
// cells the block holds; a null handle gives -1.

#include <cstdint>
#include <span>

#include "app/core/text_page_header.h"
#include "records/text_cells.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

// The index of the first field-end marker (run marker) at or after `start`
// among the page's cells; -1 when there is none, or when `start` is negative
// or not below the cell count.
int FindFieldEndCell(const TextPageHeader& page, int start);
int FindRunMarkerCell(const TextPageHeader& page, int start);
// The number of run markers of the page.
int CountRunMarkerCells(const TextPageHeader& page);

// The largest link number (offset 6, unsigned) over the characters of the
// ruby and emphasis-mark lines of the page (the lines closed by a run marker
// whose value at offset 10 is 0x00FF0002 or 0x00FF0004); -1 when none.
int GetMaxRubyGroup(const TextPageHeader& page);

// Finds the cells of field `field`: `last` is the index of its last
// field-end marker (a table has one per cell; the marker of a field that is
// not a table ends the search at once), `first` the index after the last
// field-end marker of another field before it (0 when there is none; never
// cells.size()). When the field is absent, `last` is -1 and `first` holds
// the index after the last field-end marker met, or -1 when there was none:
// test `last`. Returns the index where the search stopped.
int FindFieldCellRange(int field, std::span<const TextCell> cells, int& first, int& last);

// The font class (offset 8) of field `field`'s end marker: the only one of
// a field that is not a table, the one of `row` and `column` in a table;
// -1 when absent or for a null block.
int FindFieldFontType(GHandle cells, int count, int field, int row, int column);

// 1 + the line feeds among cells 0 .. last; 1 when last is negative.
int CountCellLines(GHandle cells, int last);
// The cells from `start` up to the first line feed (or `last`), markers not
// counted.
int CountLineChars(GHandle cells, int last, int start);
// lineStarts[0] = 0 and, for each line feed at index i in 0 .. last, i + 1;
// the number of entries written (at most lineStarts.size()).
int GetLineStarts(GHandle cells, int last, std::span<std::uint16_t> lineStarts);
// The mean height (bottom - top) of the rectangles of the characters from
// `start` up to the first line feed (or `last`), truncated; markers,
// characters without a rectangle and indexes outside the rectangle block are
// left out; 0 when none.
int AverageLineCharHeight(GHandle cells, int last, int start, GHandle rects);

// The largest value at offset 6 (unsigned); -1 for no cells.
int MaxCellWord6(std::span<const TextCell> cells);

// Copies the cells to `target` (which may be `cells` itself; at most
// target.size() cells) and, inside each field whose end marker is vertical,
// turns the arrows a quarter turn: up to right, down to left, left to up,
// right to down. A field's cells are those after the previous field-end
// marker.
void SwapVerticalArrows(std::span<const TextCell> cells, std::span<TextCell> target);
// The opposite quarter turn in place, as recognised vertical text is taken
// over: right to up, left to down, up to left, down to right.
void TurnVerticalArrowsBack(std::span<TextCell> cells);

}  // namespace quvel::app
