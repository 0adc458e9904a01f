// Box, widening, moments and the normalised image of the character feature;
// the contour stages live in contour_trace.cpp, contour_features.cpp and
// peripheral_features.cpp.
#include "classify/char_features.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classify/ce_tables.h"
#include "classify/feature_steps.h"

namespace quvel::wendrill {

namespace {

// The target spread of the normalised image: 15 samples per sigma.
constexpr double kTargetSigma = 15.0;
constexpr double kMinSigma = 0.5;

int clampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

void copyGrid(const CharGrid& in, CharFeatureWork& w) {
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) {
      const bool edge = r == 0 || c == 0 || r == kGridSize - 1 || c == kGridSize - 1;
      w.grid.cell[r][c] = !edge && in.cell[r][c] != 0 ? 1 : 0;
    }
}

bool findBox(CharFeatureWork& w) {
  w.left = w.top = kGridSize;
  w.right = w.bottom = -1;
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c)
      if (w.grid.cell[r][c]) {
        w.left = std::min(w.left, c);
        w.right = std::max(w.right, c);
        w.top = std::min(w.top, r);
        w.bottom = std::max(w.bottom, r);
      }
  return w.right >= 0;
}

// One widening step: every black pixel of the box sets its neighbour at
// (dc, dr). The scan runs away from the neighbour's side so that a pixel set
// in this step never sets another one.
void dilateBox(CharFeatureWork& w, int dc, int dr) {
  auto& g = w.grid.cell;
  const int r0 = dr > 0 ? w.bottom : w.top, r1 = dr > 0 ? w.top - 1 : w.bottom + 1, rs = dr > 0 ? -1 : 1;
  const int c0 = dc > 0 ? w.right : w.left, c1 = dc > 0 ? w.left - 1 : w.right + 1, cs = dc > 0 ? -1 : 1;
  for (int r = r0; r != r1; r += rs)
    for (int c = c0; c != c1; c += cs)
      if (g[r][c] == 1) g[r + dr][c + dc] = 1;
}

// Boxes narrower or lower than 3 pixels grow by alternate steps, left before
// right and up before down, while the grid's white border allows.
void widenBox(CharFeatureWork& w) {
  const int widthSteps = 3 - (w.right - w.left + 1);
  for (int s = 0; s < widthSteps; ++s) {
    if (s % 2 == 0) {
      if (w.left > 1) {
        dilateBox(w, -1, 0);
        --w.left;
      }
    } else if (w.right <= kGridSize - 3) {
      dilateBox(w, 1, 0);
      ++w.right;
    }
  }
  const int heightSteps = 3 - (w.bottom - w.top + 1);
  for (int s = 0; s < heightSteps; ++s) {
    if (s % 2 == 0) {
      if (w.top > 1) {
        dilateBox(w, 0, -1);
        --w.top;
      }
    } else if (w.bottom <= kGridSize - 3) {
      dilateBox(w, 0, 1);
      ++w.bottom;
    }
  }
}

// Elongation correction of one axis: when its scale is more than three
// times the other's, its sigma grows by up to a factor 2.
void correctElongation(double& sigma, double& scale, double otherScale) {
  if (scale > 3 * otherScale) {
    const double t = std::min(2.0, 1 + (scale / otherScale - 3) / 6);
    sigma *= t;
    scale = kTargetSigma / sigma;
  }
}

bool computeMoments(CharFeatureWork& w) {
  long n = 0;
  double sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c)
      if (w.grid.cell[r][c]) {
        ++n;
        sumX += c;
        sumY += r;
        sumXX += double(c) * c;
        sumYY += double(r) * r;
      }
  if (n == 0) return false;
  w.gx = sumX / n;
  w.gy = sumY / n;
  // Rounding can leave a tiny negative variance for a one-column character.
  w.sigmaX = std::sqrt(std::max(0.0, sumXX / n - w.gx * w.gx));
  w.sigmaY = std::sqrt(std::max(0.0, sumYY / n - w.gy * w.gy));
  if (w.sigmaX <= kMinSigma) w.sigmaX = kMinSigma;
  if (w.sigmaY <= kMinSigma) w.sigmaY = kMinSigma;
  w.sx = kTargetSigma / w.sigmaX;
  w.sy = kTargetSigma / w.sigmaY;
  correctElongation(w.sigmaY, w.sy, w.sx);
  correctElongation(w.sigmaX, w.sx, w.sy);
  return true;
}

// Forward maps (64 x 64 sample -> grid) and inverse maps (grid -> 0..63),
// both truncating.
void computeMaps(CharFeatureWork& w) {
  for (int k = 0; k < 64; ++k) {
    w.mapX[k] = static_cast<std::uint8_t>(clampInt(static_cast<int>(w.gx + 0.5 + (k - 32) / w.sx), 0, kGridSize - 1));
    w.mapY[k] = static_cast<std::uint8_t>(clampInt(static_cast<int>(w.gy + 0.5 + (k - 32) / w.sy), 0, kGridSize - 1));
  }
  for (int i = 0; i < kGridSize; ++i) {
    w.inverseX[i] = static_cast<std::uint8_t>(clampInt(static_cast<int>((i - w.gx) * w.sx + 32.5), 0, 63));
    w.inverseY[i] = static_cast<std::uint8_t>(clampInt(static_cast<int>((i - w.gy) * w.sy + 32.5), 0, 63));
  }
}

void densityFeatures(CharFeatureWork& w) {
  const auto& block = ceTables().block;
  int count[64] = {};
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c)
      if (w.grid.cell[w.mapY[r]][w.mapX[c]]) ++count[block[r][c]];
  for (int b = 0; b < 64; ++b) w.features[b] = static_cast<std::uint8_t>(2 * count[b] / 3);
}

void shapeFeatures(CharFeatureWork& w) {
  const int width = w.right - w.left + 1;
  const int height = w.bottom - w.top + 1;
  w.features[192] = static_cast<std::uint8_t>(std::min(127, (width / 2 + 16 * height) / width));
  w.features[193] = static_cast<std::uint8_t>(std::min(127.0, std::trunc(16 * w.sigmaY / w.sigmaX)));
}

}  // namespace

std::int16_t extractCharFeatures(const CharGrid& grid, CharFeatureWork& w) {
  std::memset(w.features, 0, sizeof w.features);
  w.contourCount = w.holeCount = 0;
  copyGrid(grid, w);
  if (!findBox(w)) return kCeNoBlack;
  widenBox(w);
  if (!computeMoments(w)) return kCeNoBlackAfterWidening;
  computeMaps(w);
  densityFeatures(w);
  shapeFeatures(w);
  w.chordStep = std::max(3, static_cast<int>(6 / (w.sx + w.sy) + 0.5));
  if (const std::int16_t rc = traceContours(w); rc != kCeOk) return rc;
  if (const std::int16_t rc = contourFeatures(w); rc != kCeOk) return rc;
  peripheralFeatures(w);
  return kCeOk;
}

}  // namespace quvel::wendrill
