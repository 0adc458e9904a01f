/*
 * Runs the blur estimate and the restoration on a made-up page whose sharp values and blur are
 * both known. A grey plane of doubles is drawn, smeared by a chosen Gaussian or horizontal motion,
 * then rounded into the packed 24-bit rows the library takes. The estimate is compared with the
 * blur that was put in, and the restored rows with the plane from before the smearing. Further
 * tests cover a flat picture, the progress callback and refused arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/icorrect/icorrect.h"

namespace {

// The page helpers are tied to this size. 120 holds four whole 30-pixel periods; 96 holds three
// and six more light rows, so no block is cut by the border.
constexpr int kW = 120;
constexpr int kH = 96;

// Dark blocks of 14 x 14 pixels on light paper, 30 pixels apart, as packed
// 24-bit rows.
std::vector<double> blockPage() {
  std::vector<double> g(std::size_t(kW) * kH, 220.0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if ((x % 30) >= 8 && (x % 30) < 22 && (y % 30) >= 8 && (y % 30) < 22) g[std::size_t(y) * kW + x] = 30.0;
  return g;
}

// A blur by explicit weights over (dx, dy); edges repeat the border pixels.
std::vector<double> blurred(const std::vector<double>& g, double sigma, int motionLength) {
  std::vector<double> out(g.size());
  // A motion length above 0 takes precedence over sigma. Length 9 gives r = 4, so nine samples;
  // sigma 1.5 gives r = 5, so an 11 x 11 window.
  const int r = motionLength > 0 ? motionLength / 2 : int(std::ceil(3 * sigma));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      double acc = 0;
      double sum = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          // A motion weighs only the row dy == 0, which makes it horizontal. Its branch never
          // evaluates the division, so a motion case may pass sigma 0.
          const double w = motionLength > 0 ? (dy == 0 ? 1.0 : 0.0) : std::exp(-0.5 * (dx * dx + dy * dy) / (sigma * sigma));
          if (w == 0) continue;
          const int sx = std::clamp(x + dx, 0, kW - 1);
          const int sy = std::clamp(y + dy, 0, kH - 1);
          acc += w * g[std::size_t(sy) * kW + sx];
          sum += w;
        }
      }
      // Dividing by the weights actually used keeps flat areas at their level, 220 or 30.
      out[std::size_t(y) * kW + x] = acc / sum;
    }
  }
  return out;
}

// Values must lie within 0..255, as the cast does not clamp. Weighted means of 30 and 220 do.
std::vector<std::uint8_t> packed(const std::vector<double>& g) {
  std::vector<std::uint8_t> rows(g.size() * 3);
  for (std::size_t i = 0; i < g.size(); ++i)
    for (int c = 0; c < 3; ++c) rows[3 * i + c] = std::uint8_t(std::lround(g[i]));
  return rows;
}

// Compares the middle byte of each pixel, which stands for all three because the page is grey.
double rmsError(const std::vector<std::uint8_t>& rows, const std::vector<double>& sharp) {
  double sum = 0;
  for (std::size_t i = 0; i < sharp.size(); ++i) sum += std::pow(rows[3 * i + 1] - sharp[i], 2);
  return std::sqrt(sum / double(sharp.size()));
}

TEST(ICorrect, EstimatesGaussianAndMotionBlur) {
  const auto sharp = blockPage();
  struct Case {
    double sigma;
    int motion;
    int kind;
    double size;
    double tolerance;
  };
  // The tolerances accept 1.1 to 1.9 for sigma 1.5, 2.0 to 3.0 for sigma 2.5, and 7 to 11 pixels
  // for the motion of 9.
  for (const Case& c : {Case{1.5, 0, kICorrectGaussian, 1.5, 0.4}, Case{2.5, 0, kICorrectGaussian, 2.5, 0.5},
                        Case{0, 9, kICorrectMotion, 9, 2.0}}) {
    const auto rows = packed(blurred(sharp, c.sigma, c.motion));
    // -1 is no valid kind, size or direction here, so a value the call failed to write would fail
    // the checks.
    double p1 = -1, p2 = -1, p3 = -1;
    ASSERT_EQ(ICorrectGetPSF(rows.data(), kW, kH, &p1, &p2, &p3, nullptr, nullptr), kICorrectOk);
    EXPECT_EQ(p1, c.kind) << c.sigma << " " << c.motion;
    EXPECT_NEAR(p2, c.size, c.tolerance) << c.sigma << " " << c.motion;
    if (c.kind == kICorrectMotion) {
      EXPECT_EQ(p3, 0);
    }
  }
}

TEST(ICorrect, FlatPictureHasNoEdgesAndGetsTheDefault) {
  const std::vector<std::uint8_t> rows(std::size_t(kW) * kH * 3, 128);
  double p1 = -1, p2 = -1, p3 = -1;
  EXPECT_EQ(ICorrectGetPSF(rows.data(), kW, kH, &p1, &p2, &p3, nullptr, nullptr), kICorrectNoEdges);
  EXPECT_EQ(p1, kICorrectGaussian);
  // The default must be usable as it is: ICorrectGetImage refuses a p2 that is not above 0.
  EXPECT_GT(p2, 0);
}

TEST(ICorrect, RestorationBringsTheBlurredPictureCloserToTheSharpOne) {
  const auto sharp = blockPage();
  // 0 selects the Gaussian of sigma 1.5; 9 selects the motion, for which sigma is ignored.
  for (int motion : {0, 9}) {
    const auto rows = packed(blurred(sharp, 1.5, motion));
    double p1, p2, p3;
    ASSERT_GE(ICorrectGetPSF(rows.data(), kW, kH, &p1, &p2, &p3, nullptr, nullptr), kICorrectNoEdges);
    std::vector<std::uint8_t> out(rows.size());
    ASSERT_EQ(ICorrectGetImage(rows.data(), out.data(), kW, kH, p1, p2, p3, 3.0, 0.3, nullptr, nullptr), kICorrectOk);
    // The error must fall by more than a fifth: from 10, say, to below 8.
    EXPECT_LT(rmsError(out, sharp), 0.8 * rmsError(rows, sharp)) << motion;
  }
}

TEST(ICorrect, ProgressReachesHundredAndStopsOnRequest) {
  const auto rows = packed(blurred(blockPage(), 1.5, 0));
  std::vector<std::uint8_t> out(rows.size());
  struct Log {
    std::vector<int> seen;
    int stopAt;
  };
  auto cb = [](void* w, int percent) {
    auto* log = static_cast<Log*>(w);
    log->seen.push_back(percent);
    // stopAt counts calls, not percent. The size is at least 1 here, so -1 never stops the work.
    return int(log->seen.size()) == log->stopAt ? 1 : 0;
  };
  Log all{{}, -1};
  ASSERT_EQ(ICorrectGetImage(rows.data(), out.data(), kW, kH, 0, 1.5, 0, 3.0, 0.3, cb, &all), kICorrectOk);
  ASSERT_FALSE(all.seen.empty());
  // The percentage is (it + 1) * 100 / 12 in whole numbers: 8, 16, 25 and so on, with exactly 100
  // after the twelfth iteration.
  EXPECT_EQ(all.seen.back(), 100);
  Log stop{{}, 2};
  EXPECT_EQ(ICorrectGetImage(rows.data(), out.data(), kW, kH, 0, 1.5, 0, 3.0, 0.3, cb, &stop), kICorrectStopped);
  // The second call answers 1, and no further call may follow it.
  EXPECT_EQ(stop.seen.size(), 2u);
}

TEST(ICorrect, RefusesBadArguments) {
  // 30 bytes are a picture of 10 x 1, so in each call below only the argument under test is wrong.
  std::vector<std::uint8_t> rows(30, 0);
  std::vector<std::uint8_t> out(30);
  double p1, p2, p3;
  EXPECT_EQ(ICorrectGetPSF(nullptr, 10, 1, &p1, &p2, &p3, nullptr, nullptr), kICorrectBadArgument);
  EXPECT_EQ(ICorrectGetPSF(rows.data(), 0, 1, &p1, &p2, &p3, nullptr, nullptr), kICorrectBadArgument);
  // 7 is neither kind of blur. The next call has a valid kind but a width of 0, by which the
  // Gaussian weights would be divided.
  EXPECT_EQ(ICorrectGetImage(rows.data(), out.data(), 10, 1, 7, 1.0, 0, 3.0, 0.3, nullptr, nullptr),
            kICorrectBadArgument);
  EXPECT_EQ(ICorrectGetImage(rows.data(), out.data(), 10, 1, 0, 0.0, 0, 3.0, 0.3, nullptr, nullptr),
            kICorrectBadArgument);
}

}  // namespace
