/*
 * Turns a 1-bit picture by walking the output and looking up, for each of its pixels, the source
 * pixel it came from, so the result has no holes. rotateBinaryByAngle sizes and allocates the
 * output, then has rotateRow fill it row by row; rotateBinaryImage swaps the result into the
 * caller's record. The output starts zeroed, and whatever maps outside the source is simply left
 * white.
 */
#include "engine/imageprep/binary_rotation.h"

#include <cmath>
#include <numbers>

#include "engine/imageprep/bit_image.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

// Outputs whose eight source positions of a byte all lie further than this
// outside the source are white without looking.
constexpr double kSkipMargin = 16.0;

struct Mapping {
  double cosA, sinA;
  double cx, cy, ox, oy;  // source and output centres
  // The width counts the padding bits of a row too, so it can exceed the picture's width field.
  std::int32_t sourceWidth, sourceHeight;
};

bool positionsOutside(double from, double step, double limit) {
  // Positions change linearly, so when the first and the eighth lie beyond the same side, the six
  // between do too.
  const double to = from + 7 * step;
  return (from < -kSkipMargin && to < -kSkipMargin) || (from > limit + kSkipMargin && to > limit + kSkipMargin);
}

// Fills one output row, a byte (eight pixels) at a time; along the row the
// source position advances by cos and sin.
void rotateRow(const Mapping& m, const std::uint8_t* const* rows, std::uint8_t* out, std::int32_t outBytes,
               std::int32_t v) {
  const double rowX = m.cx - m.ox * m.cosA - (v - m.oy) * m.sinA + 0.5;
  const double rowY = m.cy - m.ox * m.sinA + (v - m.oy) * m.cosA + 0.5;
  for (std::int32_t byte = 0; byte < outBytes; ++byte) {
    // Recomputed from the row start for each byte, so the rounding error of repeated adding covers
    // at most eight steps.
    double xs = rowX + byte * 8 * m.cosA;
    double ys = rowY + byte * 8 * m.sinA;
    if (positionsOutside(xs, m.cosA, m.sourceWidth) || positionsOutside(ys, m.sinA, m.sourceHeight)) continue;
    std::uint8_t bits = 0;
    for (int k = 0; k < 8; ++k, xs += m.cosA, ys += m.sinA) {
      const auto x = static_cast<std::int32_t>(xs);  // toward zero
      const auto y = static_cast<std::int32_t>(ys);
      // The lower bounds are tested before truncation: -0.4 becomes column 0 and is used, while
      // -1.0 would index before the row.
      if (xs <= -1.0 || ys <= -1.0 || x >= m.sourceWidth || y >= m.sourceHeight) continue;
      if (rows[y][x >> 3] & (0x80 >> (x & 7))) bits |= static_cast<std::uint8_t>(0x80 >> k);
    }
    out[byte] = bits;
  }
}

}  // namespace

int rotateBinaryByAngle(CPICT_INFO* out, const CPICT_INFO* source, double angle, std::int16_t enlarge) {
  *out = *source;
  if (source->pixels == nullptr) return kRotationOk;
  // Drops the pointers copied from the source, so that clearing `out` after a failure cannot
  // release the source's pixels.
  out->pixels = nullptr;
  out->colorTable = nullptr;
  out->colorCount = 0;
  const double a = angle * std::numbers::pi / 180.0;
  const double cosA = std::cos(a), sinA = std::sin(a);
  const double W = source->bytesPerRow * 8.0, H = source->height;
  std::int32_t bytes = source->bytesPerRow, height = source->height;
  if (enlarge == 1) {
    // At 3 degrees, 100 bytes by 1000 rows give 106 bytes, raised to 108, and 1040 rows.
    bytes = static_cast<std::int32_t>((W * std::fabs(cosA) + H * std::fabs(sinA) + 0.5) / 8 + 0.5);
    if (bytes % 4 != 0) bytes += 4 - bytes % 4;
    height = static_cast<std::int32_t>(W * std::fabs(sinA) + H * std::fabs(cosA) + 0.5);
  }
  out->bytesPerRow = bytes;
  out->width = bytes * 8;
  out->height = height;
  out->pixels = allocZeroed(static_cast<std::size_t>(bytes) * height);
  if (out->pixels == nullptr) return kRotationNoMemory;
  if (source->height == 0) return kRotationOk;
  auto** rows = static_cast<const std::uint8_t**>(CALLOC(source->height, sizeof(std::uint8_t*)));
  if (rows == nullptr) {
    ClearCPictInfo(out);
    return kRotationNoMemory;
  }
  for (std::int32_t y = 0; y < source->height; ++y) rows[y] = source->pixels + std::size_t(y) * source->bytesPerRow;
  // Halving before multiplying keeps the horizontal centres on byte boundaries: 101 bytes give
  // 400, not 404.
  const Mapping m{cosA,
                  sinA,
                  double(source->bytesPerRow / 2 * 8),
                  double(source->height / 2),
                  double(bytes / 2 * 8),
                  double(height / 2),
                  source->bytesPerRow * 8,
                  source->height};
  for (std::int32_t v = 0; v < height; ++v) rotateRow(m, rows, out->pixels + std::size_t(v) * bytes, bytes, v);
  FREE(rows, sizeof(std::uint8_t*) * source->height);
  return kRotationOk;
}

int rotateBinaryImage(CPICT_INFO* image, double angle, std::int16_t enlarge) {
  if (image->pixels == nullptr) return kRotationOk;
  CPICT_INFO turned;
  if (rotateBinaryByAngle(&turned, image, angle, enlarge) != kRotationOk) return kRotationNoMemory;
  // The old pixels go only after the turn has succeeded.
  ClearCPictInfo(image);
  *image = turned;
  return kRotationOk;
}
