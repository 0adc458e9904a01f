// The gradient direction feature of the normalised character (ver2Feat).
//
// Method: 8-direction gradient feature with Gaussian zone sampling (Liu,
// Nakashima, Sako and Fujisawa), among the strongest directional features
// for Japanese and Chinese character recognition.
//
//  1. The Sobel operator gives the gradient of the ink level at every inner
//     cell of the 60 x 60 frame (x to the right, y upwards).
//  2. Each gradient vector is split between the two of the eight standard
//     directions (0 east, 1 north-east, 2 north, ... 7 south-east) that
//     enclose it, by the parallelogram rule: a vector between east and
//     north-east with components (X, Y), X >= Y >= 0, gives X - Y to east
//     and Y sqrt(2) to north-east. This gives eight direction planes.
//  3. Each plane is blurred with a Gaussian of sigma = sqrt(2) t / pi and
//     sampled at the centres of 7 x 7 zones of the 48 x 48 square, t = 48/7
//     being the zone spacing (the sampling theorem's choice of sigma for
//     that spacing). The blur reaches 9 cells from a centre, so edges in
//     the frame's margins count.
//  4. A value is scaled by the caller's gain g: one straight unit-contrast
//     edge through a zone centre, at right angles to a standard direction,
//     gives about 1.25 g (159 with the recogniser's gain of 127). Zones of
//     printed characters rarely see more than such an edge per direction,
//     so bytes seldom reach 255, where they saturate.
// Byte index = 49 x direction + 7 x zone row + zone column (rows from the
// top, columns from the left). Integer arithmetic throughout.

#include "platform/brennick/gradient_feature.h"

#include <algorithm>
#include <bit>

#include "platform/brennick/fine_feature.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

