// Skew measurement by projection profiles, and the deskew calls built on it.
//
// The black pixels of the page, reduced by square blocks, are projected
// along lines of a trial angle; the angle whose profile is sharpest
// (largest sum of squared bin counts) is the skew. Text lines, whose rows of ink line up exactly at
// the true angle, dominate the measure.

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/imageio/block_points.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

constexpr double kMaxSkew = 15.0;      // degrees searched either way
constexpr double kCoarseStep = 0.5;    // degrees
constexpr double kFineStep = 0.05;     // degrees
constexpr std::int32_t kWorkSide = 1600;  // longest side of the reduced area
constexpr double kMinCorrection = 0.05;   // degrees; smaller angles are left alone
constexpr std::size_t kMaxPoints = 400000;

using Point = SkewPoint;

struct Measure {
  double angle = 0;
  double sharpness = 0;  // best score over the mean score of the coarse search
};

// The block side of the reduction that brings the longest side of an area
// to about kWorkSide. A picture side is at most kImgMaxDimension, so a block
// is at most 41 pixels.
constexpr std::int32_t kMaxBlock = (kImgMaxDimension + kWorkSide - 1) / kWorkSide;
std::int32_t reductionBlock(std::int32_t width, std::int32_t height) {
  const std::int32_t side = std::max(width, height);
  return std::max<std::int32_t>(1, (side + kWorkSide - 1) / kWorkSide);
}

// The blocks below start at whole multiples of the block side and are cut
// at the area's edges: they are the blocks MIMakeAliasingShrink1BitPict
// makes at the factor 1 / block, whose block side 1 / (1 / block) is exactly
// `block` for every block a picture can need.
constexpr bool blockSidesExact() {
  for (std::int32_t block = 1; block <= kMaxBlock; ++block) {
    if (1.0 / (1.0 / block) != double(block)) return false;
  }
  return true;
}
static_assert(blockSidesExact());

// The area clipped to the picture, its corners put in order; false when
// nothing of it is inside.
bool clipArea(const CPICT_INFO& picture, const quvel::Rect& area, quvel::Rect& clipped) {
  clipped = {std::max(std::min(area.x1, area.x2), 0), std::max(std::min(area.y1, area.y2), 0),
             std::min(std::max(area.x1, area.x2), picture.width - 1),
             std::min(std::max(area.y1, area.y2), picture.height - 1)};
  return clipped.x1 <= clipped.x2 && clipped.y1 <= clipped.y2;
}

// The points of an area and, for the bounds of their projections, the
// first and last point of every row. A projection at a trial angle is a
// rounded x + y * tan or y - x * tan, monotonic in x along a row whichever
// the angle, so the smallest and largest projection of a row are those of
// its ends. The profiles read the coordinates from two arrays of their own
// (xs, ys), which the compiler loads a vector at a time without unpacking
// the points' pairs.
struct AreaPoints {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<Point> rowEnds;
};

// The points kept of `count`: all up to kMaxPoints, above it an even sample
// (every step-th point from the first), which keeps the profile's shape.
std::size_t sampleStep(std::size_t count) { return count > kMaxPoints ? count / kMaxPoints + 1 : 1; }

// Black pixels of the area, reduced so that its longest side is about
// kWorkSide; a reduced pixel is black when any of its block is. The page is
// read in place: neither the area nor the reduction is copied out. The
// points' columns are gathered as two bytes each with every row's count,
// then written into the two coordinate arrays at the size they end with: a
// page's points take a megabyte or more as doubles, and arrays of them
// grown as they fill leave each step's copy behind in the heap.
short collectPoints(const CPICT_INFO& picture, const quvel::Rect& area, AreaPoints& points) {
  PictHolder binary;
  const CPICT_INFO* bin = &picture;
  if (picture.bitsPerPixel != 1) {
    const short r = MakeBinDataFromGrayscaleData(&picture, binary.get(), 0, 0);
    if (r != kImgOk) return r;
    bin = binary.get();
  }
  quvel::Rect clipped{};
  if (!clipArea(*bin, area, clipped)) return kImgInvalid;
  const std::int32_t block = reductionBlock(clipped.x2 - clipped.x1 + 1, clipped.y2 - clipped.y1 + 1);
  // A reduced column is below kWorkSide + 1 for every block.
  static_assert(kWorkSide < 65536);
  std::vector<std::uint16_t> columns;
  std::vector<std::uint32_t> rowCounts(std::size_t((clipped.y2 - clipped.y1) / block) + 1, 0);
  forEachBlockPoint(*bin, clipped, block, [&](std::int32_t x, std::int32_t y) {
    columns.push_back(static_cast<std::uint16_t>(x));
    ++rowCounts[std::size_t(y)];
  });
  const std::size_t step = sampleStep(columns.size());
  const std::size_t kept = (columns.size() + step - 1) / step;
  points.xs.reserve(kept);
  points.ys.reserve(kept);
  std::size_t i = 0, skip = 0;
  for (std::size_t y = 0; y < rowCounts.size(); ++y) {
    for (const std::size_t end = i + rowCounts[y]; i < end; ++i) {
      if (skip-- != 0) continue;
      skip = step - 1;
      points.xs.push_back(double(columns[i]));
      points.ys.push_back(double(y));
    }
  }
  return kImgOk;
}

