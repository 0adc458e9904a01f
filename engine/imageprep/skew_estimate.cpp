// The entries of skew measurement: method order, tolerance, correction.

#include "engine/imageprep/skew_estimate.h"

#include <algorithm>

#include "engine/core/scoped_picture.h"
#include "engine/imageprep/binary_rotation.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/slope_thresholds.h"
#include "platform/imageio/imageio.h"

using dorvane::imageprep::kNoMemory;

namespace {

constexpr double kMaxAngle = 20.0;
constexpr double kAutoTolerance = 0.2;
constexpr double kTolerance = 0.4;

// The callers pass the area code they were given. A page test run by measureSkew for code 0 does
// not reach this choice, so such a page keeps 0.4 even when contours go first. An angle of 0.3 is
// a skew under -1 and straight under 0.
double tolerance(std::int16_t areaCode) { return areaCode == -1 ? kAutoTolerance : kTolerance; }

// The limits themselves pass: exactly 20 degrees can still be corrected.
bool tooSteep(double a) { return a < -kMaxAngle || a > kMaxAngle; }
// Strict on both sides, so an angle equal to the tolerance counts as skew.
bool withinTolerance(double a, double t) { return -t < a && a < t; }

// The result of the method tried second: -1, 1 or 0.
int secondMethod(int r) { return r == -1 ? -1 : (r == 1 ? 1 : 0); }

}  // namespace

// An inch counts as 25 mm, hence the 4 / 100: 10 mm at 300 dpi give 10 * 300 * 4 / 100 = 120
// pixels.
std::int32_t skewMillimetres(double mm, std::int32_t dpi) { return static_cast<std::int32_t>(mm * dpi * 4 / 100); }

// The cut to whole pixels weighs on short lengths: 3 tenths at 300 dpi are 3.6, so 3 pixels.
std::int32_t skewTenths(double tenths, std::int32_t dpi) {
  return static_cast<std::int32_t>(tenths * dpi * 4 / 100 / 10);
}

int measureSkew(const LayoutMeasures& layout, CPICT_INFO* image, std::int16_t reduction, double* angle, std::int16_t areaCode,
                std::int16_t direction, std::int32_t thoroughness) {
  // slopeLetterRects reads its size limits from slopeThresholds(), so they are set for this
  // reduction and resolution before either method runs.
  normalizeSlopeThreshold(reduction, image->workResolution);
  if (areaCode == 0) {
    std::int16_t decision = -1;
    // Only a result of 1 gives a usable decision, which then replaces the local area code and
    // picks the order below.
    if (layout.pageDensity(&decision, image) != 1) return -1;
    areaCode = decision;
  }
  if (areaCode == -1) {
    const int r = contourSkew(layout, image, reduction, angle, thoroughness);
    // An angle and a failure are both final; only 0, nothing measurable, lets the letters try.
    if (r == -1 || r == 1) return r;
    return secondMethod(letterSkew(layout, image, reduction, angle, direction, thoroughness));
  }
  const int r = letterSkew(layout, image, reduction, angle, direction, thoroughness);
  if (r == -1 || r == 1) return r;
  return secondMethod(contourSkew(layout, image, reduction, angle, thoroughness));
}

int estimateWholeSkew(const LayoutMeasures& layout, double* angle, CPICT_INFO* image, std::int16_t areaCode, std::int16_t direction,
                      std::int32_t correct, std::int32_t thoroughness) {
  if (image == nullptr || image->pixels == nullptr) {
    *angle = 0;
    return kSkewNoPixels;
  }
  // Starts at 0 because a measurement without result may leave it untouched. A page with nothing
  // measurable therefore ends as kSkewStraight with angle 0, not as kSkewNothing.
  double a = 0;
  if (measureSkew(layout, image, 1, &a, areaCode, direction, thoroughness) == -1) return kSkewFailed;
  *angle = a;
  const double t = tolerance(areaCode);
  if (tooSteep(a)) return kSkewTooSteep;
  if (withinTolerance(a, t)) return kSkewStraight;
  // The angle is already stored, so the caller has it even when the rotation fails. The last
  // argument 1 lets the canvas grow.
  if (correct != 0 && rotateBinaryImage(image, a, 1) != kRotationOk) return kSkewFailed;
  return kSkewMeasured;
}

