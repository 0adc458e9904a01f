#pragma once
// Thin horizontal strokes of print on speckled paper, broken by the paper's
// noise into dashes a pixel or two apart: thresholded grey noise takes
// pixels out of print as it puts specks beside it, and a hairline only two
// or three pixels tall is cut right through. Read as it is, such a stroke
// is several marks (a long vowel mark read as ㎞ or 亠). The gaps are
// closed along the rows again, but only between ends of ink as thin as a
// hairline, so that stems and the gaps between characters stay as printed.

#include "platform/imageio/cpict_info.h"
#include "tools/readpage/light_print.h"

namespace quvel::readpage {

// Widest gap (pixels, at 300 dpi) closed along a row. The white between
// two characters of 10.5 point print is wider; gaps of three closed joined
// marks of small print that stand apart and read worse on speckled
// training-face pages.
inline constexpr int kHairlineGap300 = 2;
// Tallest column of ink (pixels, at 300 dpi) through the row at either end
// of the gap: the hairlines of serif print and the broken bars of light
// print are two or three pixels tall; a stem or a heavy bar is taller.
inline constexpr int kHairlineHeight300 = 3;

// Print whose strokes measure wider than this (light_print.h's
// StrokeMeasure::width at kStrokeWidthDpi, specks and all) has no
// hairlines to mend: its narrow gaps are the printed ones between the parts
// of a character or between two characters, and closing them made such
// speckled training-face pages read worse, while print measuring 2.8 and
// less read better.
inline constexpr double kHairlineMaxStrokeWidth = 2.9;

// Whether print of `strokes`, measured on a page of `dpi` dots per inch,
// is thin enough to have hairlines (kHairlineMaxStrokeWidth). False for a
// dpi of 0 or less or no measure (width 0).
bool hasHairlines(const StrokeMeasure& strokes, int dpi);

struct HairlineSizes {
  int gap = 0;     // kHairlineGap300 at the page's resolution
  int height = 0;  // kHairlineHeight300 at the page's resolution
};

// kHairlineGap300 and kHairlineHeight300 at `dpi`, by length, rounded, at
// least one. {0, 0} for a resolution that is not positive.
HairlineSizes hairlineSizesAt(int dpi);

// Blackens every run of white of at most `sizes.gap` pixels along a row
// whose neighbours on that row are black and lie in columns of ink (through
// that row) at most `sizes.height` pixels tall. Every run is judged on the
// picture as it was before any was closed. Returns the pixels blackened; a
// picture that is not 1-bit or sizes of less than one leave the picture as
// it is (0).
long mendBrokenHairlines(CPICT_INFO& picture, const HairlineSizes& sizes);

}  // namespace quvel::readpage
