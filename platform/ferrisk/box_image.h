#pragma once
// The picture the English recogniser reads: one box of the 1-bit page,
// cut out with a white margin, enlarged when its text is small, and for
// rotated text turned a quarter turn left, in Tesseract's 1-bit polarity
// (a set bit is white), as printed or with its strokes thinned. Also the way back from the picture's coordinates
// to the page's.

#include <cstdint>
#include <vector>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::ferrisk {

// The text height (in the picture's upright direction) that small boxes are
// enlarged to, at most kMaxScale times.
inline constexpr int kTargetTextHeight = 40;
inline constexpr int kMaxScale = 8;
// Upright runs of a page at kFinePageResolution dpi or more are enlarged
// to kFinePageTextHeight only: Tesseract scales every line to its
// network's height, so a larger picture costs its layout step and the
// network's margins more and reads such print no better. Runs of coarser
// pages, and turned runs (short words of vertical lines), read better at
// kTargetTextHeight.
inline constexpr int kFinePageResolution = 300;
inline constexpr int kFinePageTextHeight = 25;
// White pixels around the box, in the enlarged picture.
inline constexpr int kPictureMargin = 12;

struct BoxPicture {
  std::vector<std::uint8_t> bits;  // rows of bytesPerLine, MSB leftmost, 1 = white
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
  int scale = 1;
  bool turned = false;  // the box was turned a quarter turn left
  Rect box;             // the page box, clipped to the page
};

// How the box's strokes are cut: as on the page, or one page pixel thinner
// on every side (a pixel stays black only where its eight neighbours on
// the page are black too).
enum class PictureStrokes { AsPrinted, Thinned };

// Cuts `box` (inclusive page coordinates) out of a 1-bit page, enlarged
// when its upright height is below `targetTextHeight`. Empty (width 0) when
// the box lies outside the page or the page is not 1-bit.
BoxPicture cutBoxPicture(const CPICT_INFO& page, const Rect& box, bool turnLeft,
                         PictureStrokes strokes = PictureStrokes::AsPrinted,
                         int targetTextHeight = kTargetTextHeight);

// The text height a run of `page` is enlarged to: kFinePageTextHeight for
// an upright run of a page at kFinePageResolution dpi or more both ways,
// kTargetTextHeight otherwise (a page of unknown resolution too).
int runTargetTextHeight(const CPICT_INFO& page, bool turnLeft);

// True when the picture holds a black pixel.
bool pictureHasInk(const BoxPicture& picture);

// A rectangle of the picture (left, top inclusive; right, bottom exclusive,
// as Tesseract gives them) in page coordinates, inside the box.
Rect pictureRectToPage(const BoxPicture& picture, int left, int top, int right, int bottom);

}  // namespace quvel::ferrisk
