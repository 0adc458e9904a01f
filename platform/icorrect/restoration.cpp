// Richardson-Lucy restoration of the luminance with a Gaussian or a motion
// point spread; the luminance change is added to each colour component.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/icorrect/icorrect.h"
#include "platform/icorrect/luminance.h"

namespace {

using quvel::icorrect::luminancePlane;

constexpr int kIterations = 12;
constexpr int kMaxRadius = 40;
constexpr float kFloor = 1.0f;  // keeps the ratios finite on black

// One tap of a point spread: offset and weight.
struct Tap {
  int dx;
  int dy;
  float w;
};

struct Plane {
  int width;
  int height;
  std::vector<float> v;
  float at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return v[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};

// A point spread: a separable Gaussian (rows then columns) or a list of taps.
struct Spread {
  std::vector<float> gauss;  // taps -r..r, empty for a motion
  std::vector<Tap> taps;
};

std::vector<float> gaussianTaps(double sigma, double extent) {
  const int r = std::clamp(int(std::ceil(extent * sigma)), 1, kMaxRadius);
  std::vector<float> k(std::size_t(2 * r + 1));
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += k[std::size_t(i + r)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
  for (float& t : k) t = float(t / sum);
  return k;
}

// A straight motion of `length` pixels in direction `degrees`, sampled at
// unit steps, its two ends weighted by what is left of the length.
std::vector<Tap> motionTaps(double length, double degrees) {
  const double half = std::min(length, 2.0 * kMaxRadius) / 2;
  const double c = std::cos(degrees * M_PI / 180);
  const double s = std::sin(degrees * M_PI / 180);
  std::vector<Tap> taps;
  float sum = 0;
  for (int i = -int(std::ceil(half)); i <= int(std::ceil(half)); ++i) {
    const float w = float(std::clamp(half + 0.5 - std::abs(i), 0.0, 1.0));
    if (w <= 0) continue;
    taps.push_back({int(std::lround(i * c)), int(std::lround(-i * s)), w});
    sum += w;
  }
  for (Tap& t : taps) t.w /= sum;
  return taps;
}

void convolveAxis(const Plane& in, Plane& out, const std::vector<float>& k, bool rows) {
  const int r = int(k.size() / 2);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      float acc = 0;
      for (int i = -r; i <= r; ++i) acc += k[std::size_t(i + r)] * (rows ? in.at(x + i, y) : in.at(x, y + i));
      out.v[std::size_t(y) * std::size_t(in.width) + std::size_t(x)] = acc;
    }
  }
}

// out = in blurred by the spread (mirrored: its adjoint).
void blur(const Spread& spread, const Plane& in, Plane& out, Plane& work, bool mirrored) {
  if (!spread.gauss.empty()) {  // symmetric: its own mirror
    convolveAxis(in, work, spread.gauss, true);
    convolveAxis(work, out, spread.gauss, false);
    return;
  }
  const int m = mirrored ? -1 : 1;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      float acc = 0;
      for (const Tap& t : spread.taps) acc += t.w * in.at(x - m * t.dx, y - m * t.dy);
      out.v[std::size_t(y) * std::size_t(in.width) + std::size_t(x)] = acc;
    }
  }
}

int restore(const std::uint8_t* data, std::uint8_t* out, int width, int height, const Spread& spread, double damping,
            ICorrectProgress callback, void* window) {
  Plane observed{width, height, luminancePlane(data, width, height)};
  for (float& v : observed.v) v += kFloor;
  Plane estimate = observed;
  Plane blurred = observed;
  Plane work = observed;
  Plane scratch = observed;
  const float lo = float(1 - damping);
  const float hi = float(1 + damping);
  for (int it = 0; it < kIterations; ++it) {
    blur(spread, estimate, blurred, scratch, false);
    for (std::size_t i = 0; i < blurred.v.size(); ++i) blurred.v[i] = observed.v[i] / std::max(blurred.v[i], kFloor);
    blur(spread, blurred, work, scratch, true);  // the correction factors
    for (std::size_t i = 0; i < estimate.v.size(); ++i) estimate.v[i] *= std::clamp(work.v[i], lo, hi);
    if (callback != nullptr && callback(window, (it + 1) * 100 / kIterations) == 1) return kICorrectStopped;
  }
  const std::size_t n = std::size_t(width) * std::size_t(height);
  for (std::size_t i = 0; i < n; ++i) {
    const float delta = estimate.v[i] - observed.v[i];
    for (int c = 0; c < 3; ++c) {
      out[3 * i + std::size_t(c)] = std::uint8_t(std::clamp(std::lround(data[3 * i + std::size_t(c)] + delta), 0L, 255L));
    }
  }
  return kICorrectOk;
}

}  // namespace

int ICorrectGetImage(const std::uint8_t* data, std::uint8_t* out, int width, int height, double p1, double p2,
                     double p3, double extent, double damping, ICorrectProgress callback, void* window) {
  if (data == nullptr || out == nullptr || width <= 0 || height <= 0 || !(p2 > 0) || !(damping >= 0)) {
    return kICorrectBadArgument;
  }
  Spread spread;
  if (p1 == double(kICorrectGaussian)) {
    spread.gauss = gaussianTaps(p2, extent > 0 ? extent : 3.0);
  } else if (p1 == double(kICorrectMotion)) {
    spread.taps = motionTaps(p2, p3);
  } else {
    return kICorrectBadArgument;
  }
  try {
    return restore(data, out, width, height, spread, std::min(damping, 0.99), callback, window);
  } catch (const std::bad_alloc&) {
    return kICorrectNoMemory;
  }
}
