// Rotation by an arbitrary angle: whole pictures onto a canvas that holds
// them, and regions in place.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/bit_row_words.h"
#include "platform/imageio/bit_rows.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

// Where the output's centre lies in the source and in the output.
struct Centres {
  double sourceX, sourceY, outX, outY;
};

// Positions are fixed-point numbers with 32 fractional bits, so that the
// inner loops step by additions and take integer parts by shifts.
constexpr int kFraction = 32;
constexpr double kOne = double(std::int64_t(1) << kFraction);

std::int64_t toFixed(double v) { return static_cast<std::int64_t>(std::llround(v * kOne)); }

// The output columns [first, last) of a row whose source positions
// x0 + u * dx stay within [low, high): the loop needs no test outside them.
void clipColumns(double x0, double dx, double low, double high, std::int32_t& first, std::int32_t& last) {
  if (std::fabs(dx) < 1e-12) {
    if (x0 < low || x0 >= high) first = last = 0;
    return;
  }
  double a = (low - x0) / dx, b = (high - x0) / dx;
  if (a > b) std::swap(a, b);
  first = std::max<std::int32_t>(first, static_cast<std::int32_t>(std::max(-1.0, std::floor(a) - 1)));
  last = std::min<std::int32_t>(last, static_cast<std::int32_t>(std::min(double(last), std::ceil(b) + 1)));
  if (last < first) last = first;
}

// How many positions pos, pos + step, pos + 2 step, ... (fixed point) share
// the integer part of pos, at most `cap`.
std::int64_t stepsOnSameInteger(std::int64_t pos, std::int64_t step, std::int64_t cap) {
  const std::int64_t floor = pos >> kFraction << kFraction;
  std::int64_t n = cap;
  if (step > 0) {
    n = (floor + (std::int64_t(1) << kFraction) - pos + step - 1) / step;
  } else if (step < 0) {
    n = (pos - floor) / -step + 1;
  }
  return std::min(n, cap);
}

// Copies n 1-bit pixels from pixel sx of the row `src` (`srcBytes` bytes) to
// pixel dx of the row `dst` (`dstBytes` bytes), as copyBits does: up to 56 at
// a time through one 64-bit word of each row while eight bytes from the
// pixels' bytes lie inside both rows, the rest through copyBits. A turned
// page's runs are a few dozen pixels long at a slight angle, and copyBits
// takes their ends a pixel at a time.
void copyRowBits(std::uint8_t* dst, std::int32_t dstBytes, std::int32_t dx, const std::uint8_t* src,
                 std::int32_t srcBytes, std::int32_t sx, std::int32_t n) {
  constexpr std::int32_t kChunk = 56;  // whole in a word whatever the pixels' places in their bytes
  while (n > 0 && (sx >> 3) + 8 <= srcBytes && (dx >> 3) + 8 <= dstBytes) {
    const std::int32_t c = std::min(n, kChunk);
    const std::uint64_t bits = quvel::loadBitRowWord(src + (sx >> 3), 8) << (sx & 7);
    const std::uint64_t mask = (~std::uint64_t{0} << (64 - c)) >> (dx & 7);
    std::uint8_t* to = dst + (dx >> 3);
    const std::uint64_t word = quvel::loadBitRowWord(to, 8);
    quvel::storeBitRowWord((word & ~mask) | ((bits >> (dx & 7)) & mask), to, 8);
    sx += c, dx += c, n -= c;
  }
  if (n > 0) copyBits(dst, dx, src, sx, n);
}

