#pragma once
// Reverse-video correction: text printed white on a solid dark block shows
// in the binary page as white holes in one large black area. The page is
// measured on a grid of cells about 1 mm wide; large, solid, dark
// rectangular areas are inverted inside (white text on black becomes black
// text on white) and a thin band along their edges is cleared to white, so
// that no black frame stays around the inverted text. A dark area into which
// the light of the page around it reaches deep (a dark photograph with
// bright parts) is no such block and stays, nor is one whose light lies
// mostly in specks under 0.6 mm (the dark tones of a screened photograph).

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes.
enum : int {
  kReverseVideoDone = 0,  // done, nothing to do, or a page too small to hold a block
  kReverseVideoNoMemory = dorvane::imageprep::kNoMemory,
};

// A 4-connected group of marked grid cells. Groups are kept in a singly
// linked list, newest first; a group absorbed by another points to it.
struct GridRegion {
  std::int32_t firstColumn, lastColumn;  // cell columns, 0-based
  std::int32_t firstRow, lastRow;        // cell rows, 0-based
  std::int32_t count;                    // marked cells (0 once absorbed)
  std::int32_t label;                    // creation order; the lower label absorbs the higher
  std::int32_t deleted;                  // set when the group is dropped as too small
  GridRegion* next;                      // list link
  GridRegion* mergedInto;                // the absorbing group, null for a root
};

// Corrects the reverse-video blocks of a 1-bit picture in place. The cell
// side is 8 pixels at 200 dpi (the resolution, else the working resolution,
// else 200). A page needs at least 50 cells one way and 6 the other.
// kReverseVideoDone; kReverseVideoNoMemory with the picture untouched.
int correctReverseVideo(CPICT_INFO* image);

// Adds the marked cell at padded column `column` and row `row` (the grid has
// a one-cell border; 0-based cell coordinates are column - 1 and row - 1) to
// the labelling: it joins the group of its left or upper neighbour, starts a
// new group at the head of *list, or joins two groups, the one with the
// lower label absorbing the other. regionGrid holds a group pointer per
// padded cell, `stride` cells a row. 0, or -1 when a new group cannot be
// allocated.
int mergeGridCell(std::int32_t column, std::int32_t row, GridRegion** regionGrid, std::int32_t stride,
                  GridRegion** list, std::int32_t* labelCounter);
