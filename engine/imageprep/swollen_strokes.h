#pragma once
// Print swollen on the whole page (thresholded far too dark, or a black
// weight thickened further by the scan), whose counters close and whose
// strokes run into each other: the tally of stroke widths and the mean
// stroke width, the measures that find such pages (stroke width against
// character size, and the share of thin strokes left), and the one-pixel
// erosion that thins their strokes before layout.
//
// Pictures are the engine's 1-bit pictures (engine/imageprep/bit_image.h):
// rows of bytesPerRow bytes, top row first, bit 7 the leftmost pixel, a set
// bit black; the columns up to `width` count.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

// Solid areas (photographs, filled boxes) are left out of the stroke width:
// a black pixel counts only when its stroke is at most kSolidAreaMm wide,
// well above the widest stroke of any swollen print (about 2 mm).
inline constexpr double kSolidAreaMm = 3.0;

// Strokes this wide or thinner are thin: the erosion (erodeThickStrokes)
// keeps them whole or leaves them one pixel wide.
inline constexpr int kThinStrokePixels = 3;

// The stroke widths of a 1-bit picture's black pixels, each the shorter of
// the black run across the pixel in its row and in its column, leaving out
// pixels whose shorter run exceeds `solidPixels` (areas too wide to be
// strokes): `counted` pixels, the `sum` of their widths, and `thin` of them
// at most kThinStrokePixels wide. All 0 for a picture that is not 1-bit.
struct StrokeTally {
  std::uint64_t sum = 0;
  std::uint64_t counted = 0;
  std::uint64_t thin = 0;
};
StrokeTally tallyStrokeWidths(const CPICT_INFO* picture, int solidPixels);

// The mean stroke width, in pixels, of a 1-bit picture: over its black
// pixels, the shorter of the black run across the pixel in its row and in
// its column, leaving out pixels whose shorter run exceeds `solidPixels`
// (areas too wide to be strokes). 0 for a picture without such pixels or
// that is not 1-bit.
double meanStrokeWidth(const CPICT_INFO* picture, int solidPixels);

// The strokes of a page: `pixels` is meanStrokeWidth with solid areas left
// out (kSolidAreaMm at the picture's xResolution, 300 dpi when it gives
// none); `share` is `pixels` over the page's character size, which the
// working resolution gives (a character of 40 pixels is 400 dpi: the
// layout's resolution estimate, engine/layout/regions/virtual_resolution.h).
// `thinShare` is the share of the measured pixels whose stroke is at most
// kThinStrokePixels wide. All 0 for a picture that is not 1-bit or has no
// working resolution.
struct PageStrokes {
  double pixels = 0;
  double share = 0;
  double thinShare = 0;
};
PageStrokes measurePageStrokes(const CPICT_INFO* picture);

// Share of the character size from which a page's print is swollen, when
// at most kSwollenThinShare of its ink lies in thin strokes (at most
// kThinStrokePixels wide). Print of regular, medium and bold weights, heavy
// scans of them included, measures at most 0.28; black weights swollen by a
// dark threshold or a blur 0.31 and more, up to 0.57. Black weights of
// faces with thin horizontals (a Mincho widened sideways only) printed
// clean measure as much, but keep 8 % to 25 % of their ink in thin strokes,
// which the erosion breaks: they read worse eroded.
inline constexpr double kSwollenStrokeShare = 0.31;
inline constexpr double kSwollenThinShare = 0.075;

// Print swollen evenly (blurred and thresholded dark, so that the thin
// strokes swell too) is swollen from a lower share, when at most
// kEvenlySwollenThinShare of its ink lies in thin strokes. Sharp black
// print of that share keeps 7 % or more of its ink in thin strokes and
// reads worse eroded; regular, medium and bold faces measure below 0.25.
inline constexpr double kEvenlySwollenStrokeShare = 0.27;
inline constexpr double kEvenlySwollenThinShare = 0.05;

// Print swollen this far, with next to no thin strokes left, loses a second
// pixel off every edge: one leaves its counters and the gaps between its
// characters still closed.
inline constexpr double kDeeplySwollenStrokeShare = 0.37;
inline constexpr double kDeeplySwollenThinShare = 0.015;

// Fewest pixels of mean stroke width that a page loses two of: below it (a
// page under 300 dpi) one pixel off each side takes too large a part of a
// stroke, and thin joints break.
inline constexpr double kSwollenStrokeMinPixels = 7;

// Erodes the strokes of a 1-bit picture by one pixel, in place: every black
// pixel with a white pixel among its eight neighbours (the picture's edge
// counts as white) is cleared, unless the black runs through it, in its row
// or its column, are shorter than three pixels. Thin strokes and hairlines
// thus stay whole, a stroke of three pixels keeps its middle one. Returns
// the count of pixels cleared, 0 for a picture that is not 1-bit.
long erodeThickStrokes(CPICT_INFO* picture);

// How many pixels the erosion takes off a page's strokes
// (measurePageStrokes): none unless they are at least
// kSwollenStrokeMinPixels wide and swollen (kSwollenStrokeShare of the
// character size with at most kSwollenThinShare of the ink in thin
// strokes, or kEvenlySwollenStrokeShare with at most
// kEvenlySwollenThinShare); two when they are deeply swollen
// (kDeeplySwollenStrokeShare and kDeeplySwollenThinShare), one otherwise.
int swollenErosionSteps(const PageStrokes& strokes);

// The strokes of a page measured after they were widened by `pixels` on
// purpose, as the print came: that much narrower, and their share of the
// character size with them; the thin share stays as measured.
PageStrokes strokesBeforeWidening(const PageStrokes& strokes, double pixels);

// Erodes the strokes of a page (erodeThickStrokes) as many times as
// swollenErosionSteps says of its strokes as the print came (the page's
// strokes were widened by `widenedPixels` on purpose: a page of doubled
// rows, engine/imageprep/doubled_rows.h) and returns true when it eroded
// them; other pages are untouched and give false. The picture's
// workResolution must be the one measured from its characters.
//
// Swollen print reads far worse than the same print one pixel thinner: the
// gaps inside glyphs are a pixel or two wide or closed, and neighbouring
// characters touch. One pixel off every edge opens those gaps again, and
// strokes this wide lose nothing that counts. Regular print eroded loses
// its hairlines and thin horizontals, and sharp black print its narrow
// counters' walls, so lighter pages are never touched.
bool erodeSwollenPage(CPICT_INFO* picture, double widenedPixels = 0);