namespace {

// Gaussian weights exp(-d^2 / (2 sigma^2)) x 4096 for the distance
// d = m / 14 cells, m = 0..126: zone centres lie at multiples of 1/14 of a
// cell (centre of zone k = 125/14 + 96k/14 in cell coordinates).
constexpr std::int32_t kGaussian[127] = {
    4096, 4095, 4092, 4086, 4078, 4069, 4057, 4043, 4026, 4008, 3988, 3965, 3941, 3915, 3887, 3857,
    3825, 3791, 3756, 3719, 3680, 3640, 3598, 3555, 3511, 3465, 3418, 3370, 3320, 3270, 3219, 3167,
    3114, 3060, 3006, 2951, 2895, 2839, 2783, 2726, 2669, 2612, 2554, 2497, 2439, 2382, 2324, 2267,
    2210, 2154, 2097, 2041, 1986, 1931, 1876, 1822, 1769, 1716, 1664, 1613, 1562, 1513, 1464, 1415,
    1368, 1322, 1276, 1231, 1188, 1145, 1103, 1062, 1022, 983,  945,  908,  872,  837,  803,  770,
    738,  707,  677,  648,  619,  592,  565,  540,  515,  491,  468,  446,  425,  404,  385,  366,
    347,  330,  313,  297,  282,  267,  253,  239,  226,  214,  202,  191,  180,  170,  160,  151,
    143,  134,  126,  119,  112,  105,  98,   92,   87,   81,   76,   71,   67,   62,   58};
constexpr int kGaussianReach = 126;  // in 1/14 cells: 9 cells

// Weight of frame coordinate c for zone k (same for rows and columns).
constexpr std::int32_t zoneWeight(int k, int c) {
  const int m = 14 * c - 125 - 96 * k;
  const int d = m < 0 ? -m : m;
  return d <= kGaussianReach ? kGaussian[d] : 0;
}

// The zones that see one frame coordinate, with their weights.
struct ZoneTaps {
  int first = 0;
  int count = 0;
  std::int32_t weight[kZones] = {};
};

struct ZoneTable {
  ZoneTaps taps[kFrameSize];
  constexpr ZoneTable() {
    for (int c = 0; c < kFrameSize; ++c) {
      ZoneTaps& t = taps[c];
      t.first = -1;
      for (int k = 0; k < kZones; ++k) {
        const std::int32_t w = zoneWeight(k, c);
        if (w == 0) continue;
        if (t.first < 0) t.first = k;
        t.weight[t.count++] = w;
      }
      if (t.first < 0) t.first = 0;
    }
  }
};
constexpr ZoneTable kZoneTable;

// A frame coordinate is seen by at most three zones; a column adds to three
// zone sums, those past its count with weight 0.
constexpr int kMaxTaps = 3;
constexpr bool tapsFit() {
  for (const ZoneTaps& t : kZoneTable.taps)
    if (t.count > kMaxTaps) return false;
  return true;
}
static_assert(tapsFit());

// The rows and columns of the frame that hold a nonzero level: [top,
// bottom) x [left, right), empty for a blank frame.
struct InkSpan {
  int top = kFrameSize, bottom = 0, left = kFrameSize, right = 0;
  bool empty() const { return top >= bottom; }
};

InkSpan inkSpan(const std::uint32_t* plane) {
  InkSpan span;
  std::uint32_t columns[kFrameSize] = {};
  for (int y = 0; y < kFrameSize; ++y) {
    const std::uint32_t* row = plane + y * kPlaneStride;
    std::uint32_t any = 0;
    for (int x = 0; x < kFrameSize; ++x) {
      any |= row[x];
      columns[x] |= row[x];
    }
    if (any == 0) continue;
    span.top = std::min(span.top, y);
    span.bottom = y + 1;
  }
  for (int x = 0; x < kFrameSize; ++x) {
    if (columns[x] == 0) continue;
    span.left = std::min(span.left, x);
    span.right = x + 1;
  }
  return span;
}

// sqrt(2) in 15-bit fixed point.
constexpr std::int64_t kRoot2 = 46341;

// One inner cell's Sobel gradient split into two directions.
struct DirectionPair {
  int axis, diagonal;
  std::int64_t axisAmount, diagonalAmount;
};

// The axis and diagonal directions by the gradient's quadrant and whether
// it lies nearer the y axis: index (gx < 0) x 4 + (gyUp < 0) x 2 + (|gx| < |gyUp|).
// A zero component counts as positive.
constexpr int kAxisOf[8] = {0, 2, 0, 6, 4, 2, 4, 6};
constexpr int kDiagonalOf[8] = {1, 1, 7, 7, 3, 3, 5, 5};

DirectionPair splitGradient(std::int32_t gx, std::int32_t gyUp) {
  const std::int32_t ax = gx < 0 ? -gx : gx, ay = gyUp < 0 ? -gyUp : gyUp;
  // Looked up, not branched on: the signs change from cell to cell.
  const int index = (gx < 0 ? 4 : 0) + (gyUp < 0 ? 2 : 0) + (ax < ay ? 1 : 0);
  DirectionPair p;
  p.axis = kAxisOf[index];
  p.axisAmount = ax >= ay ? ax - ay : ay - ax;
  p.diagonal = kDiagonalOf[index];
  p.diagonalAmount = (std::min(ax, ay) * kRoot2 + (1 << 14)) >> 15;
  return p;
}

// A unit-contrast straight edge gives Sobel sums of 8 x kInk per cell of
// its length; the two weights carry 4096 each. The zone value of one edge
// through a zone centre is then about sigma sqrt(2 pi) = 7.74 edge cells.
// The byte is value x gain / 6.2, i.e. about 1.25 gain for such an edge.
constexpr std::int64_t kValueUnit = std::int64_t{8} * kInk * 4096 * 4096;
constexpr std::int64_t kValueDivisor = kValueUnit * 31 / 5;

}  // namespace

}  // namespace quvel::brennick::detail

using namespace quvel::brennick::detail;

