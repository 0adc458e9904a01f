// The automatic tone correction (auto_levels.h).

#include "app/imageview/auto_levels.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quvel::app {
namespace {

using imagectl::ChannelHistograms;
using imagectl::Histogram;
using imagectl::RemapTable;

// Fewer used levels than this in the luminance: nothing to correct.
constexpr int kMinUsedLevels = 5;
// A luminance spanning more levels than this is flattened instead of
// stretched.
constexpr int kFlattenSpan = 225;
// Colour means within this distance of the luminance mean are balanced.
constexpr int kBalanceDistance = 20;
// A balanced page with a middle mean and clips spread wider than this is
// left as it is.
constexpr int kKeepSpread = 230;
// Stretches to at least this many levels are not worth making.
constexpr int kMinStretchGain = 240;
// Peaks further apart than this are pulled together.
constexpr int kPeakGap = 50;

// A run of levels whose count rises above the threshold.
struct Peak {
  int first = 0;
  int last = 0;
  double averageCount = 0.0;
};

int usedLevels(const Histogram& h) {
  return static_cast<int>(std::count_if(h.begin(), h.end(), [](std::uint32_t n) { return n != 0; }));
}

// The first two closed runs: a run opens at a count above `threshold` and
// closes at the next count below it.
int findPeaks(const Histogram& h, double threshold, std::array<Peak, 2>& peaks) {
  int found = 0;
  int open = -1;
  for (int level = 0; level < 256 && found < 2; ++level) {
    const double count = h[level];
    if (open < 0) {
      if (count > threshold) open = level;
      continue;
    }
    if (count >= threshold) continue;
    Peak& peak = peaks[found++];
    peak.first = open;
    peak.last = level - 1;
    double sum = 0.0;
    for (int i = peak.first; i <= peak.last; ++i) sum += h[i];
    const int width = peak.last - peak.first;
    peak.averageCount = width == 0 ? sum : sum / width;
    open = -1;
  }
  return found;
}

bool histograms(const CPICT_INFO& picture, ChannelHistograms& out) { return imagectl::pictureHistograms(picture, out); }

bool stretchChannel(CPICT_INFO& picture, int channel, const ToneMeasures& m) {
  const int low = adjustedLow(m.low);
  const int high = adjustedHigh(m.high);
  if (high - low >= kMinStretchGain) return false;
  return imagectl::pictureRemap(picture, channel, stretchTable(low, high));
}

}  // namespace

ToneMeasures measureTone(const Histogram& h, std::uint32_t pixels, std::uint32_t clip) {
  ToneMeasures m;
  std::uint64_t weighted = 0;
  for (int level = 0; level < 256; ++level) weighted += std::uint64_t(level) * h[level];
  m.mean = pixels == 0 ? 0 : static_cast<int>(weighted / pixels);
  std::uint64_t sum = 0;
  m.low = 0;
  for (int level = 0; level < 256; ++level) {
    sum += h[level];
    if (sum > clip) {
      m.low = level;
      break;
    }
  }
  sum = 0;
  m.high = 255;
  for (int level = 255; level >= 0; --level) {
    sum += h[level];
    if (sum > clip) {
      m.high = level;
      break;
    }
  }
  return m;
}

RemapTable stretchTable(int low, int high) {
  RemapTable t{};
  const float factor = 255.0f / static_cast<float>(high - low);
  for (int level = 0; level < 256; ++level) {
    if (level < low) {
      t[level] = 0;
    } else if (level > high) {
      t[level] = 255;
    } else {
      const int v = static_cast<int>(static_cast<float>(level - low) * factor);
      t[level] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
  }
  return t;
}

RemapTable rampTable(int a, int b) {
  RemapTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(std::clamp(a + i * (b - a) / 255, 0, 255));
  return t;
}

int adjustedLow(int low) { return std::max(low - 10, 0); }

int adjustedHigh(int high) {
  if (high < 128) {
    high -= 10;
    if (high < 64) {
      high -= 10;
      if (high < 32) high -= 10;
    }
  }
  return std::min(high + 10, 255);
}

RemapTable peakGapTable(int s1, int e1, int s2) {
  RemapTable t{};
  const int g = s2 - e1;
  for (int level = 0; level < 256; ++level) {
    int v = level;
    if (level >= s1 && level <= e1) {
      v = level + g / 2;
    } else if (level > e1 && level < s2) {
      v = e1 + g / 2 + (level - e1) / 2;
    }
    t[level] = static_cast<std::uint8_t>(std::min(v, 255));
  }
  return t;
}

ToneResult AutoLevels(CPICT_INFO& picture) {
  ChannelHistograms h{};
  if (!histograms(picture, h) || usedLevels(h[0]) < kMinUsedLevels) return ToneResult::kUnchanged;
  const auto pixels = static_cast<std::uint32_t>(std::int64_t(picture.width) * picture.height);
  const auto clip = static_cast<std::uint32_t>(pixels * 0.01);
  if (clip == 0) return ToneResult::kUnchanged;
  ToneMeasures luminance = measureTone(h[0], pixels, clip);

  bool changed = false;
  std::array<Peak, 2> peaks{};
  if (findPeaks(h[0], pixels * 0.003, peaks) == 2) {
    const double strong = pixels * 0.007;
    if (peaks[1].first - peaks[0].last > kPeakGap && peaks[0].averageCount > strong &&
        peaks[1].averageCount > strong) {
      changed = imagectl::pictureRemap(picture, 0, peakGapTable(peaks[0].first, peaks[0].last, peaks[1].first));
      if (!histograms(picture, h)) return ToneResult::kPeaksOnly;
      luminance = measureTone(h[0], pixels, clip);
    }
  }

  if (luminance.high - luminance.low > kFlattenSpan) {
    const RemapTable ramp = luminance.mean > 127 ? rampTable(0, 235) : rampTable(20, 255);
    return imagectl::pictureRemap(picture, 0, ramp) ? ToneResult::kFlattened
                                                    : (changed ? ToneResult::kPeaksOnly : ToneResult::kUnchanged);
  }

  std::array<ToneMeasures, 3> colour{};
  for (int c = 0; c < 3; ++c) colour[c] = measureTone(h[c + 1], pixels, clip);
  const auto byMean = [](const ToneMeasures& a, const ToneMeasures& b) { return a.mean < b.mean; };
  const int largestMean = std::max_element(colour.begin(), colour.end(), byMean)->mean;
  const int smallestMean = std::min_element(colour.begin(), colour.end(), byMean)->mean;
  const auto near = [&](int mean) { return std::abs(mean - luminance.mean) <= kBalanceDistance; };
  const ToneResult nothing = changed ? ToneResult::kPeaksOnly : ToneResult::kUnchanged;
  if (near(largestMean) && near(smallestMean)) {
    // The spread: the largest high clip less the low clip of the channel
    // whose high clip is the smallest.
    const auto byHigh = [](const ToneMeasures& a, const ToneMeasures& b) { return a.high < b.high; };
    const int spread = std::max_element(colour.begin(), colour.end(), byHigh)->high -
                       std::min_element(colour.begin(), colour.end(), byHigh)->low;
    if (luminance.mean >= 101 && luminance.mean <= 149 && spread > kKeepSpread) return nothing;
    return stretchChannel(picture, 0, luminance) ? ToneResult::kStretchedLevels : nothing;
  }
  bool stretched = false;
  for (int c = 0; c < 3; ++c) stretched = stretchChannel(picture, c + 1, colour[c]) || stretched;
  return stretched ? ToneResult::kStretchedColours : nothing;
}

}  // namespace quvel::app
