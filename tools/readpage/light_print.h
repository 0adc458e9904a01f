#pragma once
// Light print: a page scanned with a threshold so low that thin strokes
// came out one pixel wide and broke apart (the horizontal strokes of a
// mincho face first). The recogniser's templates hold whole strokes, and
// the layout loses lines whose characters fell into specks; a page whose
// strokes are that thin reads better with every stroke grown by a pixel.
//   - measureStrokes: the mean width of a 1-bit page's strokes, the
//     share of its ink in lone pixels and how many specks lie apart.
//   - onSpeckledPaper: whether a page's isolated specks say it lies on
//     speckled paper.
//   - isLightPrint: whether those strokes are thin enough to grow, and
//     thin for themselves rather than for paper noise among them.
//   - isSpeckledLightPrint: the same for print on speckled paper measured
//     once its specks are cleared.
//   - isBrokenPrint: whether strokes grown once are still thin: print
//     broken into dots and short dashes, which a second pixel joins.
//   - thickenStrokes: grows every stroke by a pixel on each side.
//   - readsWithLightSet: whether a page so grown reads with the template
//     set drawn as grown light print.
//   - piecesPerThousandInk: how many pieces (8-connected) a page's print
//     falls into for its ink: whole print holds together in few pieces per
//     character, broken print in many.
//
// Pictures are 1-bit (platform/imageio/cpict_info.h): rows of bytesPerRow
// bytes, top row first, bit 7 the leftmost pixel, a set bit black.

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

struct StrokeMeasure {
  // Ink pixels over the horizontal and vertical runs of ink together: for
  // a stroke w pixels wide and l long, w*l / (w + l), about its width.
  // 0 for a picture that is not 1-bit or holds less ink than
  // kStrokeMinInk.
  double width = 0;
  // Share of the ink in pixels with no ink left, right, above or below:
  // the dots of a dithered picture, which are no strokes.
  double loneShare = 0;
  // Share of the ink in pixels with no ink among all eight neighbours:
  // specks. A lone pixel that touches ink corner to corner is a step of a
  // broken slanting hairline instead.
  double isolatedShare = 0;
  // Specks apart from any other ink: cells of kSpeckCellSide pixels square
  // that hold ink while their eight neighbouring cells hold none, per
  // million pixels of the page.
  double isolatedSpecks = 0;
  // Mean length of the runs of ink along rows and down columns (pixels):
  // about as long as each other in whole print, while print whose thin
  // horizontal strokes are gone keeps its stems' long runs down columns
  // and leaves short ones along rows. 0 when the picture holds none.
  double rowRun = 0;
  double columnRun = 0;
};

// Less ink than this (pixels) says nothing about a page's print.
inline constexpr long kStrokeMinInk = 4000;
// The resolution the stroke width is compared at (dots per inch).
inline constexpr int kStrokeWidthDpi = 300;
// Strokes narrower than this at kStrokeWidthDpi are light print: whole
// body text at 9 pt measures about 1.55 and more, mincho print whose
// horizontal strokes broke 1.45 and less.
inline constexpr double kLightStrokeWidth = 1.47;
// A page with more of its ink in lone pixels is a dithered picture (or
// mostly one), not print.
inline constexpr double kLightMaxLoneShare = 0.25;

// Mincho print of a heavier face whose hairlines broke: its stems keep the
// measured width above kLightStrokeWidth, but the broken hairlines leave
// pixels that touch ink only corner to corner, which whole print, specks
// and dithered pictures do not. Such a page of 250 to 350 dpi whose
// strokes are narrower than kHairlineStrokeWidth, with at least
// kHairlineStepShare of its ink in such steps, no more than
// kHairlineMaxIsolated in specks and no more than kHairlineMaxLone lone
// (a halftone's dots touch corner to corner too) is light print as well:
// broken medium and regular mincho measures 1.47 to 1.83 with 0.4 to 1.2 %
// of its ink in steps and 0.03 to 0.18 % in specks; speckled and noisy
// pages of that width 0.3 to 1.9 % in specks, whole print under 0.1 % in
// steps.
inline constexpr double kHairlineStrokeWidth = 1.9;
inline constexpr double kHairlineStepShare = 0.004;
inline constexpr double kHairlineMaxIsolated = 0.002;
inline constexpr double kHairlineMaxLone = 0.03;
inline constexpr int kHairlineDpiReach = 50;

// Bold mincho and serif print whose hairlines a light threshold took away
// altogether: its heavy stems keep the measured width at
// kHairlineStrokeWidth and above, and the lost hairlines leave no steps,
// but the runs of ink down columns grow long beside those along rows
// (StrokeMeasure::columnRun over rowRun). Such a page of 250 to 350 dpi
// narrower than kBareStemStrokeWidth whose runs down columns are at least
// kBareStemRunRatio times as long as those along rows, with no more than
// kHairlineMaxLone of its ink lone and not on speckled paper, is light
// print as well: light pages of bold and emboldened serif and mincho faces
// measured 2.2 to 2.6 wide with ratios up to 1.39, and those of 1.08 and
// more read better grown; whole print of any face measured 0.75 to 1.05
// (ruled tables lowest), faxes and pages stretched from half their rows
// 1.3 and more but they are read as faxes, wider whole print of heavy
// faces up to 1.44 at 3.6 and more.
inline constexpr double kBareStemStrokeWidth = 2.6;
inline constexpr double kBareStemRunRatio = 1.08;

