#pragma once
// Pictures for training the region classifier: grey pictures from
// photographs and synthetic drawings, turned into 1-bit pages the way
// printers and scanners do (halftone screens, dithering, error diffusion,
// plain thresholds).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dictbuild/raster.h"
#include "tools/dictbuild/seeded_random.h"

namespace quvel::dictbuild {

// A grey picture, 0 black .. 255 white, row after row.
struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> level;
  GreyPicture() = default;
  GreyPicture(int w, int h, std::uint8_t fill = 255)
      : width(w), height(h), level(static_cast<std::size_t>(w) * h, fill) {}
  std::uint8_t& at(int x, int y) { return level[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return level[static_cast<std::size_t>(y) * width + x]; }
};

// Ways of turning grey into black and white.
enum class Screening : std::uint8_t {
  Threshold,        // one fixed level
  OrderedDither,    // 8 x 8 Bayer matrix
  ClusteredDot,     // a 45-degree dot screen of a printed halftone
  ErrorDiffusion,   // Floyd-Steinberg
};
inline constexpr int kScreeningCount = 4;
const char* screeningName(Screening s);

struct ScreeningChoice {
  Screening method = Screening::Threshold;
  int threshold = 128;   // Threshold
  double cellPx = 6;     // ClusteredDot: screen period in pixels
};

// Picks a screening for a page at `dpi`: the dot screens run at 65 to 150
// lines per inch.
ScreeningChoice drawScreening(SeededRandom& rng, int dpi);

BitImage screenPicture(const GreyPicture& grey, const ScreeningChoice& choice);

// Photographs from Debian's wallpaper packages, read once and kept reduced.
struct Photo {
  std::string name;
  GreyPicture grey;  // at most kPhotoMaxSide pixels on its long side
};
inline constexpr int kPhotoMaxSide = 1600;

// The wallpaper folders searched for photographs.
std::vector<std::filesystem::path> photoFolders();

// Reads every JPEG photograph in `folders` (sorted by path, so
// the order is the same on every machine). Files that cannot be read are
// skipped. `threads` readers work at once.
std::vector<Photo> loadPhotos(const std::vector<std::filesystem::path>& folders, int threads);

// A w x h grey picture cut from a random window of the photograph, scaled
// (area average or bilinear) and with its contrast and brightness varied.
GreyPicture photoPicture(const Photo& photo, int w, int h, SeededRandom& rng);

// Synthetic grey pictures.
GreyPicture gradientPicture(int w, int h, SeededRandom& rng);  // linear and radial ramps
GreyPicture noisePicture(int w, int h, SeededRandom& rng);     // smooth random texture

// Line drawings on white: lines, polylines, circles, rectangles, arcs and
// hatched shapes, `strokePx` wide. Drawn straight to 1 bit.
BitImage lineDrawing(int w, int h, int strokePx, SeededRandom& rng);

// Draws a filled or outlined box on a 1-bit picture (clipped).
void drawBox(BitImage& image, int x1, int y1, int x2, int y2);

}  // namespace quvel::dictbuild
