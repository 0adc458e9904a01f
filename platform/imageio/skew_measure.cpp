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
    for (std::int32_t b = 0, bytes = (work->width + 7) / 8; b < bytes; ++b) {
      if (row[b] == 0) continue;
      const std::int32_t end = std::min(work->width, b * 8 + 8);
      for (std::int32_t x = b * 8; x < end; ++x) {
        if (bitAt(row, x)) points.push_back({float(x), float(y)});
      }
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
// (horizontal writing) or columns (vertical writing). `values` and `bins`
// are scratch kept by the caller across angles.
double profileScore(const std::vector<Point>& points, double angle, bool columns, std::vector<float>& values,
                    std::vector<std::uint32_t>& bins) {
  const double t = std::tan(angle * std::numbers::pi / 180.0);
  const std::size_t n = points.size();
  values.resize(n);
  float* v = values.data();
  const Point* p = points.data();
  // Each projection once, into the scratch; the bounds follow in a pass the
  // compiler can vectorise.
  if (columns) {
    for (std::size_t i = 0; i < n; ++i) v[i] = float(p[i].x + p[i].y * t);
  } else {
    for (std::size_t i = 0; i < n; ++i) v[i] = float(p[i].y - p[i].x * t);
  }
  // Four running bounds, so that the comparisons do not wait on each other.
  float lo[4] = {v[0], v[0], v[0], v[0]}, hi[4] = {v[0], v[0], v[0], v[0]};
  std::size_t i = 1;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) {
      lo[k] = v[i + k] < lo[k] ? v[i + k] : lo[k];
      hi[k] = v[i + k] > hi[k] ? v[i + k] : hi[k];
    }
  }
  for (; i < n; ++i) {
    lo[0] = v[i] < lo[0] ? v[i] : lo[0];
    hi[0] = v[i] > hi[0] ? v[i] : hi[0];
  }
  const float low = std::min({lo[0], lo[1], lo[2], lo[3]});
  const float high = std::max({hi[0], hi[1], hi[2], hi[3]});
  // Four partial profiles: neighbouring points mostly fall in the same bin,
  // and counting them into different arrays keeps the increments from
  // waiting on each other. Bin offsets are small and never negative, so a
  // 32-bit conversion truncates as a wide one would.
  const std::size_t m = static_cast<std::size_t>(high - low) + 2;
  bins.assign(4 * m, 0);
  std::uint32_t* b = bins.data();
  auto bin = [&](std::size_t j) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v[j] - low + 0.5f)); };
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    ++b[bin(j)];
    ++b[m + bin(j + 1)];
    ++b[2 * m + bin(j + 2)];
    ++b[3 * m + bin(j + 3)];
  }
  for (; j < n; ++j) ++b[bin(j)];
  double score = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::uint32_t c = b[k] + b[m + k] + b[2 * m + k] + b[3 * m + k];
    score += double(c) * c;
  }
  return score;
}

struct Scratch {
  std::vector<float> values;
  std::vector<std::uint32_t> bins;
};

// A search in one direction: the best angle so far, its score, and the sum
// and number of the coarse scores.
struct Search {
  double angle = 0;
  double best = -1;
  double sum = 0;
  int count = 0;
  double sharpness() const { return sum > 0 ? best / (sum / count) : 0; }
};

Search coarseSearch(const std::vector<Point>& points, bool columns, Scratch& scratch) {
  Search m;
  for (double a = -kMaxSkew; a <= kMaxSkew + 1e-9; a += kCoarseStep) {
    const double s = profileScore(points, a, columns, scratch.values, scratch.bins);
    m.sum += s, ++m.count;
    if (s > m.best) m.best = s, m.angle = a;
  }
  return m;
}

// The fine search around the coarse angle; the angle rounded to the fine step.
Measure fineSearch(const std::vector<Point>& points, bool columns, Scratch& scratch, Search m) {
  const double coarse = m.angle;
  for (double a = coarse - kCoarseStep; a <= coarse + kCoarseStep + 1e-9; a += kFineStep) {
    const double s = profileScore(points, a, columns, scratch.values, scratch.bins);
    if (s > m.best) m.best = s, m.angle = a;
  }
  return Measure{std::round(m.angle / kFineStep) * kFineStep, m.sharpness()};
}

// Every angle the fine search can end on lies within a coarse step of the
// coarse angle.
bool fineCannotReach(const Search& m, double below) { return std::fabs(m.angle) + kCoarseStep < below; }

// The skew of the area; with `below` > 0 an angle certain to be smaller
// than `below` degrees in magnitude is reported as 0 without the fine search.
short measureSkew(const CPICT_INFO& picture, const quvel::Rect& area, int direction, double below, double& angle) {
  return noThrow([&] {
    std::vector<Point> points;
    const short r = collectPoints(picture, area, points);
    if (r != kImgOk) return r;
    if (points.size() < 2) return kImgInvalid;
    Scratch scratch;
    Measure m;
    if (direction == 0 || direction == 1) {
      const Search coarse = coarseSearch(points, direction == 1, scratch);
      if (below > 0 && fineCannotReach(coarse, below)) {
        angle = 0;
        return kImgOk;
      }
      m = fineSearch(points, direction == 1, scratch, coarse);
    } else {
      const Search rowsCoarse = coarseSearch(points, false, scratch);
      const Search colsCoarse = coarseSearch(points, true, scratch);
      if (below > 0 && fineCannotReach(rowsCoarse, below) && fineCannotReach(colsCoarse, below)) {
        angle = 0;
        return kImgOk;
      }
      const Measure rows = fineSearch(points, false, scratch, rowsCoarse);
      const Measure cols = fineSearch(points, true, scratch, colsCoarse);
      m = rows.sharpness >= cols.sharpness ? rows : cols;
    }
    angle = m.angle;
    return kImgOk;
  });
}

quvel::Rect wholeOf(const CPICT_INFO& picture) { return {0, 0, picture.width - 1, picture.height - 1}; }

}  // namespace

short MIAutoSkewWhole(const CPICT_INFO* source, CPICT_INFO* destination, int, int direction, double* angle,
                      int canvas) {
  if (!hasPixels(source) || destination == nullptr) return kImgInvalid;
  double measured = 0;
  const short r = measureSkew(*source, wholeOf(*source), direction, 0, measured);
  if (r != kImgOk) return r;
  if (angle != nullptr) *angle = measured;
  return MIExtendRotation(source, destination, measured, canvas);
}

short MIMeasureSkewWhole(const CPICT_INFO* source, int direction, double below, double* angle) {
  if (!hasPixels(source) || angle == nullptr) return kImgInvalid;
  return measureSkew(*source, wholeOf(*source), direction, below, *angle);
}

short MIAutoSkewRegion(CPICT_INFO* picture, const quvel::Rect* rect, int, int direction, double* angle) {
  if (!hasPixels(picture) || rect == nullptr) return 0;
  double measured = 0;
  const short r = measureSkew(*picture, *rect, direction, 0, measured);
  if (r == kImgNoMemory) return r;
  if (r != kImgOk) return 0;
  if (angle != nullptr) *angle = measured;
  if (std::fabs(measured) < kMinCorrection) return 0;
  const short rotated = MISimpleRotationByRegion(picture, rect, measured);
  return rotated == kImgOk ? 1 : rotated == kImgNoMemory ? kImgNoMemory : 0;
}
