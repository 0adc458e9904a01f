#pragma once
// The search for a page's text block inside the bands that scanning leaves
// along its edges: side borders from column projections, top and bottom
// borders from row projections, the variants for a skewed page, and the
// refinement of the side borders by the parity of strips beside them.
//
// W is a picture's width field and H its height. A border that is not found
// is -1 for left and top, W for right and H for bottom. Projections count
// black pixels; `white` of a line is its length less that count.

#include <cstdint>
#include <functional>

#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kBorderOk = 1,
  kBorderNoMemory = dorvane::imageprep::kNoMemory,
};

struct PageBorders {
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;
};

// The thresholds of the search: fractions of the page, truncated.
struct BorderThresholds {
  std::int32_t hA, hB, hC;  // 0.72 H, 0.02 H, H / 48: column counts
  std::int32_t wA, wB, wC;  // 0.8 W, 0.05 W, 0.0125 W: row counts
};
BorderThresholds borderThresholds(std::int32_t width, std::int32_t height);

// --- On projections ------------------------------------------------------------
// `counts` holds the column counts (W entries) or row counts (H entries).

// Left and right borders from the column counts of a page of H rows: a dark
// band at the edge (more than `a` black) ending in light columns (below `b`)
// more than 20 columns from where it starts; the border lies a quarter of the
// way from the band's edge to the next column of middling ink (q..a).
std::int32_t findLeftBorder(const std::int32_t* counts, std::int32_t width, std::int32_t height, std::int32_t a,
                            std::int32_t b, std::int32_t q);
std::int32_t findRightBorder(const std::int32_t* counts, std::int32_t width, std::int32_t height, std::int32_t a,
                             std::int32_t b, std::int32_t q);

// Top and bottom borders from the row counts of a page of H rows whose rows
// hold `lineLength` pixels (white = lineLength - count).
std::int32_t findTopBorder(const std::int32_t* counts, std::int32_t lineLength, std::int32_t width,
                           std::int32_t height, std::int32_t a, std::int32_t b);
std::int32_t findBottomBorder(const std::int32_t* counts, std::int32_t lineLength, std::int32_t height,
                              std::int32_t a, std::int32_t b);
// The top of a dusty band at the page's foot that a turned page leaves
// tilted, so that no row of it is dark: the last block of inked rows
// (blank runs of up to 3 rows inside it), when it starts in the
// last eighth, is at least twice `charHeight` high and holds in its lower
// half at least twice the ink of its upper half, as the band's solid part
// below its fading specks does (a text line or a table is about even). The
// border is then midway in the blank rows above the block; H when there is
// no such band.
std::int32_t findBottomDustBand(const std::int32_t* counts, std::int32_t height, std::int32_t charHeight);
// The same bands at the left and right edges, on the column counts (`width`
// entries) with the characters' width: `left` and `right` narrowed to them
// (the left border is the last column of its band, the right one the first);
// false when memory ran out.
bool narrowToSideDustBands(const std::int32_t* columns, std::int32_t width, std::int32_t charWidth,
                           std::int32_t& left, std::int32_t& right);
// The bottom where the ink of the text ends (the second step of
// findBottomBorder alone); the upward search for the last blank row stays
// below row `bound`.
std::int32_t findBottomByInkEnd(const std::int32_t* counts, std::int32_t lineLength, std::int32_t height,
                                std::int32_t a, std::int32_t b, std::int32_t bound);

// --- On pictures ---------------------------------------------------------------
// Each answers kBorderOk or kBorderNoMemory (a projection could not be had).

// Left and right of `borders` from the column projection of the smeared page.
int findSideBorders(const CPICT_INFO& smeared, const BorderThresholds& t, PageBorders& borders);
// narrowToSideDustBands on the column counts of `page`; kBorderOk or
// kBorderNoMemory.
int findSideDustBands(const CPICT_INFO& page, std::int32_t charWidth, PageBorders& borders);
// Top and bottom from the row projection of `smeared` between columns
// borders.left and borders.right - 1. `wholeRows`, when given, is the row
// projection of `smeared` over all its columns (height entries): the
// projection between the borders is that less the columns outside them.
int findTopBottomBorders(const CPICT_INFO& smeared, const BorderThresholds& t, PageBorders& borders,
                         const std::int32_t* wholeRows = nullptr);

// The skewed page: left and right where the deskewed page `deskewed` holds a
// dark column (more than t.hA) and, from there towards the middle, the
// smeared page a light one (at most t.hB); 0 and W when none.
int findSideBordersSkewed(const CPICT_INFO& smeared, const BorderThresholds& t, const CPICT_INFO& deskewed,
                          PageBorders& borders);
// findTopBottomBorders with white counted against H and the bottom found by
// findBottomByInkEnd bounded by W / 3.
int findTopBottomBordersSkewed(const CPICT_INFO& smeared, const BorderThresholds& t, PageBorders& borders);

// Moves the side borders to the first empty column of the smeared page
// beside the edge ink when the strip inside it is calmer than the strip
// outside (leftStripTest, rightStripTest on the page copy `page()`). The
// copy is asked for only when a strip is tested (most pages test none);
// null means it could not be made.
int refineSideBorders(const CPICT_INFO& smeared, const std::function<const CPICT_INFO*()>& page,
                      PageBorders& borders);

// Pixels of columns x1..x2, rows 1..H - 2, whose four direct neighbours hold
// an odd number of black pixels.
std::int64_t stripParityCount(const CPICT_INFO& page, std::int32_t x1, std::int32_t x2);
// Whether the strip inside column a (a + 2 .. 2a - 1) is calmer by more than
// 0.002 than the strip outside it (1 .. a - 2), the calm of a strip being
// 1 - 2 x parity count / its pixels. False when a strip does not fit.
bool leftStripTest(const CPICT_INFO& page, std::int32_t a);
// The right twin: outside a + 1 .. W - 2, inside 2a - W .. a - 3.
bool rightStripTest(const CPICT_INFO& page, std::int32_t a);
