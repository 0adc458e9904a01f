#pragma once
// How a page looks to the recogniser before it is read: whether it was
// received at half the vertical resolution and stretched back (a
// standard-mode fax) and lost or thinned its horizontal strokes on the
// way, so that stems and dots outweigh what is left of them. Such a page
// reads better with templates drawn in that look (readpage --fax-data),
// and a fax of heavy print, whether it kept its horizontal strokes or lost
// them beside heavy stems, with templates drawn as faxes of heavier print
// (FaxLook below).
//
// Pictures are 1-bit (platform/imageio/cpict_info.h): rows of bytesPerRow
// bytes, top row first, bit 7 the leftmost pixel, a set bit black.

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

struct PageLook {
  // Share of the inked rows that equal the row above or below them.
  double pairedRows = 0;
  // Ink in horizontal runs of kLongRun pixels or more over the ink in such
  // vertical runs: about 0.9 to 1.2 for print whose strokes are whole and
  // even, under 0.5 where the fax lost the horizontal strokes, 0.6 to 0.7
  // where it thinned the hairlines of heavy Mincho print beside its wide
  // stems, 0.75 to 0.85 for faxes of bold Gothic print.
  double horizontalRunShare = 0;
  // Share of the inked columns that equal the column beside them: a page
  // scanned at a fraction of its resolution and enlarged pairs its columns
  // as well as its rows, a fax its rows alone.
  double pairedColumns = 0;
  // The strokes' width (light_print.h, pixels at kStrokeWidthDpi) of a fax
  // at fax resolution (kHeavyFaxMaxDpi) that lost its horizontal strokes;
  // 0 on every other page, which is not measured.
  double strokeWidth = 0;
};

// Runs this long (pixels) count as a stroke's length rather than its width
// at fax resolution (10.5 pt at 200 dpi has an em of 29 pixels).
inline constexpr int kLongRun = 6;
// Inked rows fewer than this say nothing about how a picture was sampled.
inline constexpr long kLookMinInkedRows = 64;
// A page whose inked rows pair this often was stretched from half its rows.
inline constexpr double kPairedRowPage = 0.6;
// Below this share of long horizontal runs the fax lost or thinned the
// horizontal strokes. Faxes of bold Gothic print, above it, mostly read a
// little better with the fax templates too, but not all of them; heavier
// Gothic print reads worse with them.
inline constexpr double kStrokesGoneShare = 0.72;
// A page whose inked columns pair this often was enlarged from a scan at a
// fraction of its resolution, not faxed. Enlarging from a fraction f pairs
// about 2(1 - f) of the rows and as many of the columns: a scan enlarged
// from 0.7 or less, whose rows pair as often as kPairedRowPage, pairs 0.6 of
// its columns or more. A fax pairs its rows alone, or, scanned at 80 % and
// enlarged, its rows and 0.4 of its columns; it reads better with the fax
// templates too.
inline constexpr double kPairedColumnPage = 0.5;
// From kStrokesGoneShare up to this share a fax kept its horizontal
// strokes but not its print's weight: bold and heavy print whose counters
// the fax closed, which reads better with templates drawn as faxes of
// heavier print (the data folder's subfolder "faxheavy"); faxes of such
// print measure up to about 1.1. Above it the horizontal runs outweigh the
// vertical ones, which no fax of text was seen to do: such a page is left
// to the ordinary templates.
inline constexpr double kHeavyFaxShare = 1.15;
// Faxes are received at about 200 dpi; a page of higher resolution whose
// rows pair was enlarged from a coarser scan, and reads better with the
// ordinary templates whatever its runs say.
inline constexpr int kHeavyFaxMaxDpi = 240;

// A fax that lost its horizontal strokes but kept stems this wide or
// wider (PageLook::strokeWidth) is of print heavier than body text: the
// fax thinned its hairlines but its stems stayed heavy, and it reads
// better with the heavy-fax templates than with the fax ones. Such faxes
// of body text measure 1.9 to 3.9 (most under 3), of print a weight step
// heavier 3 to 4.9, two steps 4.1 and more; from 3 to 3.5 the two sets
// read about as well.
inline constexpr double kHeavyStrokesGoneWidth = 3.5;

// Which fax templates, if any, suit a page.
enum class FaxLook {
  None,              // not a fax, or one the ordinary templates read best
  StrokesGone,       // horizontalStrokesGone, strokes thinner than kHeavyStrokesGoneWidth
  HeavyStrokesGone,  // horizontalStrokesGone, strokes kHeavyStrokesGoneWidth or wider
  HeavyPrint,        // rows paired, columns not, run share in the heavy band
};

// The look of a 1-bit picture; zeros for any other picture or one with
// fewer inked rows than kLookMinInkedRows. Strokes and columns are measured
// only on pages whose rows pair (kPairedRowPage), zeros otherwise.
PageLook measurePageLook(const CPICT_INFO& picture);

// The look's pairedRows alone (measurePageLook's, without the runs the
// rest of the look measures): 0 for a picture that is not 1-bit or has fewer
// inked rows than kLookMinInkedRows.
double pagePairedRows(const CPICT_INFO& picture);
// True for a page stretched from half its rows, not its columns, whose
// horizontal strokes are gone or thinned, whatever its strokes' width.
bool horizontalStrokesGone(const PageLook& look);

// horizontalStrokesGone(measurePageLook(picture)), measuring the runs only
// when the rows pair often enough for the page to be picked.
bool pageLostHorizontalStrokes(const CPICT_INFO& picture);

// The fax look of a measured page.
FaxLook faxLookOf(const PageLook& look);

// faxLookOf(measurePageLook(picture)), measuring columns and runs only when
// the rows pair, and never HeavyPrint above kHeavyFaxMaxDpi.
FaxLook pageFaxLook(const CPICT_INFO& picture);

// Blur before thresholding closes the one-pixel gaps between strokes that
// print scanned sharply keeps: of the white runs that lie between ink on a
// row, about 2 to 5 % are one pixel long on a sharp 200 dpi page, under
// 1.5 % on a blurred one. At low resolution such a page has lost most of
// its small print's detail and reads better with templates drawn in that
// look (the data folder's subfolder "blur").
inline constexpr int kBlurLookMaxDpi = 240;
inline constexpr double kBlurredGapShare = 0.016;

// Share of one-pixel runs among the white runs between ink on the rows of
// a 1-bit picture; 1 (sharp) for any other picture or one without such
// runs.
double narrowGapShare(const CPICT_INFO& picture);

// True for a page scanned at kBlurLookMaxDpi or less, not stretched from
// half its rows, whose narrow gaps blur closed.
bool blurredLowResolution(const CPICT_INFO& picture, const PageLook& look);

}  // namespace quvel::readpage
