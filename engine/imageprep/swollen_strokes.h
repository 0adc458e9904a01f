#pragma once
// Print swollen on the whole page (thresholded far too dark, or a black
// weight thickened further by the scan), whose counters close and whose
// strokes run into each other: the mean stroke width, the measure that
// finds such pages (stroke width against character size), and the
// one-pixel erosion that thins their strokes before layout.
//
// Pictures are the engine's 1-bit pictures (engine/imageprep/bit_image.h):
// rows of bytesPerRow bytes, top row first, bit 7 the leftmost pixel, a set
// bit black; the columns up to `width` count.

#include "platform/imageio/cpict_info.h"

// Solid areas (photographs, filled boxes) are left out of the stroke width:
// a black pixel counts only when its stroke is at most kSolidAreaMm wide,
// well above the widest stroke of any swollen print (about 2 mm).
inline constexpr double kSolidAreaMm = 3.0;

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
// Both 0 for a picture that is not 1-bit or has no working resolution.
struct PageStrokes {
  double pixels = 0;
  double share = 0;
};
PageStrokes measurePageStrokes(const CPICT_INFO* picture);

// Share of the character size from which a page's print is swollen.
// Print of regular, medium and bold weights, heavy scans of them included,
// measures at most 0.28; black weights clean and sharp, which read worse
// eroded, 0.24 to 0.28; black weights swollen by a dark threshold or a blur
// 0.31 and more, up to 0.5.
inline constexpr double kSwollenStrokeShare = 0.31;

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

// Erodes the strokes of a page by one pixel (erodeThickStrokes) when its
// strokes (measurePageStrokes) take kSwollenStrokeShare of its character
// size or more and are at least kSwollenStrokeMinPixels wide, and returns
// true; other pages are untouched and give false. The picture's
// workResolution must be the one measured from its characters.
//
// Swollen print reads far worse than the same print one pixel thinner: the
// gaps inside glyphs are a pixel or two wide or closed, and neighbouring
// characters touch. One pixel off every edge opens those gaps again, and
// strokes this wide lose nothing that counts. Regular print eroded loses
// its hairlines and thin horizontals, and sharp black print its narrow
// counters' walls, so lighter pages are never touched.
bool erodeSwollenPage(CPICT_INFO* picture);
