#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/imageio/imageio.h"
#include "platform/imageio/scale_bits_wide.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

TEST(Scale, BinaryEnlargementKeepsTheShapeAndTheThresholdDecides) {
  Pict src, out;
  fromArt(src.p, {"#.", ".#"});
  ASSERT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 2.0, 0, 144), kImgOk);
  EXPECT_EQ(toArt(out.p), (std::vector<std::string>{"##..", "##..", "..##", "..##"}));
  for (int mode : {2, 3}) {
    ASSERT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 4.0, mode, 144), kImgOk);
    EXPECT_EQ(out->bitsPerPixel, 1);
    ASSERT_EQ(out->width, 8);
    EXPECT_EQ(pixel(out.p, 1, 1), 1u);
    EXPECT_EQ(pixel(out.p, 6, 1), 0u);
    EXPECT_EQ(pixel(out.p, 6, 6), 1u);
  }
  // A mid-grey edge pixel is black with a high threshold and white with a low one.
  Pict bar, hi, lo;
  fromArt(bar.p, {"#.", "#."});
  ASSERT_EQ(MakeXYExpandImageFromPict(bar.get(), hi.get(), 2.0, 1.0, 2, 200), kImgOk);
  ASSERT_EQ(MakeXYExpandImageFromPict(bar.get(), lo.get(), 2.0, 1.0, 2, 50), kImgOk);
  EXPECT_EQ(toArt(hi.p)[0], "###.");
  EXPECT_EQ(toArt(lo.p)[0], "#...");
}

TEST(Scale, InterpolationOfGreyAndColour) {
  Pict grey, out;
  make(grey.p, 2, 1, 8, [](int x, int) { return x ? 200u : 0u; });
  ASSERT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 2.0, 3.0, 0, 2, 0), kImgOk);
  ASSERT_EQ(out->width, 4);
  ASSERT_EQ(out->height, 3);
  EXPECT_EQ(pixel(out.p, 0, 2), 0u);
  EXPECT_EQ(pixel(out.p, 1, 0), 50u);  // a quarter of the way
  EXPECT_EQ(pixel(out.p, 2, 1), 150u);
  EXPECT_EQ(pixel(out.p, 3, 0), 200u);

  Pict flat, cubic;
  make(flat.p, 5, 5, 24, [](int, int) { return 0x336699u; });
  ASSERT_EQ(MakeXYScalingImageFromPict(flat.get(), cubic.get(), 1.7, 0.6, 0, 3, 0), kImgOk);
  EXPECT_EQ(cubic->width, 9);
  EXPECT_EQ(cubic->height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 9; ++x) ASSERT_EQ(pixel(cubic.p, x, y), 0x336699u);
  }

  Pict pal, colour;
  make(pal.p, 3, 3, 4, [](int, int) { return 2u; });
  ASSERT_EQ(MakeXYScalingImageFromPict(pal.get(), colour.get(), 2.0, 2.0, 0, 2, 0), kImgOk);
  EXPECT_EQ(colour->bitsPerPixel, 24);
  ASSERT_EQ(MakeXYScalingImageFromPict(pal.get(), colour.get(), 2.0, 2.0, 0, 0, 0), kImgOk);
  EXPECT_EQ(colour->bitsPerPixel, 4);
}

TEST(Scale, RejectsBadScalesAndOversizedResults) {
  Pict src, out;
  make(src.p, 300, 2, 8, [](int, int) { return 0u; });
  EXPECT_EQ(MakeXYScalingImageFromPict(src.get(), out.get(), 0.0, 1.0, 0, 2, 0), kImgInvalid);
  EXPECT_EQ(MakeXYScalingImageFromPict(src.get(), out.get(), 1.0, -2.0, 0, 2, 0), kImgInvalid);
  EXPECT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 1000.0, 2, 144), kImgTooLarge);
  EXPECT_EQ(out->pixels, nullptr);
}

