// The background colour around letters: the mean colour where the letter
// mask is white.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/base/bit_pixels.h"
#include "platform/lumwick/lumwick.h"
#include "platform/lumwick/picture_checks.h"

namespace {

using quvel::lumwick::takesColorPicture;
using quvel::lumwick::takesMask;

// Sums of each component and of its square, in storage order.
struct ComponentSums {
  std::array<double, 3> sum{};
  std::array<double, 3> square{};
  std::int64_t count = 0;

  void add(int a, int b, int c) {
    const int v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      sum[k] += v[k];
      square[k] += double(v[k]) * v[k];
    }
    ++count;
  }
};

// Adds pixel x of a picture row. Palette entries give blue, green, red (the
// storage order of a 24-bit pixel); an index past the table gives grey.
void addPixel(ComponentSums& s, const CPICT_INFO& p, const std::uint8_t* row, std::int32_t x) {
  if (p.bitsPerPixel == 24) {
    s.add(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    return;
  }
  // A 4-bit row packs two pixels to a byte with the left one in the high half, so x = 5 reads byte
  // 2 and takes its low four bits.
  const std::uint8_t index = p.bitsPerPixel == 8 ? row[x] : ((x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4));
  if (p.colorTable != nullptr && index < p.colorCount) {
    const PictColor& c = p.colorTable[index];
    // Only the low byte of each component is summed, which keeps palette colours on the same 0 to
    // 255 scale as 24-bit pixels.
    s.add(c.b & 0xFF, c.g & 0xFF, c.r & 0xFF);
    return;
  }
  s.add(index, index, index);
}

// Picks the entry with the smallest squared distance to the mean. The comparison is strict, so the
// lowest index wins a tie. The table must not be null; the caller tests that first.
std::int16_t nearestPaletteIndex(const CPICT_INFO& p, const BackgroundColor& mean) {
  std::int16_t best = 0;
  // Minus one means that no entry has been measured yet, so the first one is always taken.
  long bestDistance = -1;
  for (std::int16_t i = 0; i < p.colorCount; ++i) {
    const PictColor& c = p.colorTable[i];
    const long db = long(c.b & 0xFF) - mean.c0;
    const long dg = long(c.g & 0xFF) - mean.c1;
    const long dr = long(c.r & 0xFF) - mean.c2;
    const long d = db * db + dg * dg + dr * dr;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

template <typename T>
void put(T* out, const T& value) {
  if (out != nullptr) *out = value;
}

}  // namespace

int MIGetLetterBackgroundColorFromCPICT(const CPICT_INFO* picture, const CPICT_INFO* letterMask,
                                        const quvel::Rect* rect, std::int32_t* pixelCount, BackgroundColor* color,
                                        BackgroundColor* spread, BackgroundColor* palette) {
  // The outputs are cleared before the arguments are checked, so they read as zero on every early
  // return. Each may be null, as put skips null pointers.
  put(pixelCount, std::int32_t{0});
  put(color, BackgroundColor{});
  put(spread, BackgroundColor{});
  put(palette, BackgroundColor{});
  if (!takesColorPicture(picture) || !takesMask(letterMask) || rect == nullptr) return kLumwickWrongPicture;

  // Columns x1 .. x2 - 1, rows y1 .. y2, inside both pictures.
  const std::int32_t width = std::min(picture->width, letterMask->bytesPerRow * 8);
  const std::int32_t height = std::min(picture->height, letterMask->height);
  const std::int32_t x1 = std::max(rect->x1, 0);
  const std::int32_t y1 = std::max(rect->y1, 0);
  const std::int32_t x2 = std::min(rect->x2, width);
  const std::int32_t y2 = std::min(rect->y2, height - 1);

  ComponentSums s;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* maskRow = letterMask->pixels + std::ptrdiff_t(y) * letterMask->bytesPerRow;
    const std::uint8_t* row = picture->pixels + std::ptrdiff_t(y) * picture->bytesPerRow;
    for (std::int32_t x = x1; x < x2; ++x) {
      // A clear mask bit marks background. The test comes first so that letter pixels never enter
      // the sums.
      if (!quvel::bitPixel(maskRow, x)) addPixel(s, *picture, row, x);
    }
  }
  // With no background pixel the means would divide by zero. The call still succeeds, and a pixel
  // count of 0 tells this case from a truly black background.
  if (s.count == 0) return kLumwickOk;
  BackgroundColor mean;
  BackgroundColor deviation;
  std::int16_t* m[3] = {&mean.c0, &mean.c1, &mean.c2};
  std::int16_t* d[3] = {&deviation.c0, &deviation.c1, &deviation.c2};
  for (int k = 0; k < 3; ++k) {
    // The spread is the square root of the mean square less the squared mean. Values 10 and 20
    // give average 15, mean square 250, variance 25 and spread 5. Rounding can push the variance
    // of a flat area slightly below zero, hence the clamp before the root. Both results drop their
    // fractions.
    const double average = s.sum[k] / double(s.count);
    *m[k] = static_cast<std::int16_t>(average);
    *d[k] = static_cast<std::int16_t>(std::sqrt(std::max(0.0, s.square[k] / double(s.count) - average * average)));
  }
  put(pixelCount, static_cast<std::int32_t>(std::min<std::int64_t>(s.count, INT32_MAX)));
  put(color, mean);
  put(spread, deviation);
  if (picture->colorTable != nullptr && picture->colorCount > 0) {
    // The palette index travels in the first component, the other two staying 0. It is chosen from
    // the mean after its fraction was dropped.
    put(palette, BackgroundColor{nearestPaletteIndex(*picture, mean), 0, 0});
  }
  return kLumwickOk;
}
