// Local binarisation of a rectangle of a colour or grey picture by
// Sauvola's threshold on the luminance: a pixel is black when it is darker
// than m * (1 + k * (s / R - 1)), m and s being the mean and standard
// deviation of the window around it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/lumwick/lumwick.h"
#include "platform/lumwick/picture_checks.h"

namespace {

// With this factor a flat area, where s is 0, gets a threshold of 0.8 times its mean; at s = 128
// the threshold equals the mean.
constexpr double kSauvolaK = 0.2;
constexpr double kSauvolaRange = 128.0;
// The window is never less than 15 pixels across, except where the block's edge cuts it.
constexpr int kMinHalfWindow = 7;

std::uint8_t luminanceAt(const CPICT_INFO& p, const std::uint8_t* row, std::int32_t x) {
  // Bytes are stored blue, green, red. The weights add up to 1000, so white stays at 255.
  if (p.bitsPerPixel == 24) return std::uint8_t((114 * row[3 * x] + 587 * row[3 * x + 1] + 299 * row[3 * x + 2]) / 1000);
  const std::uint8_t index = p.bitsPerPixel == 8 ? row[x] : ((x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4));
  if (p.colorTable != nullptr && index < p.colorCount) {
    const PictColor& c = p.colorTable[index];
    return std::uint8_t((114 * (c.b & 0xFF) + 587 * (c.g & 0xFF) + 299 * (c.r & 0xFF)) / 1000);
  }
  return index;
}

// Integral tables of the values and of their squares over a w x h block,
// (w + 1) x (h + 1) entries with a zero first row and column.
struct Integrals {
  // The sizes must be declared before the tables: members are initialised in declaration order,
  // and the tables' lengths are computed from w and h.
  int w;
  int h;
  std::vector<double> sum;
  std::vector<double> squares;
  Integrals(const std::vector<std::uint8_t>& v, int width, int height)
      : w(width), h(height), sum(std::size_t(w + 1) * std::size_t(h + 1)), squares(sum.size()) {
    for (int y = 0; y < h; ++y) {
      double rowSum = 0;
      double rowSquares = 0;
      for (int x = 0; x < w; ++x) {
        const double a = v[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        rowSum += a;
        rowSquares += a * a;
        // Each entry is the one above it plus the current row's running sum, so the tables are
        // built in one pass over the block.
        sum[at(x + 1, y + 1)] = sum[at(x + 1, y)] + rowSum;
        squares[at(x + 1, y + 1)] = squares[at(x + 1, y)] + rowSquares;
      }
    }
  }
  std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(w + 1) + std::size_t(x); }
  // Sum over x0..x1 - 1, y0..y1 - 1.
  double box(const std::vector<double>& t, int x0, int y0, int x1, int y1) const {
    // Takes away the strip to the left and the strip above, then adds back their shared corner,
    // which was subtracted twice. Any window therefore costs four reads, whatever its size.
    return t[at(x1, y1)] - t[at(x0, y1)] - t[at(x1, y0)] + t[at(x0, y0)];
  }
};

void setBit(CPICT_INFO& target, std::int32_t x, std::int32_t y, bool black) {
  std::uint8_t& byte = target.pixels[std::ptrdiff_t(y) * target.bytesPerRow + x / 8];
  const std::uint8_t bit = std::uint8_t(0x80 >> (x % 8));
  byte = black ? std::uint8_t(byte | bit) : std::uint8_t(byte & ~bit);
}

// Both corners are inclusive and must already be clipped to both pictures. Luminance is gathered
// for the whole block before any target bit is written.
void binarizeBlock(const CPICT_INFO& image, const quvel::Rect& r, CPICT_INFO& target) {
  const int w = r.x2 - r.x1 + 1;
  const int h = r.y2 - r.y1 + 1;
  std::vector<std::uint8_t> lum(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = image.pixels + std::ptrdiff_t(r.y1 + y) * image.bytesPerRow;
    for (int x = 0; x < w; ++x) lum[std::size_t(y) * std::size_t(w) + std::size_t(x)] = luminanceAt(image, row, r.x1 + x);
  }
  const Integrals in(lum, w, h);
  // The window grows with the shorter side: a 100 x 40 block gives a half of 20, while a 10 x 10
  // block is raised to 7.
  const int half = std::max(kMinHalfWindow, std::min(w, h) / 2);
  for (int y = 0; y < h; ++y) {
    // Windows are cut at the block's edge, and n counts only the pixels left. At a corner of a
    // large block with a half of 7 that is 8 x 8 = 64. Pixels outside the rectangle have no
    // influence.
    const int y0 = std::max(0, y - half);
    const int y1 = std::min(h, y + half + 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - half);
      const int x1 = std::min(w, x + half + 1);
      const double n = double(x1 - x0) * double(y1 - y0);
      const double m = in.box(in.sum, x0, y0, x1, y1) / n;
      // Rounding may make the variance of an even area slightly negative, which would turn the
      // root into NaN.
      const double s = std::sqrt(std::max(0.0, in.box(in.squares, x0, y0, x1, y1) / n - m * m));
      const double t = m * (1 + kSauvolaK * (s / kSauvolaRange - 1));
      // Equality counts as black, so a wholly black area, with mean and threshold both 0, stays
      // black. An even area of 200 has threshold 160 and turns white.
      setBit(target, r.x1 + x, r.y1 + y, lum[std::size_t(y) * std::size_t(w) + std::size_t(x)] <= t);
    }
  }
}

}  // namespace

int ColorImageLocalBinarization(const CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target) {
  if (!quvel::lumwick::takesColorPicture(image) || !quvel::lumwick::takesMask(target) || rect == nullptr) {
    return kLumwickWrongPicture;
  }
  quvel::Rect r{std::max({rect->x1, 0}), std::max({rect->y1, 0}),
                std::min({rect->x2, image->width - 1, target->bytesPerRow * 8 - 1}),
                std::min({rect->y2, image->height - 1, target->height - 1})};
  // An empty overlap leaves the target as it was.
  if (r.x1 > r.x2 || r.y1 > r.y2) return kLumwickUnchanged;
  // The tables are all allocated before the first bit is set, so running out of memory leaves the
  // target untouched.
  try {
    binarizeBlock(*image, r, *target);
  } catch (const std::bad_alloc&) {
    return kLumwickNoMemory;
  }
  return kLumwickCorrected;
}