namespace {

// The interpolation of a 1-bit picture written out plainly: levels 0 and
// 255, taps and weights as the scaling computes them, the vertical pass
// then the horizontal pass in float, black below the threshold.
std::vector<std::string> thresholdedByHand(const CPICT_INFO& src, double scale, int mode, int threshold) {
  struct Tap {
    int index[4];
    float weight[4];
  };
  auto taps = [mode](int size, int target, double s) {
    std::vector<Tap> out(target);
    for (int t = 0; t < target; ++t) {
      const double at = (t + 0.5) / s - 0.5, base = std::floor(at), f = at - base;
      for (int i = 0; i < 4; ++i) {
        out[t].index[i] = std::clamp(int(base) + (mode == 3 ? i - 1 : i), 0, size - 1);
        out[t].weight[i] = 0;
      }
      if (mode == 2) {
        out[t].weight[0] = float(1 - f);
        out[t].weight[1] = float(f);
      } else {
        const double f2 = f * f, f3 = f2 * f;
        out[t].weight[0] = float(-0.5 * f3 + f2 - 0.5 * f);
        out[t].weight[1] = float(1.5 * f3 - 2.5 * f2 + 1);
        out[t].weight[2] = float(-1.5 * f3 + 2 * f2 + 0.5 * f);
        out[t].weight[3] = float(0.5 * f3 - 0.5 * f2);
      }
    }
    return out;
  };
  const int w = int(std::floor(src.width * scale + 0.5)), h = int(std::floor(src.height * scale + 0.5));
  const auto xt = taps(src.width, w, scale), yt = taps(src.height, h, scale);
  const int n = mode == 3 ? 4 : 2;
  std::vector<std::string> art(h, std::string(w, '.'));
  std::vector<float> column(src.width);
  for (int v = 0; v < h; ++v) {
    for (int x = 0; x < src.width; ++x) {
      column[x] = 0;
      for (int k = 0; k < n; ++k) column[x] += yt[v].weight[k] * (pixel(src, x, yt[v].index[k]) ? 0 : 255);
    }
    for (int u = 0; u < w; ++u) {
      float sum = 0;
      for (int k = 0; k < n; ++k) sum += xt[u].weight[k] * column[xt[u].index[k]];
      if (sum < float(threshold)) art[v][u] = '#';
    }
  }
  return art;
}

}  // namespace

using quvel::imageio::detail::BitRowPath;
using quvel::imageio::detail::expandBitsBy;

// The plain pass, and the wide one where the processor has it.
const BitRowPath kPaths[] = {BitRowPath::kPlain, BitRowPath::kWide};

// Character-like boxes (strokes, blots, noise) enlarged as the recogniser
// enlarges small boxes: every output bit as the plain computation gives it,
// for both interpolations and thresholds at and around the levels met.
TEST(Scale, BinaryInterpolationMatchesThePlainComputation) {
  std::mt19937 random(20261215);
  for (int trial = 0; trial < 300; ++trial) {
    const int width = 1 + int(random() % 45), height = 1 + int(random() % 45);
    const int kind = trial % 3;
    const int strokeX = int(random() % width), strokeY = int(random() % height);
    Pict src;
    make(src.p, width, height, 1, [&](int x, int y) -> std::uint32_t {
      if (kind == 0) return (x == strokeX || x == strokeX + 1 || y == strokeY) ? 1u : 0u;
      if (kind == 1) return (random() % 100) < 50 ? 1u : 0u;
      return std::abs(x - strokeX) + std::abs(y - strokeY) < (width + height) / 4 ? 1u : 0u;
    });
    const double scale = 64.0 / std::max(width, height) * (trial % 2 == 0 ? 1.0 : 0.75);
    for (int mode : {2, 3}) {
      for (int threshold : {0, 1, 128, 144, 254, 255, 256}) {
        for (const auto path : kPaths) {
          Pict out;
          ASSERT_EQ(expandBitsBy(path, src.get(), out.get(), scale, scale, mode, threshold), kImgOk);
          ASSERT_EQ(toArt(out.p), thresholdedByHand(src.p, scale, mode, threshold))
              << "trial " << trial << " mode " << mode << " threshold " << threshold << " path " << int(path);
        }
      }
    }
  }
}

