#pragma once
// Pictures on a 1-bit page, kept out of the page's print measures: a
// photograph thresholded or dithered onto the page holds more ink than the
// text around it, in blobs whose runs are far wider than strokes or in
// dots that touch only corner to corner, so the page's stroke width, lone
// pixels and specks measured with it describe the picture instead of the
// print (a dithered photograph made a regular serif page measure as light
// print, a thresholded one as print ten pixels wide).
//   - findPictureRegions: the rectangles of a page's pictures.
//   - TextOnlyPage: a copy of the page without them, for the page's looks.
//   - measureTextStrokes: measureStrokes (light_print.h) of the page
//     without them.
//   - textFieldsInside: the text fields of a layout that lie inside them.
//
// Pictures are 1-bit (platform/imageio/cpict_info.h).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imageio/cpict_info.h"
#include "records/records.h"
#include "tools/readpage/light_print.h"

namespace quvel::readpage {

// A rectangle of pixels: left and top inside, right and bottom past it.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Cells of the picture grid: squares of about a tenth of an inch, a whole
// number of bytes wide (kPictureCellsPerInch per inch, at least
// kPictureCellMinBytes bytes).
inline constexpr int kPictureCellsPerInch = 10;
inline constexpr int kPictureCellMinBytes = 2;
// A cell of a picture: at least this share of it inked (the dark tones of
// a photograph; body text fills a tenth to a third of a cell)...
inline constexpr double kDenseCellShare = 0.5;
// ... or at least kDitherCellShare inked with at least kDitherLoneShare of
// that ink in pixels with no ink left, right, above or below: dots of a
// dither, which print (whole, broken or noisy) holds under a tenth of.
inline constexpr double kDitherCellShare = 0.03;
inline constexpr double kDitherLoneShare = 0.25;
// A cell of a halftone's lighter tones, whose dots are neither lone pixels
// nor dense: at least kHalftoneCellShare inked, in runs of ink no longer
// than kHalftoneRun pixels at kHalftoneRunDpi on average both along rows
// and down columns (print has long runs one way or the other). Such cells
// belong to a picture only when joined to its picture cells, so text cells
// of that look never make one.
inline constexpr double kHalftoneCellShare = 0.15;
inline constexpr double kHalftoneRun = 4.0;
inline constexpr double kHalftoneRunDpi = 300.0;
// A picture: picture cells (and halftone cells) joined side by side or
// corner to corner whose bounding box is at least kPictureMinInches on both sides and holds at
// least kPictureMinFill of them. Dense cells of heavy print lie alone or in
// a line's strokes, never in a box that large and that full.
inline constexpr double kPictureMinInches = 0.5;
inline constexpr double kPictureMinFill = 0.3;

// The bounding boxes of the pictures of a 1-bit page, each grown by a cell
// on every side (within the page) for the cells of its edge that hold too
// little of it to count. None for a picture that is not 1-bit or has no
// resolution.
std::vector<PixelRect> findPictureRegions(const CPICT_INFO& page);

// A page's print without its pictures: a copy of the 1-bit page with the
// `pictures` blanked, or the page itself (borrowed, unchanged) when none
// are given or the copy cannot be allocated. The page must outlive it.
class TextOnlyPage {
 public:
  TextOnlyPage(const CPICT_INFO& page, std::span<const PixelRect> pictures);
  TextOnlyPage(const TextOnlyPage&) = delete;
  TextOnlyPage& operator=(const TextOnlyPage&) = delete;
  const CPICT_INFO& record() const { return record_; }

 private:
  std::vector<std::uint8_t> copy_;
  CPICT_INFO record_;
};

// measureStrokes of the page with the `pictures` blanked: the specks are
// still counted per million pixels of the whole page, so that a page whose
// pictures leave it few specks is not taken for speckled paper for the
// little paper left beside them. The page itself is not changed;
// when its copy cannot be allocated, or no pictures are given, the whole
// page is measured.
StrokeMeasure measureTextStrokes(const CPICT_INFO& page, std::span<const PixelRect> pictures);

// The numbers (1, 2, ... in list order) of the text fields of the result
// list `results` (a sentinel) that lie wholly inside one of the
// `pictures`, whose pixels are `scaleX` and `scaleY` times the fields'.
std::vector<int> textFieldsInside(const Fld* results, std::span<const PixelRect> pictures, double scaleX,
                                  double scaleY);

}  // namespace quvel::readpage
