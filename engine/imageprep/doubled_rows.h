#pragma once
// Pages received at half the vertical resolution and stretched back (a
// standard-mode fax is 204 x 98 dpi): the measure that finds them, the share
// of inked rows that come in identical pairs, the stroke width that tells
// heavy print from thin, the share of one-pixel cracks that tells strokes
// broken by wear from whole ones, and the one-pixel sideways widening of
// thin or broken strokes before layout.
//
// Pictures are the engine's 1-bit pictures (engine/imageprep/bit_image.h):
// rows of bytesPerRow bytes, top row first, bit 7 the leftmost pixel, a set
// bit black.

#include <cstddef>

#include "platform/imageio/cpict_info.h"

// Fewest inked rows (in runs of one or two) over which the share below says
// anything of how a picture was sampled: a small picture of a few shapes can
// pair all of its rows by chance.
inline constexpr std::size_t kDoubledRowMinRows = 64;

// Share (0..1) of the inked rows of a 1-bit picture that belong to a run of
// exactly two identical rows. Longer runs (ruled lines, the sides of table
// cells, flat areas) are left out of both counts, so only pairs count. 0 for
// a picture with fewer such inked rows than kDoubledRowMinRows, or that is
// not a 1-bit picture.
double doubledRowShare(const CPICT_INFO* picture);

// Share of doubled rows above which a page is taken as stretched from half
// vertical resolution. Such pages measure about 0.88; printed and scanned
// pages, tables and photographs included, stay below 0.5.
inline constexpr double kDoubledRowPageShare = 0.6;

// Widens every black run of a 1-bit picture by one pixel to the right, in
// place (the last pixel of a row spills into the padding bits, never into
// the next row). Returns false, changing nothing, for a picture that is not
// 1-bit.
bool widenBitImageSideways(CPICT_INFO* picture);

// How far widenBitImageSideways widens a stroke that it meets across.
inline constexpr int kSidewaysWideningPixels = 1;

// The median length, in pixels, of the horizontal black runs of a 1-bit
// picture (its columns up to `width`): the width of its vertical strokes
// for print, whose runs mostly cross one stroke. 0 for a picture without
// ink or that is not 1-bit.
int medianInkRunLength(const CPICT_INFO* picture);

// Median run length from which a page's strokes are heavy: print of regular
// weights at 200 dpi measures 2 to 3 pixels, of bold weights 3 to 4 (still
// better widened), of black weights 5 and more.
inline constexpr int kHeavyStrokeRunLength = 5;

// Share (0..1) of the horizontal black runs of a 1-bit picture (its
// columns up to `width`) that end one white pixel before the next run of
// their row: the gaps that a one-pixel sideways widening closes. 0 for a
// picture without ink or that is not 1-bit.
double onePixelGapShare(const CPICT_INFO* picture);

// Share of one-pixel gaps from which the strokes of a page are broken
// rather than whole. The narrow counters of whole heavy print give 0.04 to
// 0.07 on stretched pages; print thinned and broken by wear, heavy stems
// or not, gives 0.1 to 0.25.
inline constexpr double kBrokenStrokeGapShare = 0.1;

// On a page whose doubledRowShare exceeds kDoubledRowPageShare, widens the
// strokes one pixel sideways, unless they are heavy and whole already
// (medianInkRunLength at least kHeavyStrokeRunLength and onePixelGapShare
// below kBrokenStrokeGapShare), and says whether it found the rows doubled
// and whether it widened the strokes; other pages are untouched.
//
// Sampled at half the vertical rate, a thin slanted stroke moves sideways
// by twice as much between sampled rows, and after the stretch the pieces
// of one row pair no longer touch those of the next: the runs that start
// one pixel beside the ink of the row above without touching it are two to
// three times as many as on a page scanned at full resolution. Layout and
// the character cutter then see such characters in vertical pieces; the
// widening closes those one-pixel gaps. Heavy strokes overlap between row
// pairs anyway, and widened they fill the narrow gaps inside their glyphs
// (the counters of bold kanji are a pixel or two wide), which costs their
// reading far more than the gaps do. Heavy stems broken by wear (many
// one-pixel cracks) are widened all the same: the cracks cost more than the
// counters, the more so for a serif face whose horizontal strokes stay
// thin beside heavy stems.
struct DoubledRowWidening {
  bool doubled = false;  // the rows come in identical pairs
  bool widened = false;  // and the strokes were widened
};
DoubledRowWidening widenStrokesOfDoubledRowPage(CPICT_INFO* picture);
