// The line search of skew measurement: the projection direction with the
// sharpest peak.

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/imageprep/skew_estimate.h"
#include "platform/alloc/alloc.h"
#include "engine/imageprep/imageprep_results.h"

using dorvane::imageprep::kNoMemory;

namespace {

constexpr double kFirstAngle = 60.0;
constexpr double kLastAngle = 120.0;
constexpr double kAngleStep = 0.1;
constexpr std::size_t kMaxAngles = 700;  // the 601 angles and rounding room
constexpr double kMaxSpread = 0.6;
constexpr std::int32_t kMinPeak = 6;

// A zeroed block of the engine allocator, freed with its size.
template <class T>
class Block {
 public:
  explicit Block(std::size_t count) : count_(count), data_(static_cast<T*>(CALLOC(count, sizeof(T)))) {}
  ~Block() { FREE(data_, count_ * sizeof(T)); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  T* get() const { return data_; }

 private:
  std::size_t count_;
  T* data_;
};

// The largest number of points sharing one projection on direction t
// (degrees). `histogram` covers projections -range..range and is left
// zeroed; `bins` keeps each point's bin so that the clearing hits exactly
// the counted entries (a recomputed projection may round differently).
std::int32_t projectionPeak(const SkewPoint* points, std::size_t count, double t, std::int32_t* histogram,
                            std::int64_t* bins, std::int64_t range) {
  const double r = t * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  std::int32_t peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bins[i] = static_cast<std::int64_t>(points[i].x * c + points[i].y * s) + range;
    const std::int32_t n = ++histogram[bins[i]];
    if (n > peak) peak = n;
  }
  for (std::size_t i = 0; i < count; ++i) histogram[bins[i]] = 0;
  return peak;
}

}  // namespace

int searchLineAngle(const SkewPoint* points, std::size_t count, double* angle) {
  if (count < 2) return 0;
  std::int64_t range = 1;
  for (std::size_t i = 0; i < count; ++i) {
    range = std::max<std::int64_t>(range, std::llabs(points[i].x) + std::llabs(points[i].y) + 1);
  }
  Block<std::int32_t> histogram(static_cast<std::size_t>(2 * range + 1));
  Block<std::int64_t> bins(count);
  Block<std::int32_t> peaks(kMaxAngles);
  Block<double> angles(kMaxAngles);
  if (histogram.get() == nullptr || bins.get() == nullptr || peaks.get() == nullptr || angles.get() == nullptr) {
    return kNoMemory;
  }
  std::size_t n = 0;
  std::int32_t best = 0;
  for (double t = kFirstAngle; t <= kLastAngle && n < kMaxAngles; t += kAngleStep, ++n) {
    angles.get()[n] = t;
    peaks.get()[n] = projectionPeak(points, count, t, histogram.get(), bins.get(), range);
    if (peaks.get()[n] >= best) best = peaks.get()[n];
  }
  double lo = 0, hi = 0;
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (peaks.get()[i] < best - 1) continue;
    if (!found) lo = angles.get()[i];
    hi = angles.get()[i];
    found = true;
  }
  if (hi - lo <= kMaxSpread && best >= kMinPeak) {
    *angle = (lo + hi) / 2 - 90;
    return 1;
  }
  *angle = 0;
  return 0;
}
