// The point-spread estimate: the 10-90 % rise widths of isolated step
// edges, measured along rows and along columns, give a Gaussian when both
// directions agree and a motion along the wider direction when one is much
// wider than the other.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/base/median.h"
#include "platform/icorrect/icorrect.h"
#include "platform/icorrect/luminance.h"

namespace {

using quvel::icorrect::luminancePlane;

constexpr float kMinContrast = 40.0f;       // grey levels between the two sides of an edge
constexpr int kMaxRamp = 24;                // pixels an edge may rise over
constexpr float kPlateauTolerance = 0.15f;  // share of the contrast the sides may still move
constexpr double kGaussianWidth = 2.563;    // 10-90 % width of a blurred step, in standard deviations
constexpr double kBoxWidth = 0.8;           // 10-90 % width of a box-blurred step, in box lengths
constexpr double kSamplingWidth = 0.35;     // standard deviation a sharp edge shows from sampling alone
constexpr double kMotionRatio = 2.0;        // one direction this much wider: a motion
constexpr double kDefaultSigma = 1.0;

// A line of samples through the plane: along a row or down a column.
struct Profile {
  const float* base;
  std::ptrdiff_t step;
  int length;
  float at(int i) const { return base[std::ptrdiff_t(i) * step]; }
};

// Where the profile crosses `level` between i and i + 1 (linear).
double crossing(const Profile& p, int from, int to, float level, float sign) {
  for (int i = from; i < to; ++i) {
    const float a = p.at(i) * sign;
    const float b = p.at(i + 1) * sign;
    if (a <= level * sign && b >= level * sign) return b == a ? i : i + (level * sign - a) / (b - a);
  }
  return to;
}

// The rise width of the edge whose steepest point is at x, or -1 when it is
// not an isolated step of enough contrast.
double edgeWidth(const Profile& p, int x) {
  const float sign = p.at(x + 1) > p.at(x - 1) ? 1.0f : -1.0f;
  int a = x;
  while (a > 0 && x - a < kMaxRamp && (p.at(a) - p.at(a - 1)) * sign > 0.5f) --a;
  int b = x;
  while (b < p.length - 1 && b - x < kMaxRamp && (p.at(b + 1) - p.at(b)) * sign > 0.5f) ++b;
  const float low = p.at(a);
  const float high = p.at(b);
  const float contrast = (high - low) * sign;
  if (contrast < kMinContrast || a < 3 || b > p.length - 4) return -1;
  // Both sides must stay flat for a while: thin strokes blurred into a
  // bump would measure too narrow.
  for (int k = 1; k <= 3; ++k) {
    if (std::abs(p.at(a - k) - low) > kPlateauTolerance * contrast) return -1;
    if (std::abs(p.at(b + k) - high) > kPlateauTolerance * contrast) return -1;
  }
  const double x10 = crossing(p, a, b, low + 0.1f * (high - low), sign);
  const double x90 = crossing(p, a, b, low + 0.9f * (high - low), sign);
  return x90 - x10;
}

// Rise widths of the steep points of one profile.
void measureProfile(const Profile& p, std::vector<double>& widths) {
  for (int x = 2; x < p.length - 2; ++x) {
    const float g = std::abs(p.at(x + 1) - p.at(x - 1));
    if (g < kMinContrast / 4) continue;
    if (g < std::abs(p.at(x + 2) - p.at(x)) || g <= std::abs(p.at(x) - p.at(x - 2))) continue;
    const double w = edgeWidth(p, x);
    if (w >= 0) widths.push_back(w);
  }
}

// The median edge width, or -1 when no edge was measured.
double medianWidth(std::vector<double>& widths) { return widths.empty() ? -1 : quvel::upperMedian(widths); }

double sigmaOfWidth(double width) {
  const double s = width / kGaussianWidth;
  return std::sqrt(std::max(0.0, s * s - kSamplingWidth * kSamplingWidth));
}

}  // namespace

int ICorrectGetPSF(const std::uint8_t* data, int width, int height, double* p1, double* p2, double* p3,
                   ICorrectProgress callback, void* window) {
  if (data == nullptr || width <= 0 || height <= 0 || p1 == nullptr || p2 == nullptr || p3 == nullptr) {
    return kICorrectBadArgument;
  }
  if (callback != nullptr && callback(window, 0) == 1) return kICorrectStopped;
  const std::vector<float> plane = luminancePlane(data, width, height);
  std::vector<double> along;   // edges crossed walking along rows
  std::vector<double> across;  // edges crossed walking down columns
  for (int y = 0; y < height; ++y) measureProfile({plane.data() + std::ptrdiff_t(y) * width, 1, width}, along);
  for (int x = 0; x < width; ++x) measureProfile({plane.data() + x, width, height}, across);
  if (callback != nullptr && callback(window, 100) == 1) return kICorrectStopped;

  *p1 = kICorrectGaussian;
  *p2 = kDefaultSigma;
  *p3 = 0;
  const double wx = medianWidth(along);
  const double wy = medianWidth(across);
  if (wx < 0 && wy < 0) return kICorrectNoEdges;
  const double wide = std::max(wx, wy);
  const double narrow = wx < 0 ? wy : wy < 0 ? wx : std::min(wx, wy);
  if (wx >= 0 && wy >= 0 && wide >= kMotionRatio * narrow && wide / kBoxWidth >= 3) {
    *p1 = kICorrectMotion;
    *p2 = wide / kBoxWidth;
    *p3 = wx >= wy ? 0 : 90;
    return kICorrectOk;
  }
  *p2 = sigmaOfWidth(wx >= 0 && wy >= 0 ? (wx + wy) / 2 : wide);
  return kICorrectOk;
}
