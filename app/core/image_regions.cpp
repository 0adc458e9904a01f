/*
 * Cuts a rectangle out of a page image, shrinks it if needed and writes it to its own file.
 * SaveImageRegion runs loadRegionSource and then saveRegionOfPicture on the same picture.
 * Shrinking and the output settings touch only the cut copy, so one loaded picture can serve
 * several regions.
 */
#include "app/core/image_regions.h"

#include <algorithm>

#include "app/core/picture_holder.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {

namespace {

constexpr int kLowestResolution = 72;
// Shrinks by this ratio or less are left out: the region is cut as it is.
constexpr double kSmallestShrink = 0.1;

std::int16_t dpiField(int dpi) { return static_cast<std::int16_t>(std::clamp(dpi, 0, 32767)); }

}  // namespace

int regionResolution(int target, int quality, int loadedBits, int loadedDpi, int sourceDpi) {
  int r = target;
  if (loadedBits == 1) {
    if (quality == 30) {
      r = static_cast<int>(loadedDpi * 0.4);
    } else if (quality == 75) {
      r = static_cast<int>(loadedDpi * 0.7);
    } else {
      r = loadedDpi;
    }
  }
  // A 1-bit picture of 150 dpi at quality 30 gives 60, which is raised to 72; one of 200 dpi gives
  // 80 and keeps it.
  if (std::min(r, sourceDpi) < kLowestResolution + 1) return kLowestResolution;
  return r >= sourceDpi ? sourceDpi : r;
}

short loadRegionSource(const ImageFileFacts& source, CPICT_INFO& picture) {
  picture.filePath = source.path.c_str();
  picture.xResolution = picture.yResolution = picture.workResolution = source.resolution;
  const short r = LoadImageFileProc(&picture, 0, 0);
  // filePath only borrows the string's buffer, so it is cleared before the picture can outlive
  // `source`.
  picture.filePath = nullptr;
  return r;
}

int saveRegionOfPicture(const CPICT_INFO& picture, const ImageFileFacts& source, const RegionTarget& target) {
  const int r = regionResolution(target.resolution, target.quality, picture.bitsPerPixel, picture.xResolution,
                                 source.resolution);
  // An unknown source resolution (0 or less) counts as ratio 1, which avoids the division and
  // skips the shrink.
  const double ratio = source.resolution > 0 ? double(r) / source.resolution : 1.0;
  PictureHolder region;
  const Rect& rect = target.rect;
  if (MakeSubPictImageFromPict(&picture, &rect, &region.p) != kImgOk) return 0;
  if (ratio < 1.0 && ratio > kSmallestShrink) {
    PictureHolder shrunk;
    if (MakeShrinkImageFromPict(&region.p, &shrunk.p, ratio, 1) != kImgOk) return 0;
    // From here region holds the picture to save, shrunk or not; the full-size cut leaves with
    // `shrunk`.
    std::swap(region.p, shrunk.p);
  }
  region.p.xResolution = region.p.yResolution = region.p.workResolution = dpiField(r);
  region.p.filePath = target.path.c_str();
  region.p.saveFileType = static_cast<std::int16_t>(target.format);
  region.p.tiffCompression = 0;
  if (target.format == kPictFileJpeg) region.p.jpegQuality = static_cast<std::int16_t>(target.quality);
  const short saved = SaveImageFileProc(&region.p);
  region.p.filePath = nullptr;
  return saved == kImgOk ? 1 : 0;
}

int SaveImageRegion(const ImageFileFacts& source, const RegionTarget& target) {
  PictureHolder picture;
  if (loadRegionSource(source, picture.p) != kImgOk) return 0;
  return saveRegionOfPicture(picture.p, source, target);
}

}  // namespace quvel::app
