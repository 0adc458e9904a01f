#pragma once
// Blur of a page picture measured and undone in the terms the camera-shake
// correction shows the user: a shake width (pixels) along a direction
// (degrees), and a blur width (pixels) of missed focus. Over the point
// spread estimate and the restoration of icorrect.h, on 24-bit picture
// records.

#include "platform/icorrect/icorrect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::icorrect {

// Pictures smaller than this on either side are not measured.
inline constexpr int kMinBlurSide = 20;
// The result of a picture that is not 24-bit or smaller than kMinBlurSide.
inline constexpr int kBlurWrongPicture = -1;

struct BlurEstimate {
  double shake = 0.0;      // motion length in pixels, 0 for none
  double direction = 0.0;  // motion direction in degrees (0 along rows)
  double blur = 0.0;       // Gaussian standard deviation in pixels, 0 for none
};

// Measures the blur of `picture`: a motion gives shake and direction, a
// Gaussian the blur width; a picture without an edge to measure has no
// blur (all 0, kICorrectOk). kICorrectOk; kBlurWrongPicture;
// kICorrectStopped when the callback (may be null) asked to stop; the
// estimate's other failures.
[[nodiscard]] QUVEL_EXPORT int AnalyseBlur(const CPICT_INFO& picture, BlurEstimate& estimate, ICorrectProgress callback = nullptr,
                              void* window = nullptr);

// Restores `picture` in place with `estimate` (a shake restores the
// motion, otherwise the blur width the Gaussian) and `strength` (0..10:
// the kernel's extent, and a tenth of it the damping of each step).
// Nothing to do (all 0, or strength 0) leaves it as it was with
// kICorrectOk. kICorrectOk; kBlurWrongPicture; the restoration's failures
// (the picture is then unchanged).
[[nodiscard]] QUVEL_EXPORT int CorrectBlur(CPICT_INFO& picture, const BlurEstimate& estimate, double strength,
                              ICorrectProgress callback = nullptr, void* window = nullptr);

}  // namespace quvel::icorrect
