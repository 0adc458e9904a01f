#pragma once
// The vertical text columns of a 1-bit page, measured from the page's ink
// rather than from its characters: the ink per pixel column of horizontal
// bands of the page, its runs (one per text column crossing the band), their
// width and the pitch of their centres. A column of vertical text is as
// wide as its characters however they are broken, so the measure holds
// where the characters' own size does not (thin print through a fax, whose
// characters fall into upright pieces).
//
// Pictures are the engine's 1-bit pictures (engine/imageprep/bit_image.h):
// rows of bytesPerRow bytes, top row first, bit 7 the leftmost pixel, a set
// bit black.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// One run of inked pixel columns of a band: [x1, x2], both inclusive.
struct InkColumnRun {
  std::int32_t x1 = 0;
  std::int32_t x2 = 0;
};

// The runs of `ink` (ink per pixel column of one band) at least `threshold`
// deep, with gaps of at most `bridge` shallower pixel columns closed.
std::vector<InkColumnRun> inkColumnRuns(std::span<const std::int32_t> ink, std::int32_t threshold,
                                        std::int32_t bridge);

// What the columns of a page measure.
struct TextColumnMeasure {
  std::int32_t width = 0;  // median width of the columns, in pixels; 0 when the page shows no clear columns
  std::int32_t pitch = 0;  // median distance between the centres of neighbouring columns of a band
  std::int32_t runs = 0;   // runs the measure saw, all bands together
};

// Bands into which the page is cut: a band spans a few characters down a
// column, so the columns of two tiers, or of a column that ends, rarely
// share one.
inline constexpr int kTextColumnBands = 12;

// Measures the columns of vertical text of a 1-bit picture. The page is cut
// into kTextColumnBands bands across; the ink of each band is counted per
// pixel column, pixel columns with ink of at least a fiftieth of the band's
// height (two pixels at least: specks of paper noise stay below) are inked,
// and their runs, gaps of up to three pixel columns closed, are the band's
// text columns.
//
// The page shows clear columns when the runs are many (on average at least
// three to a band with ink, twelve in all), most of them (60 %) within a
// third of their median width, and the median width a small part (at most a
// sixth) of the page's width, and the median pitch leaves a gap of at least
// two fifths of that width between columns: lines of horizontal text make
// one wide run per band, or, printed on a grid, runs as wide as their
// characters a few pixels apart; a picture or a table few runs of any
// width. Then the result holds the median width and pitch; otherwise width
// and pitch are 0. A picture that is not 1-bit measures nothing.
TextColumnMeasure measureTextColumns(const CPICT_INFO* picture);

// measureTextColumns over the part of the picture inside `rect` (inclusive
// pixel bounds, clipped to the picture): its bands cut that part's height,
// and its columns are a small part of that part's width.
TextColumnMeasure measureTextColumnsIn(const CPICT_INFO* picture, const quvel::Rect& rect);
