#pragma once
// Saving a rectangle of a page image file at a lower resolution, for the
// exports of image regions.

#include <cstdint>
#include <string>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// The source image: its file and the facts the caller knows of it (the
// 16-bit values of the page records).
struct ImageFileFacts {
  std::string path;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t resolution = 0;  // dots per inch
};

// What is saved: the rectangle (inclusive pixel edges x1, y1, x2, y2,
// clipped to the picture), the target file, its resolution in dots per
// inch, its format (kPictFile*) and the JPEG quality.
struct RegionTarget {
  Rect rect;
  std::string path;
  int resolution = 0;
  int format = kPictFileBmp;
  int quality = 75;
};

// The resolution a region is saved at. A 1-bit picture takes its own
// resolution in place of the target's: 0.4 of it (truncated) for quality
// 30, 0.7 of it for quality 75, all of it otherwise. Then a resolution
// below 73 dpi on either side (the target's or the source's, `sourceDpi`)
// gives 72; a target at or above the source's gives the source's.
int regionResolution(int target, int quality, int loadedBits, int loadedDpi, int sourceDpi);

// Loads, cuts, shrinks to the region resolution and saves: the picture is
// shrunk with smoothing by region resolution / source resolution when that
// ratio lies between 0.1 and 1 (both excluded), otherwise cut as it is; the
// file states the region resolution. 1 when saved, else 0.
int SaveImageRegion(const ImageFileFacts& source, const RegionTarget& target);

// The two halves of SaveImageRegion, for callers that paint on the loaded
// picture before it is cut. loadRegionSource loads the source file with
// its resolution preset (kImgOk or the image layer's code);
// saveRegionOfPicture does the rest on the loaded picture (left as it was).
short loadRegionSource(const ImageFileFacts& source, CPICT_INFO& picture);
int saveRegionOfPicture(const CPICT_INFO& picture, const ImageFileFacts& source, const RegionTarget& target);

}  // namespace quvel::app
