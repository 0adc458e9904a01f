// The class means and a projection on the integer grid of the fine
// distance bounds.

#include "recog_jpn/fine_mean_levels.h"

#include <algorithm>
#include <cmath>

#include "recog_jpn/distance_kernels.h"

namespace quvel::kestrun {

FineMeanGrid fineMeanGrid(double low, double high) {
  // One level spare at each end for the rounding of the division.
  return {(low + high) / 2, high > low ? (high - low) / (2.0 * (kFineMeanLevelLimit - 1)) : 1.0};
}

void meanLevels(const FineMeanLevels& levels, const float* mean, std::int16_t* out) {
  levelsOf128(mean, levels.length, levels.centre, 1.0 / levels.step, out);
  std::fill(out + levels.length, out + levels.stride, std::int16_t{0});
}

bool buildFineMeanLevels(std::span<const float> means, std::size_t n, std::size_t classCount, FineMeanLevels& out) {
  out = FineMeanLevels{};
  if (n == 0 || classCount == 0 || means.size() / n < classCount) return false;
  const std::span<const float> used = means.first(n * classCount);
  // The dictionary's readers refuse means that are not finite: the range
  // of finite values is their least and greatest.
  float lowest = 0, highest = 0;
  valueRange128(used.data(), used.size(), &lowest, &highest);
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return false;
  FineMeanLevels built;
  built.length = n;
  built.stride = (n + kFineMeanLevelBlock - 1) / kFineMeanLevelBlock * kFineMeanLevelBlock;
  built.low = lowest;
  built.high = highest;
  const FineMeanGrid grid = fineMeanGrid(built.low, built.high);
  built.centre = grid.centre;
  built.step = grid.step;
  if (!built.storage.own.allocate(built.stride * classCount)) return false;
  for (std::size_t c = 0; c < classCount; ++c)
    meanLevels(built, used.data() + c * n, built.storage.own.data() + c * built.stride);
  built.levels = built.storage.own.span();
  built.source = used.data();
  built.classCount = classCount;
  out = std::move(built);
  return true;
}

bool projectionLevels(const FineMeanLevels& levels, const float* x, std::int16_t* out) {
  if (levels.length > kMaxFineMeanLevelStride) return false;
  // Clamped to the means' range, whose ends are floats: each value stays a
  // float.
  const auto low = static_cast<float>(levels.low), high = static_cast<float>(levels.high);
  float clamped[kMaxFineMeanLevelStride];
  for (std::size_t k = 0; k < levels.length; ++k) {
    if (std::isnan(x[k])) return false;
    clamped[k] = std::clamp(x[k], low, high);
  }
  levelsOf128(clamped, levels.length, levels.centre, 1.0 / levels.step, out);
  std::fill(out + levels.length, out + levels.stride, std::int16_t{0});
  return true;
}

}  // namespace quvel::kestrun