std::int16_t ver2Feat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature, std::int32_t gain) {
  if (plane == nullptr || feature == nullptr) return kBrennickFailed;
  std::fill(feature, feature + kGradientBytes, 0);
  if (size != kNormSize || gain < 1) return kBrennickFailed;
  std::int64_t zones[kDirections][kZones][kZones] = {};
  // One frame row's sums per direction and zone column (and two more that
  // only ever get weight-0 additions); cleared after each row that added to
  // them.
  std::int64_t rowZones[kDirections][kZones + kMaxTaps - 1] = {};
  // Only cells next to ink have a gradient: the rows and columns of the
  // frame's inner cells within one cell of a nonzero level.
  const InkSpan ink = inkSpan(plane);
  if (ink.empty()) return kBrennickOk;  // no gradient anywhere: every byte 0
  const int yBegin = std::max(1, ink.top - 1), yEnd = std::min(kFrameSize - 1, ink.bottom + 1);
  const int xBegin = std::max(1, ink.left - 1), xEnd = std::min(kFrameSize - 1, ink.right + 1);
  for (int y = yBegin; y < yEnd; ++y) {
    const std::uint32_t* up = plane + (y - 1) * kPlaneStride;
    const std::uint32_t* mid = plane + y * kPlaneStride;
    const std::uint32_t* down = plane + (y + 1) * kPlaneStride;
    // The Sobel operator in two passes: per column, the smoothed sum of
    // the three rows and the difference of the outer two.
    std::int32_t smooth[kFrameSize], rise[kFrameSize];
    for (int x = xBegin - 1; x <= xEnd; ++x) {
      smooth[x] = static_cast<std::int32_t>(up[x] + 2 * mid[x] + down[x]);
      rise[x] = static_cast<std::int32_t>(up[x]) - static_cast<std::int32_t>(down[x]);
    }
    // The cells with a gradient, gathered without a branch per cell.
    std::int32_t gxs[kFrameSize], gys[kFrameSize], xs[kFrameSize];
    int edges = 0;
    for (int x = xBegin; x < xEnd; ++x) {
      gxs[edges] = smooth[x + 1] - smooth[x - 1];
      gys[edges] = rise[x - 1] + 2 * rise[x] + rise[x + 1];
      xs[edges] = x;
      edges += (gxs[edges] | gys[edges]) != 0 ? 1 : 0;
    }
    if (edges == 0) continue;
    unsigned touched = 0;  // bit d: direction d has additions in this row
    for (int e = 0; e < edges; ++e) {
      const DirectionPair p = splitGradient(gxs[e], gys[e]);
      const ZoneTaps& t = kZoneTable.taps[xs[e]];
      for (int i = 0; i < kMaxTaps; ++i) {
        rowZones[p.axis][t.first + i] += t.weight[i] * p.axisAmount;
        rowZones[p.diagonal][t.first + i] += t.weight[i] * p.diagonalAmount;
      }
      touched |= 1u << p.axis | 1u << p.diagonal;
    }
    const ZoneTaps& t = kZoneTable.taps[y];
    for (unsigned rest = touched; rest != 0; rest &= rest - 1) {
      const int d = std::countr_zero(rest);
      // Zone rows count from the top: frame row y belongs to zone row k.
      for (int i = 0; i < t.count; ++i) {
        for (int zc = 0; zc < kZones; ++zc) zones[d][t.first + i][zc] += t.weight[i] * rowZones[d][zc];
      }
      std::fill(rowZones[d], rowZones[d] + kZones + kMaxTaps - 1, 0);
    }
  }
  for (int d = 0; d < kDirections; ++d) {
    for (int zr = 0; zr < kZones; ++zr) {
      for (int zc = 0; zc < kZones; ++zc) {
        // zones < 2^47 and gain < 2^15 keep the product within 64 bits.
        const std::int64_t v = (zones[d][zr][zc] * std::min(gain, 32767) + kValueDivisor / 2) / kValueDivisor;
        feature[d * kZones * kZones + zr * kZones + zc] = static_cast<std::uint8_t>(std::min<std::int64_t>(v, 255));
      }
    }
  }
  return kBrennickOk;
}
