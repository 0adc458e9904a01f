#pragma once
// A character box of a 1-bit page read as bit rows and black runs:
//   - PageBits: a borrowed 1-bit page image.
//   - BoxRuns, boxRunsOf: the box's rows as 64-bit words, its black runs
//     and their 8-connected components with their bounding boxes.
//   - componentHollowPixels: the largest pocket of white a component
//     closes in, as a ring.
//   - strokeWidthAtMost: whether the box's median stroke width is at most
//     a given width.
//   - inkShareOf: the share of a box's pixels that are black, counted
//     from the page's rows.
//
// The box is read once from the page's rows by words; the runs carry the
// components, so no pixel grid of the box is made. A box of 40 pixels
// square holds a few hundred runs against 1,600 pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/recg_param.h"

namespace quvel::langmodel {

// Rows of `stride` bytes, top row first, the leftmost pixel in the high
// bit, a set bit black.
struct PageBits {
  const std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  std::size_t stride = 0;
};

// A black run of one row of the box: pixels from..to (inclusive, box
// coordinates).
struct BoxRun {
  int y = 0, from = 0, to = 0;
};

// A component's bounding box (inclusive, box coordinates).
struct BoxComponent {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct BoxRuns {
  int w = 0, h = 0;
  int words = 0;                     // 64-bit words per row
  std::vector<std::uint64_t> rows;   // h rows of `words` words; pixel 0 in the high bit of the first
  std::vector<BoxRun> runs;          // row by row, left to right
  std::vector<int> rowStart;         // h + 1 entries: row y's runs are runs[rowStart[y] .. rowStart[y + 1])
  std::vector<int> componentOfRun;   // index into `components` for each run
  std::vector<BoxComponent> components;
};

// Reads the box `rect` (inclusive bounds, which must lie on the page) of
// `page`: its rows, runs and 8-connected components.
BoxRuns boxRunsOf(const PageBits& page, const CellRect& rect);

// The pixels of the largest pocket of white component `k` of `box`
// encloses: pixels of its bounding box that are not its own, that the
// outside cannot reach (4-connected) around its pixels, joined to one
// another (4-connected). Other components' pixels do not stop the outside.
int componentHollowPixels(const BoxRuns& box, int k);

// Whether the box's stroke width, the median over its black pixels of the
// shorter of the black runs through the pixel across and down, is at most
// `width` pixels. A box without black pixels has width 0.
bool strokeWidthAtMost(const BoxRuns& box, int width);

// The share (0..1) of the pixels of the box `rect` (inclusive bounds, which
// must lie on the page) of `page` that are black.
float inkShareOf(const PageBits& page, const CellRect& rect);

}  // namespace quvel::langmodel
