#pragma once
// Skew measurement of 1-bit pages and deskew: the angle of the text lines
// of a whole image, of a rectangle, or of the two halves of a two-page
// spread, and on request the rotation that levels them.
//
// Angles are degrees, positive when text lines descend to the right (y
// grows downwards); rotating by that angle (binary_rotation.h) levels them.
// Lengths in millimetres or tenths scale with the image's working
// resolution. The area code chooses the order of the two methods and the
// tolerance below which a page counts as straight:
//   -1 (automatic area): contours first, then letters; 0.2 degrees;
//    0: a page test decides (tables with little text: contours first);
//       0.4 degrees;
//   other values: letters first, then contours; 0.4 degrees.
// The writing direction is 0 or 2 horizontal, 1 or 3 vertical, 4 undecided
// (decided from the image); other values count as horizontal. Thoroughness
// 0 lets the sampling stop early (400 letters, 800 contour points). What
// the layout knows of the page (picture rectangles, the page test, the
// undecided direction) comes from the LayoutMeasures given.

#include <cstddef>
#include <cstdint>

#include "engine/imageprep/layout_measures.h"
#include "records/outline.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Results of the measurements.
enum : int {
  kSkewNothing = 0,     // nothing measurable
  kSkewStraight = 1,    // no skew to correct (or, from measureSkew, an angle measured)
  kSkewMeasured = 2,    // skew measured (and corrected when asked)
  kSkewNoPixels = 3,    // the image has no pixels
  kSkewTooSteep = 4,    // beyond 20 degrees: reported, never corrected
  kSkewFailed = -1,     // memory ran out or the page test failed
};

// One sample point of the line search.
struct SkewPoint {
  std::int32_t x;
  std::int32_t y;
};

// The direction along which most points line up: for every angle t from
// 60 to 120 degrees in steps of 0.1, the points are projected on (cos t,
// sin t) (truncated toward zero) and the largest number sharing one value
// is the angle's peak. With lo and hi the smallest and largest t whose peak
// is at least the best peak - 1, *angle = (lo + hi) / 2 - 90 and the result
// is 1 when hi - lo <= 0.6 and the best peak is at least 6; otherwise
// *angle = 0 and 0. Fewer than 2 points: 0 with *angle untouched. kNoMemory
// when memory runs out.
int searchLineAngle(const SkewPoint* points, std::size_t count, double* angle);

// The letters of one rectangle for the letter method: components of at
// least minLetterSize, merged with their near neighbours (20 tenths reach,
// 3 tenths overlap), without those larger than maxLetterSize both ways and
// those within 16 pixels of the rectangle's edge. 1 letters found (*list
// filled), 0 none or the rectangle is a picture, kNoMemory.
// The layout measures whether the rectangle is a picture.
int slopeLetterRects(const LayoutMeasures& layout, Outline** list, CPICT_INFO* image, const quvel::Rect* rect,
                     std::int16_t step);

// The letter method: letters collected cell by cell over a grid (5 x 10
// cells for horizontal text, 10 x 5 for vertical), their centres searched
// for lines. 1 angle measured, 0 none, -1 memory.
int letterSkew(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t step, double* angle, std::int16_t direction,
               std::int32_t thoroughness);

// The contour method: long contours of 20 horizontal and 20 vertical bands
// sampled every 3 mm and searched for lines. 1, 0 or -1.
int contourSkew(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t step, double* angle, std::int32_t thoroughness);

// Both methods in the order of the area code. 1 angle measured, 0 none,
// -1 memory or a failed page test.
int measureSkew(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t reduction, double* angle, std::int16_t areaCode,
                std::int16_t direction, std::int32_t thoroughness);

// The whole image. Results kSkewNoPixels (angle 0), kSkewFailed,
// kSkewStraight, kSkewMeasured, kSkewTooSteep. With `correct` set, a skew
// at or beyond the tolerance (and within 20 degrees) is rotated away with
// an enlarged canvas.
int estimateWholeSkew(const LayoutMeasures& layout, double* angle, CPICT_INFO* image, std::int16_t areaCode, std::int16_t direction,
                      std::int32_t correct, std::int32_t thoroughness);

// The rectangle `rect` of the image, measured on a cut-out; with `correct`
// the cut-out is turned (size kept) and written back. Results as
// estimateWholeSkew plus kSkewNothing; a failed write-back gives
// kSkewNoPixels.
int deskewRegionImage(const LayoutMeasures& layout, double* angle, CPICT_INFO* image, const quvel::Rect& rect, std::int16_t areaCode,
                      std::int16_t direction, std::int32_t correct, std::int32_t thoroughness);

// Where a two-page spread divides: the rectangle is laid out once and the
// split column is the middle of its text fields (those not pictures and at
// least 3 mm both ways), else the middle of the rectangle. 1 with the two
// halves, 0 when the layout gave no fields, kNoMemory.
int splitPageHalves(const LayoutMeasures& layout, const quvel::Rect& rect, quvel::Rect* left, quvel::Rect* right,
                    CPICT_INFO* image);

// The two halves of a spread, each as deskewRegionImage. kSkewStraight when
// no split was found or neither half leans; kSkewMeasured when one does;
// kSkewNothing, kSkewTooSteep or kSkewFailed as soon as a half gives it.
int estimateHalfSkew(const LayoutMeasures& layout, double* leftAngle, double* rightAngle, quvel::Rect* leftRect, quvel::Rect* rightRect,
                     CPICT_INFO* image, std::int16_t areaCode, std::int16_t direction, std::int32_t correct,
                     std::int32_t thoroughness);

// estimateHalfSkew when `halves` is nonzero, else estimateWholeSkew (the
// second angle and the rectangles untouched). kSkewNoPixels for an image
// without pixels.
int estimateSkewAngle(const LayoutMeasures& layout, double* angle, double* secondAngle, quvel::Rect* firstRect, quvel::Rect* secondRect,
                      CPICT_INFO* image, std::int16_t areaCode, std::int16_t direction, std::int16_t halves,
                      std::int32_t correct, std::int32_t thoroughness);

// Lengths at a working resolution, truncated toward zero.
std::int32_t skewMillimetres(double mm, std::int32_t dpi);
std::int32_t skewTenths(double tenths, std::int32_t dpi);
