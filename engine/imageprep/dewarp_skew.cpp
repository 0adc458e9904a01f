// Skew readings of the distortion analysis.

#include "engine/imageprep/dewarp_skew.h"

#include "engine/core/scoped_picture.h"
#include "engine/imageprep/run_smoothing.h"
#include "engine/imageprep/skew_estimate.h"
#include "platform/imageio/imageio.h"

SkewReading measureDewarpSkew(const LayoutMeasures& layout, const CPICT_INFO* picture, const quvel::Rect* region,
                              int areaCode, int direction, int thoroughness) {
  ScopedPicture copy;
  if (MICopyCPictToCPict(picture, &copy.p) != kImgOk) return {kSkewFailed, 0.0};
  double angle = 0;
  // Both codes are narrowed to 16 bits and must fit that range to arrive unchanged.
  const auto a = static_cast<std::int16_t>(areaCode);
  const auto d = static_cast<std::int16_t>(direction);
  // Either call writes to the same angle, and its result code is passed on as it is; the angle
  // stays 0 when the call sets none.
  const int r = region == nullptr ? estimateWholeSkew(layout, &angle, &copy.p, a, d, 0, thoroughness)
                                  : deskewRegionImage(layout, &angle, &copy.p, *region, a, d, 0, thoroughness);
  return {r, angle};
}
