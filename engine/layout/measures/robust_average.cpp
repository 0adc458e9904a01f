/*
 * Averages integers after leaving out those far from the bulk. robustAverage chooses the method by
 * the number of values; both methods end in meanWithin, which averages the values of a closed
 * interval and counts them, and that count over the total becomes the fraction. Integer means are
 * cut toward zero.
 */
#include "engine/layout/measures/robust_average.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Integer mean of the values within [lo, hi] and their number; `fallback`
// when there is none.
struct WindowMean {
  std::int64_t mean;
  int count;
};
WindowMean meanWithin(const std::int32_t* values, int count, std::int64_t lo, std::int64_t hi,
                      std::int64_t fallback) {
  std::int64_t sum = 0;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (values[i] >= lo && values[i] <= hi) {
      sum += values[i];
      ++n;
    }
  }
  return WindowMean{n == 0 ? fallback : sum / n, n};
}

// Needs two values or more, because the variance divides by count - 1; robustAverage returns
// earlier for a single one. Example: 10, 10, 10, 50 give m = 20 and s = 20, so the interval 0 to
// 40 drops the 50; the result is 10 and the fraction 0.75.
int trimmedMean(const std::int32_t* values, int count, double& fraction) {
  std::int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += values[i];
  const std::int64_t m = sum / count;
  std::int64_t squares = 0;
  for (int i = 0; i < count; ++i) squares += (m - values[i]) * (m - values[i]);
  const auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(squares / (count - 1))));
  const WindowMean within = meanWithin(values, count, m - s, m + s, m);
  fraction = static_cast<double>(within.count) / count;
  return static_cast<int>(within.mean);
}

int histogramMean(const std::int32_t* values, int count, double& fraction) {
  constexpr int kBins = 20;
  constexpr int kBinWidth = 20;
  int bins[kBins] = {};
  for (int i = 0; i < count; ++i) {
    if (values[i] >= 0 && values[i] < kBins * kBinWidth) ++bins[values[i] / kBinWidth];
  }
  int best = 0;
  // With no value in 0..399 the bins tie at 0 and the last one, 19, wins, which makes the window
  // 370 to 420.
  for (int b = 1; b < kBins; ++b) {
    if (bins[b] >= bins[best]) best = b;
  }
  // Bin 3 counts 60 to 79 and gives the window 50 to 100; bin 0 would start at -10 and is moved to
  // 0 to 50.
  std::int64_t lo = std::int64_t(kBinWidth) * best - 10;
  if (lo < 0) lo = 0;
  const std::int64_t hi = lo + 50;

  const WindowMean window = meanWithin(values, count, lo, hi, values[0]);
  const std::int64_t m = window.mean;
  std::int64_t s = 0;
  // With fewer than two values s stays 0, which avoids a division by zero and narrows the last
  // interval to m alone.
  if (window.count >= 2) {
    double squares = 0;
    for (int i = 0; i < count; ++i) {
      if (values[i] >= lo && values[i] <= hi) squares += double(m - values[i]) * double(m - values[i]);
    }
    s = static_cast<std::int64_t>(std::sqrt(squares / (window.count - 1)));
  }
  // Values within m +- s that also lie in the window.
  const WindowMean within = meanWithin(values, count, std::max(lo, m - s), std::min(hi, m + s), m);
  fraction = static_cast<double>(within.count) / count;
  return static_cast<int>(within.mean);
}

}  // namespace

int robustAverage(const std::int32_t* values, int count, double& fraction) {
  if (values == nullptr || count < 1) return 0;
  if (count == 1) return values[0];
  if (count <= 100) return trimmedMean(values, count, fraction);
  return histogramMean(values, count, fraction);
}
