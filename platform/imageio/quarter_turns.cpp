// Quarter and half turns in place. Binary pictures turn by 8 x 8 bit-block
// transposes; the other depths move whole pixels.

#include <cstring>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/imageio/bit_rows.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

// Transposes a binary picture: output row i holds source column i, with
// source rows taken in the order of `sourceRows` (H entries) and output
// rows written at `outRows` (W entries). Padding bits of the output stay 0.
void transposeBits(const std::vector<const std::uint8_t*>& sourceRows, std::int32_t width,
                   const std::vector<std::uint8_t*>& outRows) {
  const auto height = static_cast<std::int32_t>(sourceRows.size());
  const std::int32_t blockColumns = (width + 7) / 8;
  for (std::int32_t y0 = 0; y0 < height; y0 += 8) {
    const std::int32_t rows = std::min(8, height - y0);
    for (std::int32_t bx = 0; bx < blockColumns; ++bx) {
      std::uint64_t block = 0;
      for (std::int32_t r = 0; r < rows; ++r) block |= std::uint64_t(sourceRows[y0 + r][bx]) << (8 * (7 - r));
      if (block == 0) continue;  // the output is zeroed already
      block = quvel::transposeBitBlock(block);
      const std::int32_t columns = std::min(8, width - bx * 8);
      for (std::int32_t c = 0; c < columns; ++c) {
        outRows[bx * 8 + c][y0 / 8] = static_cast<std::uint8_t>(block >> (8 * (7 - c)));
      }
    }
  }
}

// Output pixel (u, v) of a picture turned by `quarter` counter-clockwise
// quarter turns takes source pixel sourceX/sourceY.
struct Turn {
  int quarter;  // 1, 2 or 3
  std::int32_t w, h;  // source size
  std::int32_t sourceX(std::int32_t u, std::int32_t v) const { return quarter == 1 ? w - 1 - v : quarter == 2 ? w - 1 - u : v; }
  std::int32_t sourceY(std::int32_t u, std::int32_t v) const { return quarter == 1 ? u : quarter == 2 ? h - 1 - v : h - 1 - u; }
};

void turnBinary(const CPICT_INFO& src, CPICT_INFO& out, int quarter) {
  const std::int32_t w = src.width, h = src.height;
  if (quarter == 2) {
    // Each output row is a source row read backwards.
    std::vector<std::uint8_t> reversed(std::size_t(src.bytesPerRow));
    const std::int32_t rowBits = src.bytesPerRow * 8;
    for (std::int32_t v = 0; v < h; ++v) {
      const std::uint8_t* s = rowOf(src, h - 1 - v);
      for (std::int32_t i = 0; i < src.bytesPerRow; ++i) {
        std::uint8_t b = s[src.bytesPerRow - 1 - i];
        b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
        b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
        b = static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
        reversed[i] = b;
      }
      copyBits(rowOf(out, v), 0, reversed.data(), rowBits - w, w);
    }
    return;
  }
  // Counter-clockwise: transpose, output rows bottom-up. Clockwise:
  // transpose of the source read bottom-up.
  std::vector<const std::uint8_t*> sourceRows(static_cast<std::size_t>(h));
  for (std::int32_t y = 0; y < h; ++y) sourceRows[y] = rowOf(src, quarter == 3 ? h - 1 - y : y);
  std::vector<std::uint8_t*> outRows(static_cast<std::size_t>(w));
  for (std::int32_t x = 0; x < w; ++x) outRows[x] = rowOf(out, quarter == 1 ? w - 1 - x : x);
  // Source padding bits must not reach the output: they are past column w.
  transposeBits(sourceRows, w, outRows);
  // Rows of the source past a multiple of 8 were not read, so padding of
  // the output rows (bits past h) is still zero.
}

template <int Bytes>
void turnBytes(const CPICT_INFO& src, CPICT_INFO& out, const Turn& t) {
  for (std::int32_t v = 0; v < out.height; ++v) {
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) {
      const std::uint8_t* s = rowOf(src, t.sourceY(u, v)) + std::ptrdiff_t(t.sourceX(u, v)) * Bytes;
      for (int k = 0; k < Bytes; ++k) o[u * Bytes + k] = s[k];
    }
  }
}

void turnNibbles(const CPICT_INFO& src, CPICT_INFO& out, const Turn& t) {
  for (std::int32_t v = 0; v < out.height; ++v) {
    std::uint8_t* o = rowOf(out, v);
    for (std::int32_t u = 0; u < out.width; ++u) setNibble(o, u, nibbleAt(rowOf(src, t.sourceY(u, v)), t.sourceX(u, v)));
  }
}

// Turns a picture counter-clockwise by `quarter` quarter turns, in place.
short turnCounterClockwise(CPICT_INFO* picture, int quarter) {
  if (!hasPixels(picture)) return kImgInvalid;
  quarter = ((quarter % 4) + 4) % 4;
  if (quarter == 0) return kImgOk;
  return noThrow([&] {
    const bool swap = quarter != 2;
    PictHolder out;
    const short r = newPicture(*out, *picture, swap ? picture->height : picture->width,
                               swap ? picture->width : picture->height, picture->bitsPerPixel, picture);
    if (r != kImgOk) return r;
    const Turn t{quarter, picture->width, picture->height};
    switch (picture->bitsPerPixel) {
      case 1:
        turnBinary(*picture, *out, quarter);
        break;
      case 4:
        turnNibbles(*picture, *out, t);
        break;
      case 8:
        turnBytes<1>(*picture, *out, t);
        break;
      default:
        turnBytes<3>(*picture, *out, t);
    }
    // The turned picture keeps the record's own fields; x and y resolution
    // exchange with the axes on a quarter turn.
    if (swap) std::swap(out->xResolution, out->yResolution);
    out.moveTo(picture);
    return kImgOk;
  });
}

short asZeroOnFailure(short r) { return r == kImgOk ? 1 : 0; }

}  // namespace

short Make90DegreeRotatedImage(CPICT_INFO* picture) { return asZeroOnFailure(turnCounterClockwise(picture, 3)); }
short Make180DegreeRotatedImage(CPICT_INFO* picture) { return asZeroOnFailure(turnCounterClockwise(picture, 2)); }
short Make270DegreeRotatedImage(CPICT_INFO* picture) { return asZeroOnFailure(turnCounterClockwise(picture, 1)); }

short MIMakeRotatedImage(CPICT_INFO* picture, int angle) {
  if (angle % 90 != 0) return kImgInvalid;
  return turnCounterClockwise(picture, angle / 90);
}
