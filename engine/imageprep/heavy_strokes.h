#pragma once
// Pages printed or thresholded so dark that their strokes swell and close
// the counters of characters: the measure that finds them, the thickness of
// the strokes against the size of the characters, and the thinning of their
// strokes by one pixel on each side before layout.
//
// Pictures are the engine's 1-bit pictures (engine/imageprep/bit_image.h):
// rows of bytesPerRow bytes, top row first, bit 7 the leftmost pixel, a set
// bit black.

#include <cstddef>

#include "platform/imageio/cpict_info.h"

// Fewest character-sized components over which the share below says
// anything of the page's print.
inline constexpr std::size_t kHeavyStrokeMinComponents = 50;

// Stroke thickness of a page: the mean in pixels and its share of the
// character size.
struct StrokeThickness {
  double pixels = 0;
  double share = 0;
};

// Stroke thickness of a 1-bit picture over its character-sized components
// (8-connected, the longer side of the box between 1/50 and 1/4 inch at the
// picture's x resolution; 300 dpi when it has none):
//   - the thickness at a black pixel is the shorter of the black run across
//     it in its row and in its column within its component; `pixels` is
//     their mean over every pixel of those components;
//   - the character size is the 90th percentile of the longer box sides of
//     those components (the whole characters rather than their pieces);
//     `share` is `pixels` over it.
// Printed text of any size and resolution has a share of about 0.08,
// degraded and photocopied pages stay below 0.14, pages whose strokes have
// swollen shut reach 0.19 and more. Both 0 for a picture with fewer such
// components than kHeavyStrokeMinComponents, that is not a 1-bit picture,
// or whose components could not be had.
StrokeThickness measureStrokeThickness(const CPICT_INFO* picture);

// Stroke thickness of a 1-bit picture from every kSampledRowStep-th row, top
// row first: the mean over the black pixels of those rows of the shorter of
// the black run across the pixel in its row and in its column, the column
// run counted to kSampledRunCap pixels. Unlike measureStrokeThickness it
// takes every black pixel, not only those of character-sized components,
// and needs no component extraction. 0 for a picture that is not 1-bit or
// has no black pixel in those rows.
inline constexpr int kSampledRowStep = 4;
inline constexpr int kSampledRunCap = 32;
double sampledStrokeThickness(const CPICT_INFO* picture);

// Share of stroke thickness above which a page's strokes are taken as
// swollen.
inline constexpr double kHeavyStrokePageShare = 0.16;

// Shortest black run whose ends the thinning takes off. Shorter runs are
// strokes of printed width (three to four pixels at 300 dpi), hairlines and
// dots, which stay as they are; a thinned run keeps at least three pixels.
inline constexpr int kThinnedRunMin = 5;

// Sampled stroke thickness below which a page is not measured further: a
// pixel under kThinnedRunMin, for the specks and rules that the sample
// takes with the characters.
inline constexpr double kSampledThicknessMin = kThinnedRunMin - 1;

// Whether a page's strokes have swollen: thick against its characters, and
// at least kThinnedRunMin pixels thick on average (thinner strokes, such as
// those of very small print, are few runs the thinning would take ends off,
// and those mostly the arms of the characters rather than their width).
inline bool hasSwollenStrokes(const StrokeThickness& thickness) {
  return thickness.share > kHeavyStrokePageShare && thickness.pixels >= kThinnedRunMin;
}

// Thins the strokes of a 1-bit picture in place: first in each row, then in
// each column, the two end pixels of every black run of at least
// kThinnedRunMin pixels are cleared, each only when clearing it changes no
// connection (its black neighbours form one 8-connected piece and it is not
// inside the ink), so no stroke is cut, no piece disappears and no counter
// opens into another. Returns false, changing nothing, for a picture that is
// not 1-bit.
bool thinBitImageStrokes(CPICT_INFO* picture);

// On a page whose measured strokes have swollen (hasSwollenStrokes), thins
// the strokes one pixel on each side and returns true; other pages are
// untouched (and false is returned, also when the measure ran out of memory).
// Pages whose sampled thickness (sampledStrokeThickness) is below
// kSampledThicknessMin are taken as printed without measuring their
// components.
//
// Thresholded too dark, strokes come out two to three times as thick as the
// print they were scanned from, and the classifier, which knows strokes of
// printed widths, misreads whole lines of such characters one by one.
bool thinStrokesOfHeavyPage(CPICT_INFO* picture);