void findRowEnds(AreaPoints& points) {
  const std::vector<double>& xs = points.xs;
  const std::vector<double>& ys = points.ys;
  points.rowEnds.clear();
  for (std::size_t i = 0; i < ys.size();) {
    std::size_t last = i;
    while (last + 1 < ys.size() && ys[last + 1] == ys[i]) ++last;
    points.rowEnds.push_back({xs[i], ys[i]});
    if (last != i) points.rowEnds.push_back({xs[last], ys[last]});
    i = last + 1;
  }
}

// Sharpness of the profile of the points projected at `project` (x, y):
// the sum of the squared bin counts, bins one unit wide from the smallest
// projection. `bins` is scratch kept by the caller across angles.
template <class Project>
double profileScore(const AreaPoints& points, Project project, std::vector<std::uint32_t>& bins) {
  float low = project(points.rowEnds[0].x, points.rowEnds[0].y);
  float high = low;
  for (const Point& q : points.rowEnds) {
    const float v = project(q.x, q.y);
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  // Four partial profiles: neighbouring points mostly fall in the same bin,
  // and counting them into different arrays keeps the increments from
  // waiting on each other. Bin offsets are small and never negative, so a
  // 32-bit conversion truncates as a wide one would.
  const std::size_t m = static_cast<std::size_t>(high - low) + 2;
  bins.assign(4 * m, 0);
  std::uint32_t* b = bins.data();
  // The bins of a chunk of points are found first, in a loop of plain
  // arithmetic that the compiler runs several points at a time, and counted
  // after.
  const double* xs = points.xs.data();
  const double* ys = points.ys.data();
  const std::size_t n = points.xs.size();
  constexpr std::size_t kChunk = 256;
  std::uint32_t chunkBins[kChunk];
  for (std::size_t first = 0; first < n; first += kChunk) {
    const std::size_t count = std::min(kChunk, n - first);
    const double* qx = xs + first;
    const double* qy = ys + first;
    for (std::size_t k = 0; k < count; ++k) {
      chunkBins[k] = static_cast<std::uint32_t>(static_cast<std::int32_t>(project(qx[k], qy[k]) - low + 0.5f));
    }
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
      ++b[chunkBins[k]];
      ++b[m + chunkBins[k + 1]];
      ++b[2 * m + chunkBins[k + 2]];
      ++b[3 * m + chunkBins[k + 3]];
    }
    for (; k < count; ++k) ++b[chunkBins[k]];
  }
  double score = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const std::uint32_t c = b[k] + b[m + k] + b[2 * m + k] + b[3 * m + k];
    score += double(c) * c;
  }
  return score;
}

// The profile's sharpness at `angle` (degrees): along rows (horizontal
// writing) or columns (vertical writing).
double angleScore(const AreaPoints& points, double angle, bool columns, std::vector<std::uint32_t>& bins) {
  const double t = std::tan(angle * std::numbers::pi / 180.0);
  if (columns) return profileScore(points, [t](double x, double y) { return float(x + y * t); }, bins);
  return profileScore(points, [t](double x, double y) { return float(y - x * t); }, bins);
}

// A search in one direction: the best angle so far, its score, and the sum
// and number of the coarse scores.
struct Search {
  double angle = 0;
  double best = -1;
  double sum = 0;
  int count = 0;
  double sharpness() const { return sum > 0 ? best / (sum / count) : 0; }
};

Search coarseSearch(const AreaPoints& points, bool columns, std::vector<std::uint32_t>& bins) {
  Search m;
  for (double a = -kMaxSkew; a <= kMaxSkew + 1e-9; a += kCoarseStep) {
    const double s = angleScore(points, a, columns, bins);
    m.sum += s, ++m.count;
    if (s > m.best) m.best = s, m.angle = a;
  }
  return m;
}

// The fine search around the coarse angle; the angle rounded to the fine step.
Measure fineSearch(const AreaPoints& points, bool columns, std::vector<std::uint32_t>& bins, Search m) {
  const double coarse = m.angle;
  for (double a = coarse - kCoarseStep; a <= coarse + kCoarseStep + 1e-9; a += kFineStep) {
    const double s = angleScore(points, a, columns, bins);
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
    AreaPoints points;
    const short r = collectPoints(picture, area, points);
    if (r != kImgOk) return r;
    if (points.xs.size() < 2) return kImgInvalid;
    findRowEnds(points);
    std::vector<std::uint32_t> bins;
    Measure m;
    if (direction == 0 || direction == 1) {
      const Search coarse = coarseSearch(points, direction == 1, bins);
      if (below > 0 && fineCannotReach(coarse, below)) {
        angle = 0;
        return kImgOk;
      }
      m = fineSearch(points, direction == 1, bins, coarse);
    } else {
      const Search rowsCoarse = coarseSearch(points, false, bins);
      const Search colsCoarse = coarseSearch(points, true, bins);
      if (below > 0 && fineCannotReach(rowsCoarse, below) && fineCannotReach(colsCoarse, below)) {
        angle = 0;
        return kImgOk;
      }
      const Measure rows = fineSearch(points, false, bins, rowsCoarse);
      const Measure cols = fineSearch(points, true, bins, colsCoarse);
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
