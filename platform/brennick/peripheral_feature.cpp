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

#include "platform/brennick/fine_feature.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

namespace {

constexpr int kLinesPerStrip = kNormSize / kStrips;
constexpr int kStripMax = kLinesPerStrip * kNormSize;

// Depths of the first and second black run along one scan line, read by
// `blackAt(depth)`.
template <class BlackAt>
void layerDepths(BlackAt blackAt, int& first, int& second) {
  int d = 0;
  while (d < kNormSize && !blackAt(d)) ++d;
  first = d;
  while (d < kNormSize && blackAt(d)) ++d;
  while (d < kNormSize && !blackAt(d)) ++d;
  second = d;
}

}  // namespace

}  // namespace quvel::brennick::detail

using namespace quvel::brennick::detail;

std::int16_t peripheralFeat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature) {
  if (plane == nullptr || feature == nullptr) return kBrennickFailed;
  std::fill(feature, feature + kPeripheralBytes, 0);
  if (size != kNormSize) return kBrennickFailed;
  auto black = [plane](int x, int y) {
    return planeAt(plane, kFrameMargin + x, kFrameMargin + y) >= kHalfInk;
  };
  constexpr int kLast = kNormSize - 1;
  for (int side = 0; side < kSides; ++side) {
    int sums[kLayers][kStrips] = {};
    for (int line = 0; line < kNormSize; ++line) {
      int first = 0, second = 0;
      switch (side) {
        case 0: layerDepths([&](int d) { return black(d, line); }, first, second); break;
        case 1: layerDepths([&](int d) { return black(kLast - d, line); }, first, second); break;
        case 2: layerDepths([&](int d) { return black(line, d); }, first, second); break;
        default: layerDepths([&](int d) { return black(line, kLast - d); }, first, second); break;
      }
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
