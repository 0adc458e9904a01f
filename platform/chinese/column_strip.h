#pragma once
// A column of vertical writing laid out as a horizontal line: its
// character boxes, upright as printed, cut out of the page and set side by
// side, top first, so that the horizontal language data reads them. The
// strip keeps where each box came from, for the way back to the page.

#include <vector>

#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/ferrisk/box_image.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::chinese {

struct ColumnStrip {
  ferrisk::BoxPicture picture;  // the strip, in Tesseract's 1-bit polarity
  std::vector<Rect> boxes;      // page boxes, in strip order
  std::vector<int> starts;      // x of each box's first column in the strip
};

// The character cells of a column (inclusive page rectangle), top first:
// runs of rows with ink, joined while the cell stays about as tall as the
// column is wide; each cell narrowed to its ink.
std::vector<Rect> columnCells(const CPICT_INFO& page, const Rect& column);

// The strip of `cells`. Empty (width 0) without cells.
ColumnStrip columnStrip(const CPICT_INFO& page, const std::vector<Rect>& cells);

// The page box under strip x; the nearest box when x falls in a gap.
Rect stripBoxAt(const ColumnStrip& strip, int x);

}  // namespace quvel::chinese
