#pragma once
// How a page looks to the recogniser before it is read: whether it was
// received at half the vertical resolution and stretched back (a
// standard-mode fax) and lost its thin horizontal strokes on the way, so
// that only stems and dots are left of much of its text. Such a page reads
// better with templates drawn in that look (readpage --fax-data).
//
// Pictures are 1-bit (platform/imageio/cpict_info.h): rows of bytesPerRow
// bytes, top row first, bit 7 the leftmost pixel, a set bit black.

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

struct PageLook {
  // Share of the inked rows that equal the row above or below them.
  double pairedRows = 0;
  // Ink in horizontal runs of kLongRun pixels or more over the ink in such
  // vertical runs: about 0.7 to 1.2 for print whose strokes are whole,
  // under 0.45 where the fax lost the horizontal strokes.
  double horizontalRunShare = 0;
};

// Runs this long (pixels) count as a stroke's length rather than its width
// at fax resolution (10.5 pt at 200 dpi has an em of 29 pixels).
inline constexpr int kLongRun = 6;
// Inked rows fewer than this say nothing about how a picture was sampled.
inline constexpr long kLookMinInkedRows = 64;
// A page whose inked rows pair this often was stretched from half its rows.
inline constexpr double kPairedRowPage = 0.6;
// Below this share of long horizontal runs the horizontal strokes are gone.
inline constexpr double kStrokesGoneShare = 0.5;

// The look of a 1-bit picture; zeros for any other picture or one with
// fewer inked rows than kLookMinInkedRows.
PageLook measurePageLook(const CPICT_INFO& picture);

// True for a stretched page whose horizontal strokes are gone.
bool horizontalStrokesGone(const PageLook& look);

// horizontalStrokesGone(measurePageLook(picture)), measuring the runs only
// when the rows pair often enough for the page to be picked.
bool pageLostHorizontalStrokes(const CPICT_INFO& picture);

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
