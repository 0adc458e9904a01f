#pragma once
// The result layout file (result_layout_file.h) of a page read from an OCR
// document file of version 1 or 2, which carries none: built from the
// page's text, its picture areas and its upgraded page layout file.
//
// - Text fields: only when the page has rectangles. Cells with a lead byte,
//   and cells with lead byte 0 other than codes 1, 2, 9, 10 and 26, are text
//   of the current field; one whose rectangle index r is not 0 counts, and
//   widens the field's box with rectangle |r| when |r| is below the
//   rectangle count. A field-end marker (code 2) whose byte 3 is 0 or below
//   (signed: not a table cell) ends a field with at least one counted cell:
//   kind 100, direction bit 7 of the marker's byte 5 (1 vertical). Then a
//   new field starts.
// - Picture fields: kind 101, one per picture area whose right edge is 0 or
//   more.
// - Order: with more vertical text fields than half the text fields, tops
//   more than 9 pixels apart by top, else by right edge descending;
//   otherwise tops more than 9 apart by top, else by left edge. This
//   pairwise rule is no strict weak order (near tops do not chain), so the
//   fields are put in order by a stable insertion sort applying it as it
//   stands, never by std::sort.
// - Tables, from the page layout file's cells (none when it cannot be
//   read): each run of cells with one table number (the number before the
//   first cell counts as 0, so cells of table 0 at the start make no table)
//   gives a table field (kind 102, the table's rectangle) and, per cell, a
//   cell field (kind 103, the same rectangle; row, column, grid x and y,
//   width and height at 20 to 40; border kinds 0/1/2/other as 4/1/9/4 at
//   50 to 56; 1 at 60 to 66). A table is vertical when one of its cells is
//   more than twice as high as wide. It goes, with its cells, before the
//   first field after it in reading order (horizontal: tops more than 9
//   apart by top, else by left edge; vertical: tops 10 or more apart by
//   top, else the field's right edge left of the table's), else at the end.
// - Groups from 1: a table and its cells share one, every text and picture
//   field has its own.

#include <span>
#include <string>

#include "app/document/text_page_file.h"
#include "platform/base/rect.h"
#include "records/text_cells.h"

namespace quvel::app {

// Writes the result layout file at `flaPath` for the page of `cells`
// (its cell count, end cell included), `rects` (element 0 the placeholder)
// and `pictureAreas`, with the tables of the page layout file at `fltPath`.
// 1 when written; 0 when no field results, the path is empty or the file
// cannot be written.
int BuildResultLayoutFile(std::span<const TextCell> cells, std::span<const Rect> rects,
                          std::span<const PictureAreaRecord> pictureAreas, const std::string& fltPath,
                          const std::string& flaPath);

}  // namespace quvel::app
