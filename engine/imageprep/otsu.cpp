/*
 * Turns the pixels of a grey picture into level counts, then into shares, and finds the level that
 * best separates dark from bright. One search serves both threshold functions, which differ in
 * their answer when no split exists: otsuThreshold passes on -1, otsuThresholdStats builds class
 * figures from the last occupied level. The picture functions turn away unsuitable pictures before
 * counting.
 */
#include "engine/imageprep/otsu.h"

#include <cstddef>

namespace {

// Below this class-weight product a split is no split at all (one class
// holds everything up to rounding).
constexpr double kMinWeightProduct = 1e-10;

struct OtsuSearch {
  int t = -1;            // best level, -1 when none qualified
  double best = -1.0;    // its between-class variance
  double weight0 = 0;    // class 0 weight at the best level
  double sum0 = 0;       // class 0 first moment at the best level
  double meanT = 0;      // mean of the whole histogram
  double varianceT = 0;  // variance of the whole histogram
};

// Keeps a running weight and first moment of class 0, so class 1 needs no sums of its own. Shares
// of 0.5 at levels 10 and 20 give meanT 15 and varianceT 25; at k = 10 the between-class variance
// is (7.5 - 5)^2 / 0.25 = 25.
OtsuSearch searchOtsu(const double* p, int n) {
  OtsuSearch s;
  for (int i = 0; i < n; ++i) s.meanT += i * p[i];
  for (int i = 0; i < n; ++i) s.varianceT += (i - s.meanT) * (i - s.meanT) * p[i];
  double w = 0;
  double mu = 0;
  for (int k = 0; k < n; ++k) {
    // An empty bin changes neither w nor mu and would tie with the previous split; skipping it
    // keeps t on an occupied level.
    if (p[k] == 0) continue;
    w += p[k];
    mu += k * p[k];
    const double d = w * (1.0 - w);
    // Keeps the division below away from zero, and drops splits where rounding has pushed w past
    // 1.
    if (d < kMinWeightProduct) continue;
    const double between = (s.meanT * w - mu) * (s.meanT * w - mu) / d;
    if (between >= s.best) {
      s.best = between;
      s.t = k;
      s.weight0 = w;
      s.sum0 = mu;
    }
  }
  return s;
}

template <class T>
void put(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

bool isEightBitPicture(const CPICT_INFO* picture) {
  return picture != nullptr && picture->pixels != nullptr && picture->bitsPerPixel == 8 && picture->width > 0 &&
         picture->height > 0 && picture->bytesPerRow >= picture->width;
}

int otsuThreshold(const double* p, int n, double* eta) {
  const OtsuSearch s = searchOtsu(p, n);
  const bool split = s.t >= 0 && s.weight0 != 1.0 && s.varianceT != 0;
  put(eta, split ? s.best / s.varianceT : 0.0);
  return s.t;
}

int otsuThresholdStats(const double* p, int n, double* eta, double* mu0, double* mu1, double* w0, double* w1) {
  const OtsuSearch s = searchOtsu(p, n);
  if (s.t < 0) {
    int t = 0;
    for (int i = 0; i < n; ++i) {
      if (p[i] > 0) t = i;
    }
    put(eta, 0.0);
    // With n = 256 and all the weight at level 101, mu0 is 50 and mu1 is 101 + 77 = 178.
    put(mu0, double(t / 2));
    put(mu1, double(t + (n - t) / 2));
    put(w0, 0.5);
    put(w1, 0.5);
    return t;
  }
  const double mean0 = s.sum0 / s.weight0;
  const double weight1 = 1.0 - s.weight0;
  put(eta, s.varianceT != 0 ? s.best / s.varianceT : 0.0);
  put(mu0, mean0);
  // Class 1's first moment is what class 0 leaves of the total; weight1 cannot be 0, as the chosen
  // split passed the weight product test.
  put(mu1, (s.meanT - mean0 * s.weight0) / weight1);
  put(w0, s.weight0);
  put(w1, weight1);
  return s.t;
}

void grayHistogram(const CPICT_INFO& gray, std::uint64_t (&counts)[kGrayLevels]) {
  for (auto& c : counts) c = 0;
  for (std::int32_t y = 0; y < gray.height; ++y) {
    const std::uint8_t* row = gray.pixels + std::ptrdiff_t(y) * gray.bytesPerRow;
    // Row padding is left out, so the counts add up to width * height, the divisor in
    // otsuDarkRatio.
    for (std::int32_t x = 0; x < gray.width; ++x) ++counts[row[x]];
  }
}

void normalizeHistogram(const std::uint64_t (&counts)[kGrayLevels], int from, int to, double (&p)[kGrayLevels]) {
  for (double& v : p) v = 0;
  std::uint64_t total = 0;
  for (int i = from; i <= to; ++i) total += counts[i];
  if (total == 0) return;
  for (int i = from; i <= to; ++i) p[i] = double(counts[i]) / double(total);
}

namespace {

// The counts and the normalised histogram of a picture; false (with *t =
// 128) for a picture that is not 8-bit.
bool pictureHistogram(const CPICT_INFO* gray, int* t, std::uint64_t (&counts)[kGrayLevels], double (&p)[kGrayLevels]) {
  if (!isEightBitPicture(gray)) {
    put(t, 128);
    return false;
  }
  grayHistogram(*gray, counts);
  normalizeHistogram(counts, 0, kGrayLevels - 1, p);
  return true;
}

}  // namespace

int otsuDarkRatio(int* t, const CPICT_INFO* gray, double* eta, double* dark) {
  std::uint64_t counts[kGrayLevels];
  double p[kGrayLevels];
  if (!pictureHistogram(gray, t, counts, p)) return kOtsuWrongPicture;
  const int threshold = otsuThreshold(p, kGrayLevels, eta);
  put(t, threshold);
  if (dark != nullptr) {
    // A picture of a single level has no split, so its threshold is -1 and its share 0.
    if (threshold >= kGrayLevels - 1) {
      *dark = 1.0;
    } else if (threshold < 0) {
      *dark = 0.0;
    } else {
      std::uint64_t below = 0;
      for (int i = 0; i <= threshold; ++i) below += counts[i];
      *dark = double(below) / (double(gray->width) * double(gray->height));
    }
  }
  return kOtsuOk;
}

int otsuStatsOfImage(int* t, const CPICT_INFO* gray, double* eta, double* mu0, double* mu1, double* w0, double* w1) {
  std::uint64_t counts[kGrayLevels];
  double p[kGrayLevels];
  if (!pictureHistogram(gray, t, counts, p)) return kOtsuWrongPicture;
  put(t, otsuThresholdStats(p, kGrayLevels, eta, mu0, mu1, w0, w1));
  return kOtsuOk;
}
