#pragma once
// Swollen print: a page scanned with a threshold so dark, or printed so
// heavy, that its strokes swell into blots and the counters of its kanji
// close. The data folder's templates, drawn mostly from print of the faces'
// own weights, read such pages far worse than templates drawn as swollen
// print themselves (the data folder's subfolder "heavy").
//   - swollenStrokeWidth: the mean width of a 1-bit page's strokes, solid
//     areas left out.
//   - readsWithHeavySet: whether a page's strokes are that swollen.
//   - chooseHeavySet: the same, and whether the page's measures fall where
//     either set may read it better.
//
// Pictures are 1-bit (platform/imageio/cpict_info.h): rows of bytesPerRow
// bytes, top row first, bit 7 the leftmost pixel, a set bit black.

#include "platform/imageio/cpict_info.h"
#include "tools/readpage/light_print.h"

namespace quvel::readpage {

// Black areas wider than this every way are no strokes (photographs,
// filled boxes, an edge band): millimetres, well above the widest stroke
// of swollen body text (about 1.5 mm).
inline constexpr double kSolidAreaMm = 3.0;

// Every this many rows one is measured: the width is a mean over the page,
// and a row in two holds ink enough for it.
inline constexpr int kSwollenRowStep = 2;

// Strokes at least this wide at kStrokeWidthDpi are swollen print
// (swollenStrokeWidth). Body text of regular to bold faces, heavy scans
// of it included, measures about 4 to 11; print two or three weight steps
// heavier than its face, and heavy scans of such print, 12 to 17, and
// reads better with the swollen-print set. Print of a weight or two
// heavier measures 10 to 14 and reads about as well with either set.
inline constexpr double kSwollenStrokeWidth = 12.0;

// A page whose rows pair (page_look.h's kPairedRowPage) was enlarged from
// a coarser scan, and its strokes are as wide as the enlargement and that
// scan's blur made them: it is swollen print only from this width. Such
// pages measuring 12.4 to 12.7 read far worse with the swollen-print set
// as often as far better; every one measuring 14.4 or more read far
// better with it.
inline constexpr double kEnlargedSwollenStrokeWidth = 14.0;

// Pages whose strokes measure narrower than this by light_print.h's
// measure (StrokeMeasure::width at kStrokeWidthDpi) are not measured
// again: no page seen under it was swollen (those measure 5 and more).
// Photographs measure wide by that measure and narrow by this one.
inline constexpr double kSwollenMinRunWidth = 4.5;

// A page on speckled paper (light_print.h's onSpeckledPaper: grey paper
// noise thresholded) measures narrower by both measures than the same
// print on clean paper: the noise bites white holes into its strokes,
// which cut their runs short, and leaves specks of a pixel or two among
// them. Such pages are swollen print from these widths. Heavy print on
// speckled paper measuring 10 to 12 by swollenStrokeWidth read better with
// the swollen-print set on four pages in five, often by 1 to 4 points of
// character error rate, and lost 1 point at most; print a weight or two
// heavier than its face measured 8.6 to 9.5 there and read up to 1.2
// points worse with it. By the light-print measure such pages measure
// from 4.0 (heavy print on speckled paper 4.05 and more).
inline constexpr double kSpeckledSwollenStrokeWidth = 10.0;
inline constexpr double kSpeckledSwollenMinRunWidth = 4.0;

// Pages measuring from kUnsureSwollenWidth up to kUnsureSwollenWidthEnd by
// swollenStrokeWidth, and at least kUnsureMinRunWidth by the light-print
// measure, are unsure: heavy print of a weight or two over its face, clean
// or scanned dark, and heavy print on speckled or photocopied paper, read
// there far better with either set as often as with the other, and no
// measure of the page parts them. The reading of the wrong set is full of
// signs and rare kanji (odd_characters.h): such a page is read with both
// sets and the reading with fewer of them kept. Of 153 pages of heavy print
// in training faces measuring 9 to 14, 71 read more than a point of
// character error rate better with one set, and on 61 of them that set's
// reading held fewer odd characters.
inline constexpr double kUnsureSwollenWidth = 9.0;
inline constexpr double kUnsureSwollenWidthEnd = 14.0;
inline constexpr double kUnsureMinRunWidth = 3.5;

// The mean, over the black pixels of every kSwollenRowStep-th row, of the
// shorter of the black runs through the pixel along its row and its
// column, in pixels at kStrokeWidthDpi; pixels whose shorter run is wider
// than kSolidAreaMm are left out. 0 for a picture that is not 1-bit, has
// no resolution or has no such pixel.
double swollenStrokeWidth(const CPICT_INFO& picture);

// True when a page of `picture`, whose strokes measured `strokes`
// (measureStrokes), is swollen print: wide enough by that measure to be
// measured again (kSwollenMinRunWidth), and at least kSwollenStrokeWidth
// wide by swollenStrokeWidth, kEnlargedSwollenStrokeWidth if its rows
// pair (the rows are compared only on pages between the two widths). A
// page on speckled paper whose rows do not pair takes the speckled
// widths (kSpeckledSwollenMinRunWidth, kSpeckledSwollenStrokeWidth).
bool readsWithHeavySet(const CPICT_INFO& picture, const StrokeMeasure& strokes);

struct HeavySetChoice {
  bool heavy = false;   // readsWithHeavySet
  bool unsure = false;  // in the unsure band (kUnsureSwollenWidth above)
};

// readsWithHeavySet, and whether the page is unsure: a picture whose
// strokes are not measured (not 1-bit, no resolution) never is.
HeavySetChoice chooseHeavySet(const CPICT_INFO& picture, const StrokeMeasure& strokes);

}  // namespace quvel::readpage
