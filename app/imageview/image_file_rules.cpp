/*
 * Gives a page read from an image file square pixels and the single resolution it is registered
 * with. The loading code calls stretchToSquarePixels first and then passes the horizontal
 * resolution to one of the two resolution functions, so on a fax page they see the higher value
 * and not the original one. No state is shared between the functions.
 */
#include "app/imageview/image_file_rules.h"

#include "app/core/picture_holder.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

constexpr int kMaxFileResolution = 600;
constexpr int kCameraMinResolution = 200;

// Both sides below (w, h), in either orientation.
bool below(std::int32_t width, std::int32_t height, std::int32_t w, std::int32_t h) {
  return (width < w && height < h) || (width < h && height < w);
}

// The limits rise and the first match wins, so their order matters: 1700 x 2300 fails the first
// test in both orientations, passes the second and gets 300.
int resolutionOfCameraPixels(std::int32_t width, std::int32_t height) {
  if (below(width, height, 1664, 2349)) return 200;
  if (below(width, height, 2491, 3518)) return 300;
  if (below(width, height, 3318, 4688)) return 400;
  return 600;
}

}  // namespace

int multiPageResolution(int storedResolution, int defaultResolution) {
  return storedResolution >= 1 && storedResolution <= kMaxFileResolution ? storedResolution : defaultResolution;
}

int onePageResolution(int storedResolution, bool exif, std::int32_t width, std::int32_t height,
                      int defaultResolution) {
  // Camera data raises the lowest accepted value: a stored 72 with camera data is passed over, and
  // 3000 x 4000 pixels then give 400.
  const int lowest = exif ? kCameraMinResolution : 1;
  if (storedResolution >= lowest && storedResolution <= kMaxFileResolution) return storedResolution;
  return exif ? resolutionOfCameraPixels(width, height) : defaultResolution;
}

int stretchToSquarePixels(CPICT_INFO* picture) {
  const int x = picture->xResolution;
  const int y = picture->yResolution;
  // A missing resolution counts as done, because the ratios below would divide by it.
  if (x <= 0 || y <= 0 || x == y) return 1;
  // Only the axis of the lower resolution grows: 204 x 98 gives xScale 1.0 and yScale 204 / 98,
  // about 2.08.
  const double xScale = x < y ? double(y) / x : 1.0;
  const double yScale = y < x ? double(x) / y : 1.0;
  PictureHolder stretched;
  if (MakeXYExpandImageFromPict(picture, &stretched.p, xScale, yScale, 2, 144) != kImgOk) return 0;
  // The result moves into the caller's record: the old contents go first, the record is copied,
  // and the local one is reset so that the two do not both own the image.
  ClearCPictInfo(picture);
  *picture = stretched.p;
  InitCPictInfo(&stretched.p);
  const std::int16_t higher = static_cast<std::int16_t>(x > y ? x : y);
  picture->xResolution = higher;
  picture->yResolution = higher;
  return 1;
}

}  // namespace quvel::app
