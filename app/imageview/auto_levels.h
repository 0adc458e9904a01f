#pragma once
// The automatic tone correction of a page picture: histogram rules that
// stretch the levels of the luminance or of each colour channel, pull two
// far-apart peaks of the luminance together, or flatten a page that spans
// nearly every level. The histograms and remap tables are the imaging
// control's (platform/imagectl/histogram.h).

#include <cstdint>

#include "platform/imagectl/histogram.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// A channel's measures with clip count K: the mean (sum of level × count
// over the pixel count, truncated), the low clip (first level from 0 up at
// which the running count exceeds K, else 0) and the high clip (first
// level from 255 down at which it exceeds K, else 255).
struct ToneMeasures {
  int mean = 0;
  int low = 0;
  int high = 255;
};
ToneMeasures measureTone(const imagectl::Histogram& histogram, std::uint32_t pixels, std::uint32_t clip);

// A stretch from `low` to `high`: levels below low to 0, above high to 255,
// low + d to d × (255 / (high − low)) (single precision, truncated).
imagectl::RemapTable stretchTable(int low, int high);
// A ramp from `a` to `b`: level i to a + i × (b − a) / 255, truncated.
imagectl::RemapTable rampTable(int a, int b);
// The bounds a stretch uses: the low clip less 10 (not below 0); the high
// clip less 10 below 128, another 10 when that is below 64 and another 10
// when that is below 32, then plus 10 and at most 255.
int adjustedLow(int low);
int adjustedHigh(int high);

// Two far-apart peaks of the luminance pulled together: levels from s1 to
// e1 move up by g / 2, the g − 1 levels between the peaks to
// e1 + g / 2 + q / 2, the rest stay (g = s2 − e1).
imagectl::RemapTable peakGapTable(int s1, int e1, int s2);

// What AutoLevels did.
enum class ToneResult {
  kUnchanged,       // too few levels, too few pixels, a picture it cannot read, or already spread
  kFlattened,       // a page spanning nearly every level ramped into 0..235 or 20..255
  kStretchedLevels, // the luminance stretched (colours balanced)
  kStretchedColours,// each colour channel stretched on its own
  kPeaksOnly,       // the peaks pulled together, nothing stretched
};

// The tone correction of `picture` in place (24-bit, grey or palette
// pictures; 1-bit pictures are left as they are).
ToneResult AutoLevels(CPICT_INFO& picture);

}  // namespace quvel::app
