#pragma once
// Size statistics of a recognised line and the straight line fitted through
// the centres of its full-size characters, written into the common
// library's shared state rcg__ for the shape weight and the context
// corrections:
// - setLineSizeStatistics: the whole measurement of one line;
// - countLineSizeClasses, collectBaselinePoints: the walk over the
//   reliable boxes;
// - fitStraightLine: unweighted least squares.
// The line's standard width and height and the direction are read from
// rcg__ (the line driver puts them there).

#include <cstdint>

struct Recg;

namespace quvel::kestrun {

// Boxes that the statistics trust read below this first distance.
inline constexpr int kReliableDistance = 960;

// Measures the boxes of the list `boxList` from `firstBox` to its end:
// Latin and Japanese counts, capital, small-letter and kana heights (a kana
// height told by fewer than three kana of a line without a centre line is
// raised to the standard height), kana width, the trimmed mean box size
// (over every box of the list) and, with three or more full-size boxes of
// standard size, the fitted centre line
// (y on x in a horizontal line, x on y in a vertical one). A null list
// counts as empty. When the fit's arrays cannot be allocated the fit stays
// at 0.0 and the rest stands.
void setLineSizeStatistics(const Recg* boxList, const Recg* firstBox);

// Extremes and counts of the walk; the start values are the reset values.
struct LineSizeClasses {
  std::int16_t latinCount = 0;
  std::int16_t japaneseCount = 0;
  std::int16_t capitalHeight = 0;
  std::int16_t smallLetterHeight = 32767;
  std::int16_t kanaHeight = 0;
  std::int16_t kanaWidth = 0;
  int fitCount = 0;   // full-size boxes of standard size
  int kanaCount = 0;  // full-size kana that told the kana height
};

// Walks the reliable boxes from `box` to the end of `boxList`, the last
// one first, updating `count`.
void countLineSizeClasses(const Recg* boxList, const Recg* box, LineSizeClasses& count);

// The same walk: stores the centre of each full-size box of standard size
// at xs[count], ys[count] and counts it. The arrays hold at least as many
// entries as countLineSizeClasses counted.
void collectBaselinePoints(const Recg* boxList, const Recg* box, int& count, float* xs, float* ys);

// The result of a straight-line fit y = intercept + slope x.
struct LineFit {
  double intercept = 0;
  double slope = 0;
  double interceptError = 0;  // standard errors, scaled by sqrt(residual / (n - 2))
  double slopeError = 0;
  double residual = 0;        // sum of squared residuals
};

// Unweighted least squares over n >= 3 points. Points that all share one x
// give slope 0 through the mean of y.
LineFit fitStraightLine(const float* x, const float* y, int n);

}  // namespace quvel::kestrun