// One output row of a 1-bit picture: the pixels of columns [first, last),
// whose source positions start at (xs, ys) and advance by (stepX, stepY),
// copied from their nearest source pixels. Along a stretch of columns where
// the source row and the source column's offset from the output column stay
// the same, the pixels are one run of the source row, copied as a run; the
// positions are the same sums as a pixel-by-pixel walk takes, so every
// pixel comes from where that walk takes it.
void rotateBitRow(const CPICT_INFO& src, std::uint8_t* o, std::int32_t outBytes, std::int32_t first, std::int32_t last,
                  std::int64_t xs, std::int64_t ys, std::int64_t stepX, std::int64_t stepY) {
  const std::int64_t half = std::int64_t(1) << (kFraction - 1);
  const std::int64_t one = std::int64_t(1) << kFraction;
  for (std::int64_t u = first; u < last;) {
    const std::int64_t y = ys + half;
    const std::int64_t offset = xs + half - (u << kFraction);  // source column - u, fixed point
    const std::int64_t n =
        stepsOnSameInteger(offset, stepX - one, stepsOnSameInteger(y, stepY, std::int64_t(last) - u));
    const std::int64_t row = y >> kFraction, dx = offset >> kFraction;
    if (row >= 0 && row < src.height) {
      const std::int64_t from = std::max(u, -dx), to = std::min(u + n, std::int64_t(src.width) - dx);
      if (from < to)
        copyRowBits(o, outBytes, static_cast<std::int32_t>(from), rowOf(src, static_cast<std::int32_t>(row)),
                    src.bytesPerRow, static_cast<std::int32_t>(from + dx), static_cast<std::int32_t>(to - from));
    }
    u += n, xs += n * stepX, ys += n * stepY;
  }
}

// Fills `out` (already white) with `src` turned by `angle` degrees about the
// given centres. Output pixel (u, v) takes the source position
//   xs = cx + (u - cx') cos a - (v - cy') sin a
//   ys = cy + (u - cx') sin a + (v - cy') cos a,
// advanced by additions along each row.
void rotateInto(const CPICT_INFO& src, CPICT_INFO& out, double angle, const Centres& c) {
  const double a = angle * std::numbers::pi / 180.0;
  const double cosA = std::cos(a), sinA = std::sin(a);
  const std::int32_t w = src.width, h = src.height;
  const int bits = src.bitsPerPixel;
  const bool nearest = bits == 1 || isPalette(src);
  const int ch = bits == 24 ? 3 : 1;
  const std::int64_t stepX = toFixed(cosA), stepY = toFixed(sinA);
  const std::int64_t half = std::int64_t(1) << (kFraction - 1);
  const std::int64_t fractionMask = (std::int64_t(1) << kFraction) - 1;
  for (std::int32_t v = 0; v < out.height; ++v) {
    const double x0 = c.sourceX - c.outX * cosA - (v - c.outY) * sinA;
    const double y0 = c.sourceY - c.outX * sinA + (v - c.outY) * cosA;
    // Nearest pixels come from [-0.5, size - 0.5); bilinear ones from (-1, size).
    const double low = nearest ? -0.5 : -1.0;
    const double slack = nearest ? -0.5 : 0.0;
    std::int32_t first = 0, last = out.width;
    clipColumns(x0, cosA, low, w + slack, first, last);
    clipColumns(y0, sinA, low, h + slack, first, last);
    std::int64_t xs = toFixed(x0) + first * stepX;
    std::int64_t ys = toFixed(y0) + first * stepY;
    std::uint8_t* o = rowOf(out, v);
    if (bits == 1) {
      rotateBitRow(src, o, out.bytesPerRow, first, last, xs, ys, stepX, stepY);
      continue;
    }
    for (std::int32_t u = first; u < last; ++u, xs += stepX, ys += stepY) {
      if (nearest) {
        const std::int64_t x = (xs + half) >> kFraction, y = (ys + half) >> kFraction;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        copyPixel(o, u, rowOf(src, static_cast<std::int32_t>(y)), static_cast<std::int32_t>(x), bits);
        continue;
      }
      // Bilinear over the four neighbours with 8-bit weights; neighbours
      // outside the source are white.
      const std::int64_t xf = xs >> kFraction, yf = ys >> kFraction;
      if (xf < -1 || yf < -1 || xf >= w || yf >= h) continue;
      const auto x0i = static_cast<std::int32_t>(xf), y0i = static_cast<std::int32_t>(yf);
      const auto fx = static_cast<std::uint32_t>((xs & fractionMask) >> (kFraction - 8));
      const auto fy = static_cast<std::uint32_t>((ys & fractionMask) >> (kFraction - 8));
      const std::uint8_t* r0 = y0i >= 0 ? rowOf(src, y0i) : nullptr;
      const std::uint8_t* r1 = y0i + 1 < h ? rowOf(src, y0i + 1) : nullptr;
      const bool in0 = x0i >= 0, in1 = x0i + 1 < w;
      for (int k = 0; k < ch; ++k) {
        const std::uint32_t p00 = (r0 && in0) ? r0[x0i * ch + k] : 255u;
        const std::uint32_t p10 = (r0 && in1) ? r0[(x0i + 1) * ch + k] : 255u;
        const std::uint32_t p01 = (r1 && in0) ? r1[x0i * ch + k] : 255u;
        const std::uint32_t p11 = (r1 && in1) ? r1[(x0i + 1) * ch + k] : 255u;
        const std::uint32_t top = p00 * (256 - fx) + p10 * fx, bottom = p01 * (256 - fx) + p11 * fx;
        o[u * ch + k] = static_cast<std::uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
      }
    }
  }
}

