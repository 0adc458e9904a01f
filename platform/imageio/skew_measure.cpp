// Skew measurement by projection profiles, and the deskew calls built on it.
//
// The black pixels of a reduced binary copy are projected along lines of a
// trial angle; the angle whose profile is sharpest (largest sum of squared
// bin counts) is the skew. Text lines, whose rows of ink line up exactly at
// the true angle, dominate the measure.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

constexpr double kMaxSkew = 15.0;      // degrees searched either way
constexpr double kCoarseStep = 0.5;    // degrees
constexpr double kFineStep = 0.05;     // degrees
constexpr std::int32_t kWorkSide = 1600;  // longest side of the reduced copy
constexpr double kMinCorrection = 0.05;   // degrees; smaller angles are left alone
constexpr std::size_t kMaxPoints = 400000;

struct Point {
  float x, y;
};

struct Measure {
  double angle = 0;
  double sharpness = 0;  // best score over the mean score of the coarse search
};

// Black pixels of the region, in a copy reduced so that its longest side is
// about kWorkSide; a reduced pixel is black when any of its block is.
short collectPoints(const CPICT_INFO& picture, const quvel::Rect& area, std::vector<Point>& points) {
  PictHolder binary;
  const CPICT_INFO* bin = &picture;
  short r = kImgOk;
  if (picture.bitsPerPixel != 1) {
    r = MakeBinDataFromGrayscaleData(&picture, binary.get(), 0, 0);
    if (r != kImgOk) return r;
    bin = binary.get();
  }
  PictHolder region;
  r = MakeSubPictImageFromPict(bin, &area, region.get());
  if (r != kImgOk) return r;
  const std::int32_t side = std::max(region->width, region->height);
  const std::int32_t block = std::max<std::int32_t>(1, (side + kWorkSide - 1) / kWorkSide);
  PictHolder reduced;
  const CPICT_INFO* work = region.get();
  if (block > 1) {
    r = MIMakeAliasingShrink1BitPict(region.get(), reduced.get(), 1.0 / block, 1.0 / block, 0.0);
    if (r != kImgOk) return r;
    work = reduced.get();
  }
  for (std::int32_t y = 0; y < work->height; ++y) {
    const std::uint8_t* row = rowOf(*work, y);
    for (std::int32_t x = 0; x < work->width; ++x) {
      if (bitAt(row, x)) points.push_back({float(x), float(y)});
    }
  }
  if (points.size() > kMaxPoints) {
    // An even sample keeps the profile's shape.
    const std::size_t step = points.size() / kMaxPoints + 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < points.size(); i += step) points[n++] = points[i];
    points.resize(n);
  }
  return kImgOk;
}

// Sharpness of the profile of the points projected at `angle`: along rows
// (horizontal writing) or columns (vertical writing).
double profileScore(const std::vector<Point>& points, double angle, bool columns, std::vector<std::uint32_t>& bins) {
  const double t = std::tan(angle * std::numbers::pi / 180.0);
  float lo = points.front().x, hi = lo;  // replaced by the first projection
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    const float v = columns ? float(p.x + p.y * t) : float(p.y - p.x * t);
    lo = i == 0 ? v : std::min(lo, v);
    hi = i == 0 ? v : std::max(hi, v);
  }
  bins.assign(static_cast<std::size_t>(hi - lo) + 2, 0);
  for (const Point& p : points) {
    const float v = columns ? float(p.x + p.y * t) : float(p.y - p.x * t);
    ++bins[static_cast<std::size_t>(v - lo + 0.5f)];
  }
  double score = 0;
  for (std::uint32_t b : bins) score += double(b) * b;
  return score;
}

Measure measureDirection(const std::vector<Point>& points, bool columns) {
  std::vector<std::uint32_t> bins;
  Measure m;
  double best = -1, sum = 0;
  int count = 0;
  for (double a = -kMaxSkew; a <= kMaxSkew + 1e-9; a += kCoarseStep) {
    const double s = profileScore(points, a, columns, bins);
    sum += s, ++count;
    if (s > best) best = s, m.angle = a;
  }
  const double coarse = m.angle;
  for (double a = coarse - kCoarseStep; a <= coarse + kCoarseStep + 1e-9; a += kFineStep) {
    const double s = profileScore(points, a, columns, bins);
    if (s > best) best = s, m.angle = a;
  }
  m.angle = std::round(m.angle / kFineStep) * kFineStep;
  m.sharpness = sum > 0 ? best / (sum / count) : 0;
  return m;
}

short measureSkew(const CPICT_INFO& picture, const quvel::Rect& area, int direction, double& angle) {
  return noThrow([&] {
    std::vector<Point> points;
    const short r = collectPoints(picture, area, points);
    if (r != kImgOk) return r;
    if (points.size() < 2) return kImgInvalid;
    Measure m;
    if (direction == 0 || direction == 1) {
      m = measureDirection(points, direction == 1);
    } else {
      const Measure rows = measureDirection(points, false);
      const Measure cols = measureDirection(points, true);
      m = rows.sharpness >= cols.sharpness ? rows : cols;
    }
    angle = m.angle;
    return kImgOk;
  });
}

}  // namespace

short MIAutoSkewWhole(const CPICT_INFO* source, CPICT_INFO* destination, int, int direction, double* angle,
                      int canvas) {
  if (!hasPixels(source) || destination == nullptr) return kImgInvalid;
  double measured = 0;
  const short r = measureSkew(*source, quvel::Rect{0, 0, source->width - 1, source->height - 1}, direction, measured);
  if (r != kImgOk) return r;
  if (angle != nullptr) *angle = measured;
  return MIExtendRotation(source, destination, measured, canvas);
}

short MIAutoSkewRegion(CPICT_INFO* picture, const quvel::Rect* rect, int, int direction, double* angle) {
  if (!hasPixels(picture) || rect == nullptr) return 0;
  double measured = 0;
  const short r = measureSkew(*picture, *rect, direction, measured);
  if (r == kImgNoMemory) return r;
  if (r != kImgOk) return 0;
  if (angle != nullptr) *angle = measured;
  if (std::fabs(measured) < kMinCorrection) return 0;
  const short rotated = MISimpleRotationByRegion(picture, rect, measured);
  return rotated == kImgOk ? 1 : rotated == kImgNoMemory ? kImgNoMemory : 0;
}