// Boxes at the edges of the row's bytes and of the eight-pixel blocks the
// horizontal pass takes at once: single pixels, solid and empty boxes, lines
// one pixel wide, widths around 8 and 64, shrinking as well as enlarging.
// Every output bit is the plain computation's, and no bit is set past the
// row's last pixel.
TEST(Scale, BinaryInterpolationAtByteAndBlockEdges) {
  struct Box {
    int width, height;
    const char* kind;
  };
  const Box boxes[] = {{1, 1, "solid"}, {1, 1, "empty"}, {1, 9, "solid"}, {9, 1, "solid"},  {30, 20, "solid"},
                       {7, 7, "frame"}, {8, 8, "frame"}, {9, 9, "frame"},  {63, 5, "stripes"}, {64, 5, "stripes"},
                       {65, 5, "stripes"}, {17, 40, "diagonal"}, {40, 17, "diagonal"}};
  for (const Box& box : boxes) {
    const std::string kind = box.kind;
    Pict src;
    make(src.p, box.width, box.height, 1, [&](int x, int y) -> std::uint32_t {
      if (kind == "solid") return 1u;
      if (kind == "empty") return 0u;
      if (kind == "frame") return (x == 0 || y == 0 || x == box.width - 1 || y == box.height - 1) ? 1u : 0u;
      if (kind == "stripes") return (x / 3) % 2 == 0 ? 1u : 0u;
      return std::abs(x * box.height - y * box.width) < std::max(box.width, box.height) ? 1u : 0u;
    });
    for (double scale : {48.0 / std::max(box.width, box.height), 1.0, 0.7, 3.0, 57.0 / box.width}) {
      for (int mode : {2, 3}) {
        for (int threshold : {0, 144, 256}) {
          Pict out;
          ASSERT_EQ(MakeXYExpandImageFromPict(src.get(), out.get(), scale, scale, mode, threshold), kImgOk);
          Pict plain;
          ASSERT_EQ(expandBitsBy(BitRowPath::kPlain, src.get(), plain.get(), scale, scale, mode, threshold), kImgOk);
          ASSERT_EQ(toArt(plain.p), toArt(out.p));
          ASSERT_EQ(toArt(out.p), thresholdedByHand(src.p, scale, mode, threshold))
              << box.width << "x" << box.height << " " << kind << " scale " << scale << " mode " << mode
              << " threshold " << threshold;
          const int used = out->width;
          for (int y = 0; y < out->height; ++y) {
            const std::uint8_t* row = out->pixels + std::size_t(y) * std::size_t(out->bytesPerRow);
            for (int x = used; x < out->bytesPerRow * 8; ++x) {
              ASSERT_EQ(row[x >> 3] & (0x80 >> (x & 7)), 0) << box.width << "x" << box.height << " row " << y;
            }
          }
        }
      }
    }
  }
}

// The taps of an axis are kept for the next box of its lengths: boxes of
// the same lengths enlarged at scales that round to the same size, or by
// the other interpolation, take taps of their own, and a box enlarged again
// after many others (the kept taps given up on the way) comes out as the
// first time.
TEST(Scale, KeptTapsServeOnlyTheirOwnLengthsScaleAndMode) {
  Pict src;
  make(src.p, 13, 11, 1, [](int x, int y) -> std::uint32_t { return (x * 3 + y * 5) % 7 < 3 ? 1u : 0u; });
  // 13 x 3.0 and 13 x 3.03 both give 39 columns; 11 x 3.0 and 11 x 3.03 give 33.
  const double scales[] = {3.0, 3.03, 3.0};
  std::vector<std::vector<std::string>> first;
  for (int round = 0; round < 2; ++round) {
    int at = 0;
    for (const double scale : scales) {
      for (const int mode : {2, 3}) {
        Pict out;
        ASSERT_EQ(MakeXYExpandImageFromPict(src.get(), out.get(), scale, scale, mode, 144), kImgOk);
        ASSERT_EQ(toArt(out.p), thresholdedByHand(src.p, scale, mode, 144)) << "scale " << scale << " mode " << mode;
        if (round == 0) first.push_back(toArt(out.p));
        EXPECT_EQ(toArt(out.p), first[std::size_t(at++)]);
      }
    }
    // Enough other lengths that the kept taps are given up at least once.
    for (int size = 2; size < 300; ++size) {
      Pict other, out;
      make(other.p, size, 3, 1, [](int x, int) -> std::uint32_t { return x % 2 == 0 ? 1u : 0u; });
      ASSERT_EQ(MakeXYExpandImageFromPict(other.get(), out.get(), 1.7, 1.7, 3, 144), kImgOk);
    }
  }
}
