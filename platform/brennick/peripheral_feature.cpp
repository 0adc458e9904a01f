// The peripheral feature of the normalised character (peripheralFeat).
//
// Method: first- and second-layer peripheral features (outer contour
// profiles), long used for printed Japanese: seen from each side of the
// 48 x 48 square, how deep the first and the second stroke lie. They
// describe the outline of a character, which the gradient feature's zones
// see only locally.
//
// A cell is black when its ink level is at least half. For each of the four
// sides (0 left, 1 right, 2 top, 3 bottom) the 48 scan lines that enter the
// square from that side (rows for left and right, columns for top and
// bottom) are grouped into 8 strips of 6 lines, in order of increasing row
// or column. Along each line, the first layer is the depth of the first
// black cell and the second layer the depth of the first black cell after
// the first black run, both 48 when there is none. A byte is the sum of one
// layer's depths over the strip's 6 lines scaled to 0..255:
// round(sum x 255 / 288).
// Byte index = 16 x side + 8 x layer + strip.

#include "platform/brennick/peripheral_feature.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/base/bit_pixels.h"
#include "platform/brennick/fine_feature.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

namespace {

constexpr int kLinesPerStrip = kNormSize / kStrips;
constexpr int kStripMax = kLinesPerStrip * kNormSize;

// The black cells of one scan line as bits, bit d for depth d from the
// side the line enters (bits 48 and above clear).
using LineBits = std::uint64_t;

// Depths of the first and second black run along one scan line.
void layerDepths(LineBits line, int& first, int& second) {
  first = line != 0 ? std::countr_zero(line) : kNormSize;
  second = kNormSize;
  if (first == kNormSize) return;
  // The end of the first run: bits above 47 are clear, so it ends by 48.
  const int end = first + std::countr_one(line >> first);
  const LineBits rest = end < kNormSize ? line >> end : 0;
  if (rest != 0) second = end + std::countr_zero(rest);
}


// The black cells of one row of the square (48 levels), bit x for cell x.
LineBits blackCells(const std::uint32_t* row) {
  LineBits bits = 0;
#if defined(__SSE2__) && defined(__x86_64__)
  // level >= kHalfInk as a signed comparison of the levels offset by 2^31.
  const __m128i offset = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i limit = _mm_set1_epi32(static_cast<int>((kHalfInk - 1) ^ 0x80000000u));
  for (int x = 0; x < kNormSize; x += 4) {
    const __m128i levels = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), offset);
    const int four = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(levels, limit)));
    bits |= static_cast<LineBits>(four) << x;
  }
#else
  for (int x = 0; x < kNormSize; ++x) bits |= LineBits{row[x] >= kHalfInk} << x;
#endif
  return bits;
}

// A line of 48 cells read from the other end.
LineBits reversedLine(LineBits line) {
  LineBits reversed = 0;
  for (int byte = 0; byte < kNormSize / 8; ++byte)
    reversed |= LineBits{quvel::reversedBitsInByte(static_cast<std::uint8_t>(line >> (8 * byte)))} << (kNormSize - 8 - 8 * byte);
  return reversed;
}

// The scan lines of the four sides: rows read from the left and from the
// right, columns read from the top and from the bottom.
struct SideLines {
  LineBits lines[kSides][kNormSize] = {};

  explicit SideLines(const std::uint32_t* plane) {
    constexpr int kLast = kNormSize - 1;
    for (int y = 0; y < kNormSize; ++y) {
      const LineBits fromLeft = blackCells(plane + (kFrameMargin + y) * kPlaneStride + kFrameMargin);
      lines[0][y] = fromLeft;
      lines[1][y] = reversedLine(fromLeft);
      // The columns from the row's black cells.
      for (LineBits rest = fromLeft; rest != 0; rest &= rest - 1) {
        const int x = std::countr_zero(rest);
        lines[2][x] |= LineBits{1} << y;
        lines[3][x] |= LineBits{1} << (kLast - y);
      }
    }
  }
};

}  // namespace

}  // namespace quvel::brennick::detail

using namespace quvel::brennick::detail;

std::int16_t peripheralFeat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature) {
  if (plane == nullptr || feature == nullptr) return kBrennickFailed;
  std::fill(feature, feature + kPeripheralBytes, 0);
  if (size != kNormSize) return kBrennickFailed;
  const SideLines scans(plane);
  for (int side = 0; side < kSides; ++side) {
    int sums[kLayers][kStrips] = {};
    for (int line = 0; line < kNormSize; ++line) {
      int first = 0, second = 0;
      layerDepths(scans.lines[side][line], first, second);
      sums[0][line / kLinesPerStrip] += first;
      sums[1][line / kLinesPerStrip] += second;
    }
    for (int layer = 0; layer < kLayers; ++layer) {
      for (int strip = 0; strip < kStrips; ++strip) {
        feature[side * kLayers * kStrips + layer * kStrips + strip] =
            static_cast<std::uint8_t>((sums[layer][strip] * 255 + kStripMax / 2) / kStripMax);
      }
    }
  }
  return kBrennickOk;
}
