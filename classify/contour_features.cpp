// Orientation and curvature values of the long contours.
//
// For every point t of a long contour four chord directions are measured (in
// 120ths of a turn): forward F from t to t + E, backward B from t - E to t,
// middle M from t - h to t - h + E (h = (E + 1) / 2) and long L from t - E
// to t + E. Their differences give a curvature class per point:
// 1 sharp right turn, 2 right turn, 3 straight, 4 left turn, 5 sharp left.
#include <algorithm>
#include <cmath>

#include "classify/ce_tables.h"
#include "classify/feature_steps.h"

namespace quvel::wendrill {

namespace {

constexpr int kHalfTurn = kDirectionsPerTurn / 2;
// Turns below this many units count as straight when the middle chord agrees.
constexpr int kStraightTolerance = 13;
// A folded gap this large is a small gap across the fold.
constexpr int kStraightFoldedGap = 48;
constexpr int kSharpTurn = 45;
// Orientation of a step: 0 horizontal, 1 rising, 2 vertical, 3 falling.
constexpr int kOrientationOfStep[8] = {2, 3, 0, 1, 2, 3, 0, 1};

// Direction of the chord from point a to point b. A chord of zero length is
// replaced by the chord one point shorter at its end.
int chord(const CeTables& t, const ContourPoint* p, int a, int b) {
  int dx = p[b].x - p[a].x, dy = p[b].y - p[a].y;
  if (dx == 0 && dy == 0) {
    dx = p[b - 1].x - p[a].x;
    dy = p[b - 1].y - p[a].y;
  }
  return chordDirection(t, dx, dy);
}

int curvatureClass(int forward, int backward, int middle) {
  int delta = (forward - backward + kDirectionsPerTurn) % kDirectionsPerTurn;
  if (delta > kHalfTurn) delta -= kDirectionsPerTurn;
  if (std::abs(delta) < kStraightTolerance) {
    // The mean of F and B folded to half a turn, against M folded likewise.
    const int mean = (forward + backward) / 2 - kHalfTurn * ((forward + backward) / kDirectionsPerTurn);
    const int gap = std::abs(mean - middle % kHalfTurn);
    if (gap < kStraightTolerance || gap >= kStraightFoldedGap) return 3;
  }
  if (delta < -kSharpTurn) return 1;
  if (delta < 0) return 2;
  if (delta == 0) return 3;
  if (delta <= kSharpTurn) return 4;
  return 5;
}

int quadrant(int direction) {
  if (direction <= 30) return 0;
  if (direction <= 60) return 1;
  if (direction <= 90) return 2;
  return 3;
}

std::uint8_t clampFeature(double v) { return static_cast<std::uint8_t>(std::min(127.0, std::trunc(v))); }

struct ContourSums {
  double columnOrientation[32] = {};
  double rowOrientation[32] = {};
  int rightColumn[32] = {}, rightRow[32] = {};
  int leftColumn[32] = {}, leftRow[32] = {};
  int classCount[6] = {};
  int points = 0;
};

void addContour(const CharFeatureWork& w, const Contour& contour, ContourSums& s) {
  const CeTables& t = ceTables();
  const int e = w.chordStep, h = (e + 1) / 2;
  const ContourPoint* p = w.points + contour.start;
  const double diagonal = std::sqrt((w.sx * w.sx + w.sy * w.sy) / 2);
  const double weight[4] = {w.sx, diagonal, w.sy, diagonal};
  // Points E .. length + E - 1: the contour once round, every chord inside
  // the contour and its repeated head.
  for (int i = e; i < contour.length + e; ++i) {
    const int forward = chord(t, p, i, i + e);
    const int backward = chord(t, p, i - e, i);
    const int middle = chord(t, p, i - h, i - h + e);
    const int along = chord(t, p, i - e, i + e);
    const int cls = curvatureClass(forward, backward, middle);
    ++s.classCount[cls];
    ++s.points;

    const int c = w.inverseX[p[i].x] / 8, r = w.inverseY[p[i].y] / 8;
    const int o = kOrientationOfStep[stepOfCode(p[i].code)];
    s.columnOrientation[c * 4 + o] += weight[o];
    s.rowOrientation[r * 4 + o] += weight[o];
    if (cls == 3) continue;
    const int q = quadrant(along);
    if (cls <= 2) {
      s.rightColumn[c * 4 + q] += 4;
      s.rightRow[r * 4 + q] += 4;
    } else {
      s.leftColumn[c * 4 + q] += 4;
      s.leftRow[r * 4 + q] += 4;
    }
  }
}

}  // namespace

std::int16_t contourFeatures(CharFeatureWork& w) {
  ContourSums s;
  bool anyLong = false;
  for (int k = 0; k < w.contourCount; ++k) {
    if (w.contours[k].length <= kShortContourPoints) continue;
    anyLong = true;
    addContour(w, w.contours[k], s);
  }
  if (!anyLong) return kCeNoLongContour;
  std::uint8_t* f = w.features;
  for (int i = 0; i < 32; ++i) {
    f[64 + i] = clampFeature(s.columnOrientation[i]);
    f[96 + i] = clampFeature(s.rowOrientation[i]);
    f[128 + i] = clampFeature(s.rightColumn[i]);
    f[160 + i] = clampFeature(s.rightRow[i]);
    f[198 + i] = clampFeature(s.leftColumn[i]);
    f[230 + i] = clampFeature(s.leftRow[i]);
  }
  const int n = s.points > 0 ? s.points : 1;
  const int shares[4] = {s.classCount[3], s.classCount[1] + s.classCount[5], s.classCount[2], s.classCount[4]};
  for (int k = 0; k < 4; ++k) f[194 + k] = static_cast<std::uint8_t>(std::min(127, (64 * shares[k] + n / 2) / n));
  return kCeOk;
}

}  // namespace quvel::wendrill