// Rotates a whole region picture about its own centre, keeping its size.
short rotateKeepingSize(CPICT_INFO& picture, double angle) {
  PictHolder out;
  short r = newPicture(*out, picture, picture.width, picture.height, picture.bitsPerPixel, &picture);
  if (r != kImgOk) return r;
  fillWhite(*out);
  const double cx = (picture.width - 1) / 2.0, cy = (picture.height - 1) / 2.0;
  rotateInto(picture, *out, angle, Centres{cx, cy, cx, cy});
  out.moveTo(&picture);
  return kImgOk;
}

}  // namespace

short MIExtendRotation(const CPICT_INFO* source, CPICT_INFO* destination, double angle, int canvas) {
  if (!hasPixels(source) || destination == nullptr || !std::isfinite(angle)) return kImgInvalid;
  const double a = angle * std::numbers::pi / 180.0;
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const std::int32_t unitBytes = CalculateCje(source->width, 1);
  const double W = double(unitBytes) * 8, H = source->height;
  std::int64_t newWidth = source->width, newHeight = source->height;
  double outX = double(unitBytes / 2 * 8);
  if (canvas == 1) {
    std::int64_t bytes = static_cast<std::int64_t>((W * c + H * s + 0.5) / 8 + 0.5);
    bytes = (bytes + 3) / 4 * 4;
    newWidth = bytes * 8;
    newHeight = static_cast<std::int64_t>(W * s + H * c + 0.5);
    outX = double(bytes / 2 * 8);
  }
  if (newWidth > kImgMaxDimension || newHeight > kImgMaxDimension) return kImgTooLarge;
  if (newWidth < 1 || newHeight < 1) return kImgInvalid;
  PictHolder out;
  const short r = newPicture(*out, *source, static_cast<std::int32_t>(newWidth), static_cast<std::int32_t>(newHeight),
                             source->bitsPerPixel, source);
  if (r != kImgOk) return r;
  fillWhite(*out);
  rotateInto(*source, *out, angle,
             Centres{double(unitBytes / 2 * 8), double(source->height / 2), outX, double(newHeight / 2)});
  out.moveTo(destination);
  return kImgOk;
}

short MISimpleRotationByRegion(CPICT_INFO* picture, const quvel::Rect* rect, double angle) {
  if (!hasPixels(picture) || rect == nullptr || !std::isfinite(angle)) return kImgInvalid;
  PictHolder region;
  short r = MakeSubPictImageFromPict(picture, rect, region.get());
  if (r != kImgOk) return r;
  if (angle == 0) return kImgOk;
  r = rotateKeepingSize(*region, angle);
  if (r != kImgOk) return r;
  // The cut was clipped to the picture: paste it back where it came from.
  return CreateBlendImage(picture, std::max(0, std::min(rect->x1, rect->x2)), std::max(0, std::min(rect->y1, rect->y2)),
                          region.get(), 0, 0);
}

short MIExtendSkewHalf(CPICT_INFO* picture, double angle1, double angle2, const quvel::Rect* rect1,
                       const quvel::Rect* rect2) {
  const short r = MISimpleRotationByRegion(picture, rect1, angle1);
  if (r != kImgOk) return r;
  return MISimpleRotationByRegion(picture, rect2, angle2);
}
