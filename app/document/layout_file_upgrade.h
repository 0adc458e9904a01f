#pragma once
// Page layout files of older OCR document files turned into the current
// form (page_layout_file.h): their 44-byte cell records widened to 54 bytes
// with a grid laid from each table's corner, and area records made from
// the page's text and picture areas, as those files have none.
//
// Older form: u16 cell count, then that many 44-byte cell records (the
// first 44 bytes of TableCellRecord), nothing else. The upgraded file ends
// after its areas (no line count), or after its cells when the page gave
// no area: readers then find no lines (and no areas).

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "app/document/page_layout_file.h"
#include "app/document/text_page_file.h"
#include "records/text_cells.h"
#include "platform/base/rect.h"

namespace quvel::app {

inline constexpr std::size_t kOldTableCellRecordSize = 44;
// The mean character size of an area without characters.
inline constexpr std::int16_t kDefaultAreaCharSize = 20;

// The cells of an older file, widened: grid x from the table's left,
// adding a cell's width while the next cell of the table has a larger
// column; grid y from the table's top, adding a row's last height when the
// row grows; grid size = width and height; background 0x00FFFFFF; not
// vertical. False, `cells` untouched, when the bytes are not of the older
// form (their size is not that of their cell count).
bool readOlderPageLayoutCells(std::span<const std::uint8_t> bytes, std::vector<TableCellRecord>& cells);

// The area records of a page's text and picture areas, serials from 1:
// - one text area per field-end marker, or one table area at the last cell
//   of a table (a table cell whose next field-end marker is a table cell of
//   a later row, or of the same row and a later column, belongs to that
//   cell's area);
//   direction: bit 7 of the marker's direction code (0 or 128); rectangle:
//   the union of the area's character and run rectangles; mean character
//   size: the sum of widths + 1 (heights + 1 when vertical) over its
//   characters divided by their number, kDefaultAreaCharSize when none;
//   language 1 when its last character is Western (negative rectangle
//   index), else 0;
// - then one picture area per picture-area record whose right edge is not
//   negative (automatic areas are left out).
// `rects` is the page's rectangle list (index 0 the placeholder); indexes
// outside it add nothing. Every run marker of an area gets the area's
// serial as its field number; cells after the last field-end marker belong
// to no area and are left as they are.
std::vector<LayoutAreaRecord> MakeAreaRecordsFromCells(std::span<TextCell> cells, std::span<const Rect> rects,
                                                       std::span<const PictureAreaRecord> pictureAreas);

// Upgrades the older page layout file at `path` in place, once the page's
// text is loaded: the cells widened (readOlderPageLayoutCells), followed,
// when MakeAreaRecordsFromCells made any, by the area count and areas. Once the file is written, the run markers of `cells`
// are renumbered as that function does. The file is replaced whole: a
// failed write leaves it and `cells` as they were.
// Results: kLayoutOk; kLayoutNoFileName for an empty path; kLayoutCannotOpen
// when the file cannot be read or replaced; kLayoutReadError when it is not
// of the older form (its size is not that of its cell count);
// kLayoutWriteError.
int UpgradeLayoutFile(const std::string& path, std::span<TextCell> cells, std::span<const Rect> rects,
                      std::span<const PictureAreaRecord> pictureAreas);

}  // namespace quvel::app
