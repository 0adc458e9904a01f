#pragma once
// Otsu's threshold over grey-level histograms, and the histogram of a grey
// picture. Every binarisation of the engine takes its global thresholds and
// its contrast measures from here.
//
// A histogram p holds n normalised bins (the shares of the levels 0..n - 1).
// The threshold t splits the levels into class 0 = 0..t and class 1 =
// t + 1..n - 1; the separability eta is the best between-class variance over
// the total variance (0..1).

#include <cstdint>

#include "platform/imageio/cpict_info.h"

// Result codes of the grey-picture functions.
enum : int {
  kOtsuOk = 1,
  kOtsuWrongPicture = -132,  // no picture, no pixels, or not 8 bits
};

// Levels of a histogram of a grey picture.
inline constexpr int kGrayLevels = 256;

// The threshold with the largest between-class variance (a later level wins
// a tie); *eta receives the separability (0 when one class takes all the
// weight or the variance is 0). -1 when no level splits the histogram (all
// the weight in one bin, or no weight at all).
int otsuThreshold(const double* p, int n, double* eta);

// The threshold as otsuThreshold, with the class means (mu0 <= mu1) and
// weights (w0 + w1 = 1). When no level splits the histogram: t = the last
// bin with weight (0 when there is none), mu0 = t / 2, mu1 = t + (n - t) / 2
// (integer halvings), w0 = w1 = 0.5 and eta = 0. Any output may be null.
int otsuThresholdStats(const double* p, int n, double* eta, double* mu0, double* mu1, double* w0, double* w1);

// True for an 8-bit picture with pixels whose rows hold its width.
bool isEightBitPicture(const CPICT_INFO* picture);

// Counts of the levels of the width x height pixels of an 8-bit picture.
void grayHistogram(const CPICT_INFO& gray, std::uint64_t (&counts)[kGrayLevels]);

// p[i] = counts[i] / (sum of counts[from..to]) for i in from..to, 0 elsewhere;
// all 0 when that sum is 0.
void normalizeHistogram(const std::uint64_t (&counts)[kGrayLevels], int from, int to, double (&p)[kGrayLevels]);

// Otsu's threshold of a grey picture and its dark share: the share of pixels
// at or below the threshold (1 when t >= 255, 0 when t is negative).
// kOtsuOk; kOtsuWrongPicture for a missing or non-8-bit picture (t = 128,
// the other outputs untouched).
int otsuDarkRatio(int* t, const CPICT_INFO* gray, double* eta, double* dark);

// The Otsu statistics (otsuThresholdStats) of a grey picture's histogram.
// kOtsuOk; kOtsuWrongPicture as otsuDarkRatio (t = 128).
int otsuStatsOfImage(int* t, const CPICT_INFO* gray, double* eta, double* mu0, double* mu1, double* w0, double* w1);