// Side of the square cells in which isolated specks are counted (pixels).
inline constexpr int kSpeckCellSide = 4;
// A page with more isolated specks than this per square inch lies on
// speckled paper (grey paper noise thresholded: from about 10 to more than
// 100 where its strokes measure thin enough to be grown), and its strokes
// measure thin for the specks among them. Growing them closes the print up
// with the specks it joins, and such pages read far better as they are:
// they are measured again once their specks are cleared
// (kSpeckledLightStrokeWidth).
// Light print measures at most about 2.5 while its strokes hold together;
// print broken into dust leaves pieces apart too (about 6 to 12), and below
// the bound such pages still read better grown.
inline constexpr double kSpeckledPerSquareInch = 10;

// Print on speckled paper is measured again once its specks are cleared
// (speckled_paper.h, small_blots.h): strokes then narrower than this at
// kStrokeWidthDpi, on a page of 250 to 350 dpi, are thin print whose
// hairlines the noise broke, which reads better grown. Speckled pages of
// thin print measured 1.71 to 1.86 so cleared (most read far better grown,
// a few a little worse), those of regular and heavier print 2.1 and more.
inline constexpr double kSpeckledLightStrokeWidth = 1.9;

// Grown strokes narrower than this at kStrokeWidthDpi were broken apart
// rather than thin: a pixel grown around dots and short dashes leaves
// small blobs that still measure thin. Thin whole print, light faces
// included, measures about 2.45 and more once grown; print whose threshold
// left little more than dots 2.4 and less (its layout then takes
// horizontal lines for vertical ones, or the other way round).
inline constexpr double kBrokenGrownWidth = 2.42;
// Grown strokes narrower than this are dust: so little of each stroke
// was left that no growth joins it again, and a second pixel only makes
// more specks to read as characters.
inline constexpr double kDustGrownWidth = 1.8;

// A page's light print as readpage grew it.
struct LightGrowth {
  int pixels = 0;         // 0 no light print, 1 grown once, 2 grown twice
  double loneShare = 0;   // StrokeMeasure::loneShare before growing
  bool broken = false;    // grown once, the print measured broken (isBrokenPrint)
  bool whole = false;     // grown once, the print measured whole (isWholeOnceGrown)
};

// Pages with more of their ink in lone pixels than this are ragged or
// speckled rather than only broken: the light-print set, drawn without
// specks, reads them worse than the data folder's own set. Print of a light
// face broken into dots leaves 4.5 to 5 % of its ink in lone pixels and
// still reads far better with the light set; speckled pages grown twice
// measured 3.3 to 4 %.
inline constexpr double kLightSetMaxLoneShare = 0.06;

// The light-print set is drawn at 300 dpi: pages this far from it have
// characters of other sizes in pixels, whose grown strokes it does not
// show (dots per inch).
inline constexpr int kLightSetDpi = 300;
inline constexpr int kLightSetDpiReach = 50;

// True when a page of `dpi` dots per inch grown as `grown` says is read
// with the light-print template set: print grown twice (broken into dots,
// or whole print read the second way) with few lone pixels, within
// kLightSetDpiReach of kLightSetDpi. Print grown once is whole enough for
// the templates of whole print.
bool readsWithLightSet(const LightGrowth& grown, int dpi);

// The strokes of a 1-bit picture; zeros for any other picture.
StrokeMeasure measureStrokes(const CPICT_INFO& picture);

// True when `strokes`, measured on a page of `dpi` dots per inch, hold
// more than kSpeckledPerSquareInch isolated specks per square inch. False
// for a dpi of 0 or less.
bool onSpeckledPaper(const StrokeMeasure& strokes, int dpi);

// True when `strokes`, measured on a page of `dpi` dots per inch, are
// light print's broken strokes rather than whole ones, a dithered picture
// or print on speckled paper: narrower than kLightStrokeWidth with few
// isolated specks, mincho whose hairlines broke (kHairlineStrokeWidth
// above) or bold print that lost them (kBareStemStrokeWidth above). False
// for a dpi of 0 or less.
bool isLightPrint(const StrokeMeasure& strokes, int dpi);

// True when `cleared`, measured on a page of `dpi` dots per inch of
// speckled paper after its specks were cleared, is light print: narrower
// than kSpeckledLightStrokeWidth, with the dpi within kHairlineDpiReach of
// kStrokeWidthDpi.
bool isSpeckledLightPrint(const StrokeMeasure& cleared, int dpi);

// True when `grown`, measured on a page of `dpi` dots per inch after its
// light print was grown by thickenStrokes, is broken print that wants a
// second pixel: narrower than kBrokenGrownWidth, not narrower than
// kDustGrownWidth. False for a dpi of 0 or less and for a picture that
// measured nothing.
bool isBrokenPrint(const StrokeMeasure& grown, int dpi);

// True when `grown`, measured on a page of `dpi` dots per inch after its
// light print was grown by thickenStrokes, is whole: kBrokenGrownWidth or
// wider. Such print reads with the templates of whole print, and grown by a
// second pixel with the light-print set as well: which of the two reads it
// better differs from page to page (mincho and serif faces mostly gain by
// the second, light gothic faces lose). False for a dpi of 0 or less and
// for a picture that measured nothing.
bool isWholeOnceGrown(const StrokeMeasure& grown, int dpi);

// Pieces of ink (8-connected) per thousand ink pixels of a 1-bit picture,
// scaled to kStrokeWidthDpi (a character's ink grows with the square of the
// resolution): whole print of body text grown once falls into about 4 to 5
// pieces per thousand at 9 pt, light print that broke grown once into 5
// to 15. 0 for other pictures, a dpi of 0 or less and a picture without ink.
double piecesPerThousandInk(const CPICT_INFO& picture);

// Grows every black pixel of a 1-bit picture into its four neighbours
// (left, right, above, below) within the picture. Other pictures are left
// as they are; false when the working copy cannot be allocated (the
// picture is then unchanged).
bool thickenStrokes(CPICT_INFO& picture);

}  // namespace quvel::readpage
