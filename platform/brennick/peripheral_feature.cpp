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

#include "platform/brennick/fine_feature.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

namespace {

constexpr int kLinesPerStrip = kNormSize / kStrips;
constexpr int kStripMax = kLinesPerStrip * kNormSize;

// The black cells of one scan line as bits, bit d for depth d from the
// side the line enters (bits 48 and above clear).
using LineBits = std::uint64_t;

// Depths of the first and second black run along one scan line. Bits 48
// and above are clear, so a stop bit at depth 48 (or at the line's end seen
// from the first run's end) gives kNormSize where there is no run, without a
// branch.
void layerDepths(LineBits line, int& first, int& second) {
  constexpr LineBits kStop = LineBits{1} << kNormSize;
  first = __builtin_ctzll(line | kStop);
  // The end of the first run (kNormSize when there is none).
  const int end = first + __builtin_ctzll(~(line >> first));
  second = end + __builtin_ctzll((line >> end) | (kStop >> end));
}

// The black cells of one row of the square (48 levels), bit x for cell x.
LineBits blackCells(const std::uint32_t* row) {
  LineBits bits = 0;
#if defined(__SSE2__) && defined(__x86_64__)
  // level >= kHalfInk as a signed comparison of the levels offset by 2^31;
  // the masks of sixteen levels packed to bytes, one movemask for them.
  const __m128i offset = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i limit = _mm_set1_epi32(static_cast<int>((kHalfInk - 1) ^ 0x80000000u));
  auto black4 = [&](int x) {
    const __m128i levels = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), offset);
    return _mm_cmpgt_epi32(levels, limit);
  };
  for (int x = 0; x < kNormSize; x += 16) {
    const __m128i low = _mm_packs_epi32(black4(x), black4(x + 4));
    const __m128i high = _mm_packs_epi32(black4(x + 8), black4(x + 12));
    const auto sixteen = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    bits |= static_cast<LineBits>(sixteen) << x;
  }
#else
  for (int x = 0; x < kNormSize; ++x) bits |= LineBits{row[x] >= kHalfInk} << x;
#endif
  return bits;
}

// A line of 48 cells read from the other end: the word's bits reversed
// (its bytes swapped, then each byte's bits), the 16 clear bits shifted out.
LineBits reversedLine(LineBits line) {
  LineBits v = __builtin_bswap64(line);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
  v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
  v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
  return v >> (64 - kNormSize);
}

// Turns a 64 x 64 bit square about its diagonal: bit x of lines[y] becomes
// bit y of lines[x]. The blocks off the diagonal are swapped, halving their
// size each round (32, 16, ... 1 lines); each round's lines pair up in runs
// of `half` consecutive lines, which the compiler takes several at a time.
void transposeSquare(LineBits (&lines)[64]) {
  LineBits mask = 0x00000000FFFFFFFFull;
  for (int half = 32; half != 0; half >>= 1, mask ^= mask << half) {
    for (int base = 0; base < 64; base += 2 * half) {
      for (int k = base; k < base + half; ++k) {
        const LineBits t = ((lines[k] >> half) ^ lines[k + half]) & mask;
        lines[k] ^= t << half;
        lines[k + half] ^= t;
      }
    }
  }
}

// The scan lines of the four sides: rows read from the left and from the
// right, columns read from the top and from the bottom.
struct SideLines {
  LineBits lines[kSides][kNormSize];

  explicit SideLines(const std::uint32_t* plane) {
    LineBits square[64] = {};
    for (int y = 0; y < kNormSize; ++y) {
      const LineBits fromLeft = blackCells(plane + (kFrameMargin + y) * kPlaneStride + kFrameMargin);
      lines[0][y] = fromLeft;
      lines[1][y] = reversedLine(fromLeft);
      square[y] = fromLeft;
    }
    // The columns: bit y of column x is cell (x, y).
    transposeSquare(square);
    for (int x = 0; x < kNormSize; ++x) {
      lines[2][x] = square[x];
      lines[3][x] = reversedLine(square[x]);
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
    for (int strip = 0; strip < kStrips; ++strip) {
      for (int line = strip * kLinesPerStrip; line < (strip + 1) * kLinesPerStrip; ++line) {
        int first = 0, second = 0;
        layerDepths(scans.lines[side][line], first, second);
        sums[0][strip] += first;
        sums[1][strip] += second;
      }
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
