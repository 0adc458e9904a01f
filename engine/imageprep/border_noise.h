#pragma once
// Border noise removal: the black and grey bands that scanning leaves along
// a page's edges (the lid, the book's edge, punch holes, the binding's
// shadow) are found from row and column projections of the smeared page,
// and everything outside the text block is made white.

#include <cstdint>

#include "engine/imageprep/border_search.h"
#include "engine/imageprep/imageprep_results.h"
#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"

enum : int {
  kBorderNoiseOk = 1,
  kBorderNoiseNoMemory = dorvane::imageprep::kNoMemory,
  kBorderNoiseWrongKind = -132,  // not a 1-bit picture
};

// Finds the page's text block: *left, *right (columns) and *top, *bottom
// (rows) bound it; a border not found is -1 for left and top, W for right and
// H for bottom. With `erase` 1 the columns 0..left and right..W - 1 and, in
// between, the rows 0..top and bottom..H - 1 become white in `image`. Then
// the ruled lines of `ruledLines` (the page's, or null) lying wholly outside
// the block are deactivated.
// kBorderNoiseOk; kBorderNoiseWrongKind; kBorderNoiseNoMemory or another
// failing result of a step, with the picture unchanged.
int removeBorderNoise(CPICT_INFO* image, std::int16_t erase, int* left, int* right, int* top, int* bottom,
                      KeisenLists* ruledLines);

// Every ruled line of both lists whose box does not meet the rectangle
// (x1, y1)-(x2, y2) (touching counts as meeting) gets flag (its active
// word) 0. Returns 1; nothing for null lists.
int deactivateRulesOutsideRect(KeisenLists* rules, std::int32_t x1, std::int32_t x2, std::int32_t y1,
                               std::int32_t y2);

// What the smear of a page needs, measured on its components of 18..105
// pixels each way (the page is left as it is).
struct SmearEstimate {
  std::int16_t runLength;   // g: white runs up to this long join the text
  std::int16_t charHeight;  // the typical character height
  std::int16_t direction;   // 0 horizontal lines, 1 vertical, 4 undecided
};
// kBorderNoiseOk, kBorderNoiseNoMemory, kBorderNoiseWrongKind.
int estimateSmearLength(const CPICT_INFO* page, SmearEstimate& estimate);

// Clears a dark band across the top or the bottom of the row-smeared page
// (rows of more than 0.65 W black followed by rows of less than 0.1 W, at
// least 10 rows apart, within the outer fifth). `rowCounts`, when given,
// holds the black pixels of each row of `smeared` (height entries), counted
// already. kBorderNoiseOk or kBorderNoiseNoMemory.
int removeEdgeBands(CPICT_INFO* smeared, const std::int32_t* rowCounts = nullptr);

// Clears columns 0..left and right..W - 1 and rows 0..top and bottom..H - 1
// (a border of -1 still clears column or row 0; right = W and bottom = H
// clear nothing).
void eraseOutsideBorders(const PageBorders& borders, CPICT_INFO* image);
