// Rotation by an arbitrary angle: whole pictures onto a canvas that holds
// them, and regions in place.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

// Where the output's centre lies in the source and in the output.
struct Centres {
  double sourceX, sourceY, outX, outY;
};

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
  for (std::int32_t v = 0; v < out.height; ++v) {
    double xs = c.sourceX + (0 - c.outX) * cosA - (v - c.outY) * sinA;
    double ys = c.sourceY + (0 - c.outX) * sinA + (v - c.outY) * cosA;
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u, xs += cosA, ys += sinA) {
      if (nearest) {
        const auto x = static_cast<std::int64_t>(std::floor(xs + 0.5));
        const auto y = static_cast<std::int64_t>(std::floor(ys + 0.5));
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const std::uint8_t* s = rowOf(src, static_cast<std::int32_t>(y));
        const auto xi = static_cast<std::int32_t>(x);
        if (bits == 1) {
          if (bitAt(s, xi)) setBit(o, u);
        } else if (bits == 4) {
          setNibble(o, u, nibbleAt(s, xi));
        } else {
          o[u] = s[xi];
        }
        continue;
      }
      // Bilinear over the four neighbours; those outside the source are white.
      const double fx0 = std::floor(xs), fy0 = std::floor(ys);
      if (fx0 < -1 || fy0 < -1 || fx0 >= w || fy0 >= h) continue;
      const auto x0 = static_cast<std::int32_t>(fx0), y0 = static_cast<std::int32_t>(fy0);
      const double fx = xs - fx0, fy = ys - fy0;
      const std::uint8_t* r0 = y0 >= 0 ? rowOf(src, y0) : nullptr;
      const std::uint8_t* r1 = y0 + 1 < h ? rowOf(src, y0 + 1) : nullptr;
      const bool in0 = x0 >= 0, in1 = x0 + 1 < w;
      for (int k = 0; k < ch; ++k) {
        const double p00 = (r0 && in0) ? r0[x0 * ch + k] : 255.0;
        const double p10 = (r0 && in1) ? r0[(x0 + 1) * ch + k] : 255.0;
        const double p01 = (r1 && in0) ? r1[x0 * ch + k] : 255.0;
        const double p11 = (r1 && in1) ? r1[(x0 + 1) * ch + k] : 255.0;
        const double top = p00 + fx * (p10 - p00), bottom = p01 + fx * (p11 - p01);
        o[u * ch + k] = static_cast<std::uint8_t>(top + fy * (bottom - top) + 0.5);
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