int deskewRegionImage(const LayoutMeasures& layout, double* angle, CPICT_INFO* image, const quvel::Rect& rect, std::int16_t areaCode,
                      std::int16_t direction, std::int32_t correct, std::int32_t thoroughness) {
  if (image == nullptr || image->pixels == nullptr) return kSkewNoPixels;
  ScopedPicture sub;
  // The measurement and the rotation work on this cut-out; the image itself changes only in the
  // final write-back.
  const short cut = MakeSubPictImageFromPict(image, &rect, &sub.p);
  if (cut == kImgNoMemory) return kSkewFailed;
  if (cut != kImgOk) return kSkewNothing;  // nothing of the rectangle lies on the picture
  // All lengths in both methods scale with workResolution, so the cut-out must carry the page's
  // value.
  sub.p.workResolution = image->workResolution;
  const int r = measureSkew(layout, &sub.p, 1, angle, areaCode, direction, thoroughness);
  if (r == -1) return kSkewFailed;
  // Tested before *angle is read, since a measurement without result may not have written it.
  if (r == 0) return kSkewNothing;
  if (tooSteep(*angle)) return kSkewTooSteep;
  if (withinTolerance(*angle, tolerance(areaCode))) return kSkewStraight;
  if (correct == 0) return kSkewMeasured;
  // With 0 the cut-out keeps its size and fits the place it was taken from.
  if (rotateBinaryImage(&sub.p, *angle, 0) != kRotationOk) return kSkewFailed;
  // The cut-out was clipped to the picture: it goes back where it came from.
  const std::int32_t x = std::max(0, std::min(rect.x1, rect.x2)), y = std::max(0, std::min(rect.y1, rect.y2));
  return CreateBlendImage(image, x, y, &sub.p, 0, 0) == kImgOk ? kSkewMeasured : kSkewNoPixels;
}

int estimateHalfSkew(const LayoutMeasures& layout, double* leftAngle, double* rightAngle, quvel::Rect* leftRect, quvel::Rect* rightRect,
                     CPICT_INFO* image, std::int16_t areaCode, std::int16_t direction, std::int32_t correct,
                     std::int32_t thoroughness) {
  *leftAngle = *rightAngle = 0;
  if (image == nullptr || image->pixels == nullptr) return kSkewNoPixels;
  const quvel::Rect inner{16, 16, image->width - 16, image->height - 16};
  // Local rectangles keep the caller's two untouched unless a split is found.
  quvel::Rect left{}, right{};
  const int split = splitPageHalves(layout, inner, &left, &right, image);
  if (split == kNoMemory) return kSkewFailed;
  if (split == 0) return kSkewStraight;
  *leftRect = left;
  *rightRect = right;
  // With `correct` set the left half is already turned in the image before the right one is
  // measured; a right half that then fails does not undo it.
  const int l = deskewRegionImage(layout, leftAngle, image, left, areaCode, direction, correct, thoroughness);
  if (l == kSkewFailed || l == kSkewNothing || l == kSkewTooSteep) return l;
  const int r = deskewRegionImage(layout, rightAngle, image, right, areaCode, direction, correct, thoroughness);
  if (r == kSkewFailed || r == kSkewNothing || r == kSkewTooSteep) return r;
  // One leaning half is enough: 0.1 degrees on the left and 1.5 on the right give kSkewMeasured.
  return l == kSkewStraight && r == kSkewStraight ? kSkewStraight : kSkewMeasured;
}

int estimateSkewAngle(const LayoutMeasures& layout, double* angle, double* secondAngle, quvel::Rect* firstRect, quvel::Rect* secondRect,
                      CPICT_INFO* image, std::int16_t areaCode, std::int16_t direction, std::int16_t halves,
                      std::int32_t correct, std::int32_t thoroughness) {
  // Returns without writing the angle, whereas estimateWholeSkew sets it to 0 for such an image.
  if (image == nullptr || image->pixels == nullptr) return kSkewNoPixels;
  if (halves != 0) {
    return estimateHalfSkew(layout, angle, secondAngle, firstRect, secondRect, image, areaCode, direction, correct,
                            thoroughness);
  }
  return estimateWholeSkew(layout, angle, image, areaCode, direction, correct, thoroughness);
}
