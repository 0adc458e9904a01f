// Enlargement and free scaling by nearest pixel, bilinear or bicubic
// interpolation.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/imageio/bit_rows.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

constexpr int kModeBilinear = 2;
constexpr int kModeBicubic = 3;

// Interpolation taps of one target index along one axis.
struct Taps {
  std::int32_t index[4];
  float weight[4];
};

std::vector<Taps> axisTaps(std::int32_t size, std::int32_t target, double scale, int mode) {
  std::vector<Taps> taps(static_cast<std::size_t>(target));
  const int n = mode == kModeBicubic ? 4 : 2;
  for (std::int32_t t = 0; t < target; ++t) {
    const double s = (t + 0.5) / scale - 0.5;
    const double base = std::floor(s);
    const double f = s - base;
    Taps& k = taps[t];
    for (int i = 0; i < 4; ++i) {
      const std::int64_t at = std::int64_t(base) + (n == 4 ? i - 1 : i);
      k.index[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, size - 1));
      k.weight[i] = 0;
    }
    if (n == 2) {
      k.weight[0] = float(1 - f);
      k.weight[1] = float(f);
    } else {
      // Catmull-Rom cubic.
      const double f2 = f * f, f3 = f2 * f;
      k.weight[0] = float(-0.5 * f3 + f2 - 0.5 * f);
      k.weight[1] = float(1.5 * f3 - 2.5 * f2 + 1);
      k.weight[2] = float(-1.5 * f3 + 2 * f2 + 0.5 * f);
      k.weight[3] = float(0.5 * f3 - 0.5 * f2);
    }
  }
  return taps;
}

std::int32_t scaledSize(std::int32_t size, double scale) {
  const double s = std::floor(size * scale + 0.5);
  return s < 1 ? 1 : s > kImgMaxDimension ? kImgMaxDimension + 1 : static_cast<std::int32_t>(s);
}

std::uint8_t toLevel(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

void scaleNearest(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale) {
  std::vector<std::int32_t> xs(static_cast<std::size_t>(out.width));
  for (std::int32_t t = 0; t < out.width; ++t)
    xs[t] = std::min<std::int32_t>(src.width - 1, static_cast<std::int32_t>((t + 0.5) / xScale));
  for (std::int32_t v = 0; v < out.height; ++v) {
    const auto y = std::min<std::int32_t>(src.height - 1, static_cast<std::int32_t>((v + 0.5) / yScale));
    const std::uint8_t* s = rowOf(src, y);
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) copyPixel(o, u, s, xs[u], src.bitsPerPixel);
  }
}

// Separable interpolation over the source's levels. `threshold` >= 0 makes
// a 1-bit output (black below it).
void scaleInterpolated(const CPICT_INFO& src, CPICT_INFO& out, double xScale, double yScale, int mode, int threshold) {
  const bool colour = out.bitsPerPixel == 24;
  const int ch = colour ? 3 : 1;
  const std::size_t w = std::size_t(src.width);
  std::vector<std::uint8_t> levels(w * ch * src.height);
  for (std::int32_t y = 0; y < src.height; ++y) levelsOfRow(src, y, levels.data() + y * w * ch, colour);
  const auto xt = axisTaps(src.width, out.width, xScale, mode);
  const auto yt = axisTaps(src.height, out.height, yScale, mode);
  const int n = mode == kModeBicubic ? 4 : 2;
  std::vector<float> column(w * ch);
  for (std::int32_t v = 0; v < out.height; ++v) {
    // Vertical pass into one row of floats, then the horizontal pass.
    std::fill(column.begin(), column.end(), 0.0f);
    for (int k = 0; k < n; ++k) {
      const std::uint8_t* l = levels.data() + std::size_t(yt[v].index[k]) * w * ch;
      const float wt = yt[v].weight[k];
      for (std::size_t i = 0; i < w * ch; ++i) column[i] += wt * l[i];
    }
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) {
      const Taps& t = xt[u];
      for (int c = 0; c < ch; ++c) {
        float sum = 0;
        for (int k = 0; k < n; ++k) sum += t.weight[k] * column[std::size_t(t.index[k]) * ch + c];
        if (threshold >= 0) {
          if (sum < float(threshold)) setBit(o, u);
        } else {
          o[u * ch + c] = toLevel(sum);
        }
      }
    }
  }
}

short scale(const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale, int mode,
            int threshold) {
  if (!hasPixels(source) || destination == nullptr) return kImgInvalid;
  if (!std::isfinite(xScale) || !std::isfinite(yScale) || xScale <= 0 || yScale <= 0) return kImgInvalid;
  const std::int32_t w = scaledSize(source->width, xScale);
  const std::int32_t h = scaledSize(source->height, yScale);
  if (w > kImgMaxDimension || h > kImgMaxDimension) return kImgTooLarge;
  const bool interpolate = mode == kModeBilinear || mode == kModeBicubic;
  int bits = source->bitsPerPixel;
  if (interpolate && isPalette(*source)) bits = 24;
  return noThrow([&] {
    PictHolder out;
    const short r = newPicture(*out, *source, w, h, bits, bits == source->bitsPerPixel ? source : nullptr);
    if (r != kImgOk) return r;
    if (interpolate) {
      scaleInterpolated(*source, *out, xScale, yScale, mode, source->bitsPerPixel == 1 ? threshold : -1);
    } else {
      scaleNearest(*source, *out, xScale, yScale);
    }
    out.moveTo(destination);
    return kImgOk;
  });
}

}  // namespace

short MakeXYScalingImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale,
                                 int, int mode, int) {
  return scale(source, destination, xScale, yScale, mode, 128);
}

short MakeXYExpandImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double xScale, double yScale,
                                int mode, int threshold) {
  return scale(source, destination, xScale, yScale, mode, std::clamp(threshold, 0, 256));
}

short MakeExpandImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double scale, int mode,
                              int threshold) {
  return MakeXYExpandImageFromPict(source, destination, scale, scale, mode, threshold);
}
