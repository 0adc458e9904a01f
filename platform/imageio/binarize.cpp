// Binary pictures from grey and colour ones, and back.

#include <array>
#include <vector>

#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

// Otsu's threshold of a histogram: the level t that best separates the
// levels 0..t from t+1..255 (largest between-class variance).
int otsuThreshold(const std::array<std::uint64_t, 256>& histogram) {
  std::uint64_t total = 0;
  double sumAll = 0;
  for (int i = 0; i < 256; ++i) {
    total += histogram[i];
    sumAll += double(i) * double(histogram[i]);
  }
  if (total == 0) return 127;
  std::uint64_t below = 0;
  double sumBelow = 0;
  double best = -1;
  int bestLevel = 127;
  for (int t = 0; t < 255; ++t) {
    below += histogram[t];
    sumBelow += double(t) * double(histogram[t]);
    if (below == 0 || below == total) continue;
    const double w0 = double(below), w1 = double(total - below);
    const double m0 = sumBelow / w0, m1 = (sumAll - sumBelow) / w1;
    const double between = w0 * w1 * (m0 - m1) * (m0 - m1);
    if (between > best) {
      best = between;
      bestLevel = t;
    }
  }
  // A picture of one level has no second class: keep it white.
  return best < 0 ? -1 : bestLevel;
}

// Writes a 1-bit picture whose pixels are black where the luminance is at
// most `blackMax`; `threshold < 0` with `otsu` picks Otsu's level.
short binarize(const CPICT_INFO* source, CPICT_INFO* destination, int blackMax, bool otsu) {
  if (!hasPixels(source) || destination == nullptr) return kImgInvalid;
  if (source->bitsPerPixel == 1) return MICopyCPictToCPict(source, destination);
  return noThrow([&] {
    std::vector<std::uint8_t> levels(std::size_t(source->width) * source->height);
    const std::size_t w = std::size_t(source->width);
    for (std::int32_t y = 0; y < source->height; ++y) levelsOfRow(*source, y, levels.data() + y * w, false);
    if (otsu) {
      std::array<std::uint64_t, 256> histogram{};
      for (std::uint8_t v : levels) ++histogram[v];
      blackMax = otsuThreshold(histogram);
    }
    PictHolder out;
    const short r = newPicture(*out, *source, source->width, source->height, 1);
    if (r != kImgOk) return r;
    for (std::int32_t y = 0; y < source->height; ++y) {
      const std::uint8_t* l = levels.data() + y * w;
      std::uint8_t* o = rowOf(*out, y);
      for (std::int32_t x = 0; x < source->width; ++x) {
        if (int(l[x]) <= blackMax) setBit(o, x);
      }
    }
    out.moveTo(destination);
    return kImgOk;
  });
}

}  // namespace

short MakeBinDataFromGrayscaleData(const CPICT_INFO* grey, CPICT_INFO* binary, int, int) {
  return binarize(grey, binary, 0, true);
}

short MIMakeBinDataByThreshold(const CPICT_INFO* grey, CPICT_INFO* binary, int threshold, int) {
  return binarize(grey, binary, threshold - 1, false);
}

short ConvertBinaryImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, int, int, int, int) {
  return binarize(source, destination, 0, true);
}

short MakeGrayScaleDataFromBinData(const CPICT_INFO* binary, CPICT_INFO* grey) {
  if (!hasPixels(binary) || grey == nullptr || binary->bitsPerPixel != 1) return kImgInvalid;
  PictHolder out;
  const short r = newPicture(*out, *binary, binary->width, binary->height, 8);
  if (r != kImgOk) return r;
  for (std::int32_t y = 0; y < binary->height; ++y) levelsOfRow(*binary, y, rowOf(*out, y), false);
  out.moveTo(grey);
  return kImgOk;
}
