#include "tools/dictbuild/degrade.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quvel::dictbuild {
namespace {

// A w x h picture with a filled square of full ink owned by 1.
GreyRaster squareRaster(int w, int h, int x0, int y0, int side) {
  GreyRaster r(w, h);
  for (int y = y0; y < y0 + side; ++y) {
    for (int x = x0; x < x0 + side; ++x) {
      r.ink[r.index(x, y)] = 255;
      r.owner[r.index(x, y)] = 1;
    }
  }
  return r;
}

long inkSum(const GreyRaster& r) { return std::accumulate(r.ink.begin(), r.ink.end(), 0L); }

TEST(DegradeTest, BlurKeepsInkAndSoftensEdges) {
  GreyRaster r = squareRaster(40, 40, 15, 15, 10);
  const long before = inkSum(r);
  blurRaster(r, 1.5);
  EXPECT_NEAR(static_cast<double>(inkSum(r)), static_cast<double>(before), before * 0.02);
  EXPECT_LT(r.ink[r.index(15, 15)], 255);  // corner lost ink
  EXPECT_GT(r.ink[r.index(13, 20)], 0);    // beside the edge gained some
}

TEST(DegradeTest, HigherThresholdThinsPrint) {
  GreyRaster r = squareRaster(40, 40, 15, 15, 10);
  blurRaster(r, 1.2);
  std::size_t previous = SIZE_MAX;
  for (int t : {40, 90, 128, 170, 220}) {
    const std::size_t n = blackCount(thresholdRaster(r, t));
    EXPECT_LT(n, previous) << t;
    previous = n;
  }
}

TEST(DegradeTest, ErosionAndDilationMoveTheBoundary) {
  SeededRandom rng(7);
  BitImage eroded = thresholdRaster(squareRaster(30, 30, 10, 10, 10), 128);
  morphBits(eroded, -1, 100, rng);
  EXPECT_EQ(blackCount(eroded), 64u);
  EXPECT_EQ(inkBox(eroded), (Rect{11, 11, 18, 18}));

  BitImage dilated = thresholdRaster(squareRaster(30, 30, 10, 10, 10), 128);
  morphBits(dilated, 1, 100, rng);
  EXPECT_EQ(blackCount(dilated), 140u);  // one pixel on each side, corners stay white
  EXPECT_EQ(ownerInkBox(dilated, 1), (Rect{9, 9, 20, 20}));

  // Two steps grow two pixels on each side, and fill the pixel diagonal
  // to each corner.
  BitImage twice = thresholdRaster(squareRaster(30, 30, 10, 10, 10), 128);
  morphBits(twice, 2, 100, rng);
  EXPECT_EQ(blackCount(twice), 100u + 4 * 2 * 10 + 4);
  EXPECT_EQ(ownerInkBox(twice, 1), (Rect{8, 8, 21, 21}));

  // A partial change stays between the two.
  BitImage partial = thresholdRaster(squareRaster(30, 30, 10, 10, 10), 128);
  morphBits(partial, -1, 50, rng);
  EXPECT_GT(blackCount(partial), 64u);
  EXPECT_LT(blackCount(partial), 100u);
}

TEST(DegradeTest, RotationTurnsAboutTheCentre) {
  GreyRaster r = squareRaster(61, 61, 20, 20, 21);
  const GreyRaster original = r;
  rotateRaster(r, 0);
  EXPECT_EQ(r.ink, original.ink);
  rotateRaster(r, 1.5);
  EXPECT_NEAR(static_cast<double>(inkSum(r)), static_cast<double>(inkSum(original)), inkSum(original) * 0.02);
  EXPECT_NE(r.ink, original.ink);
  // Mapped points follow the pixels: the centre stays, a point right of it
  // moves up in a counter-clockwise turn.
  Degradation d;
  d.rotationHundredths = 150;
  const PointF centre = mapScanPoint(d, 61, 61, 61, 61, {30.5, 30.5});
  EXPECT_NEAR(centre.x, 30.5, 1e-9);
  EXPECT_NEAR(centre.y, 30.5, 1e-9);
  const PointF right = mapScanPoint(d, 61, 61, 61, 61, {60.5, 30.5});
  EXPECT_LT(right.y, 30.5);
}

TEST(DegradeTest, OwnersSpreadThroughConnectedInkOnly) {
  BitImage b(20, 10);
  for (int x = 2; x < 8; ++x) b.set(x, 5, true);   // a bar, its first pixel owned
  b.owner[b.index(2, 5)] = 3;
  b.set(15, 5, true);                               // a lone speck
  propagateOwners(b);
  EXPECT_EQ(ownerInkBox(b, 3), (Rect{2, 5, 7, 5}));
  EXPECT_EQ(b.owner[b.index(15, 5)], 0);
}

TEST(DegradeTest, LowResolutionAndFaxScansAreEnlargedBack) {
  Degradation fax;
  fax.fax = true;
  EXPECT_DOUBLE_EQ(scanScaleX(fax), 1.0);
  EXPECT_NEAR(scanScaleY(fax), 98.0 / 204.0, 1e-12);
  // A scan picture of 20 x 10 rows shown at 20 x 21: every scan row repeats.
  GreyRaster scan(20, 10);
  for (int x = 0; x < 20; ++x) scan.ink[scan.index(x, 4)] = 255;
  const DegradedImage out = degrade(scan, fax, 20, 21, true);
  ASSERT_EQ(out.bits.height, 21);
  int blackRows = 0;
  for (int y = 0; y < 21; ++y) blackRows += out.bits.black(5, y) ? 1 : 0;
  EXPECT_EQ(blackRows, 2);
  EXPECT_EQ(out.grey.height, 21);

  Degradation low;
  low.scanPercent = 50;
  EXPECT_DOUBLE_EQ(scanScaleX(low), 0.5);
  EXPECT_DOUBLE_EQ(scanScaleY(low), 0.5);
}

TEST(DegradeTest, SpeckleAddsOwnerlessInk) {
  Degradation d;
  d.speckle = 100;
  d.seed = 11;
  const DegradedImage out = degrade(GreyRaster(100, 100), d, 100, 100, false);
  EXPECT_GT(blackCount(out.bits), 50u);
  EXPECT_FALSE(ownerInkBox(out.bits, 1).has_value());
}

// Components of black pixels (8-connected) and their sizes.
std::vector<std::size_t> componentSizes(const BitImage& b) {
  std::vector<char> seen(static_cast<std::size_t>(b.width) * b.height, 0);
  std::vector<std::size_t> sizes;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (!b.black(x, y) || seen[b.index(x, y)]) continue;
      std::vector<std::pair<int, int>> stack{{x, y}};
      seen[b.index(x, y)] = 1;
      std::size_t n = 0;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        ++n;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height || !b.black(nx, ny) || seen[b.index(nx, ny)]) continue;
            seen[b.index(nx, ny)] = 1;
            stack.push_back({nx, ny});
          }
        }
      }
      sizes.push_back(n);
    }
  }
  return sizes;
}

TEST(DegradeTest, PaperNoiseLeavesSmallSpecksOnPaperAndPitsInInk) {
  Degradation d;
  d.paperNoise = 42;
  d.seed = 3;
  const DegradedImage paper = degrade(GreyRaster(300, 300), d, 300, 300, false);
  const std::vector<std::size_t> specks = componentSizes(paper.bits);
  EXPECT_GT(specks.size(), 20u);  // specks everywhere
  std::size_t small = 0;
  for (std::size_t n : specks) small += n <= 4 ? 1 : 0;
  EXPECT_GT(small * 10, specks.size() * 8);  // mostly of one to four pixels
  EXPECT_LT(blackCount(paper.bits), 300u * 300u / 50);  // but no grey wash

  // Ink stays ink, with a few pits; the specks beside it belong to nobody.
  const DegradedImage ink = degrade(squareRaster(100, 100, 30, 30, 40), d, 100, 100, false);
  EXPECT_GT(blackCount(ink.bits), 40u * 40u * 95 / 100);
  EXPECT_LT(blackCount(ink.bits), 40u * 40u * 105 / 100 + 100u);
  d.paperNoise = 0;
  EXPECT_EQ(blackCount(degrade(GreyRaster(300, 300), d, 300, 300, false).bits), 0u);
}

TEST(DegradeTest, ScanKindsDrawTheirFaultWithBlurAndSkewUpToOneDegree) {
  for (const ScanKind kind : {ScanKind::Speckle, ScanKind::Heavy, ScanKind::Light, ScanKind::Fax, ScanKind::Photocopy}) {
    SeededRandom rng(7);
    for (int i = 0; i < 200; ++i) {
      const Degradation d = drawScanDegradation(kind, rng, 44);
      EXPECT_GE(d.blurTenths, 4) << scanKindName(kind);
      EXPECT_LE(std::abs(d.rotationHundredths), 100) << scanKindName(kind);
      EXPECT_FALSE(d.isClean());
      switch (kind) {
        case ScanKind::Speckle: EXPECT_GT(d.paperNoise, 30); break;
        case ScanKind::Heavy: EXPECT_LT(d.threshold, 100); break;  // strokes swell
        case ScanKind::Light: EXPECT_GT(d.threshold, 160); break;  // strokes break
        case ScanKind::Fax: EXPECT_TRUE(d.fax); break;
        case ScanKind::Photocopy: EXPECT_GT(d.paperNoise, 0); break;
      }
    }
  }
  // A fax never leaves an em under 9 pixels.
  SeededRandom rng(1);
  EXPECT_FALSE(drawScanDegradation(ScanKind::Fax, rng, 15).fax);
}

TEST(DegradeTest, ADarkEdgeBandBlackensOneEdgeAndSparesThePage) {
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    BitImage page(200, 300);
    SeededRandom rng(seed);
    darkEdgeBand(page, 20, rng);
    const int left = page.black(2, 150), right = page.black(197, 150), bottom = page.black(100, 297);
    EXPECT_EQ(left + right + bottom, 1) << seed;  // one edge, solid at the rim
    EXPECT_FALSE(page.black(100, 150));
    // Mostly the band itself: at most its width again of scattered specks.
    EXPECT_GT(blackCount(page), 200u * 12);
    EXPECT_LT(blackCount(page), 300u * 26);
  }
}

TEST(DegradeTest, SampleDegradationsMixInTheScanKinds) {
  SeededRandom rng(17);
  constexpr int kDraws = 2000;
  int heavy = 0, light = 0, paper = 0;
  for (int i = 0; i < kDraws; ++i) {
    const Degradation d = drawSampleDegradation(rng, 44);
    EXPECT_GE(d.threshold, 55);
    EXPECT_LE(d.threshold, 200);
    EXPECT_LE(d.blurTenths, 14);
    EXPECT_LE(std::abs(d.rotationHundredths), 150);
    EXPECT_LE(d.paperNoise, 48);
    heavy += d.threshold < 70;  // below drawDegradation's darkest print
    light += d.threshold > 190;  // above its lightest
    paper += d.paperNoise > 0;
  }
  // Each scan kind takes a fifth of kScanSampleShare: heavy scans below a
  // threshold of 70 about 60 % of theirs, light ones above 190 40 %; paper
  // noise comes with speckle, fax and photocopy scans and most heavy ones.
  const double kind = kDraws * kScanSampleShare / 5;
  EXPECT_NEAR(heavy, kind * 0.6, kind * 0.2);
  EXPECT_NEAR(light, kind * 0.4, kind * 0.2);
  EXPECT_GT(paper, 3 * kind);
  EXPECT_LT(paper, 4 * kind + kind * 0.3);
  SeededRandom a(8), b(8);
  for (int i = 0; i < 50; ++i) {
    const Degradation x = drawSampleDegradation(a, 30), y = drawSampleDegradation(b, 30);
    EXPECT_EQ(x.seed, y.seed);
    EXPECT_EQ(x.threshold, y.threshold);
    EXPECT_EQ(x.paperNoise, y.paperNoise);
  }
}

TEST(DegradeTest, DrawnDegradationsStayInRangeAndRepeat) {
  for (double em : {12.0, 30.0, 96.0}) {
    SeededRandom rng(99);
    for (int i = 0; i < 500; ++i) {
      const Degradation d = drawDegradation(rng, em);
      EXPECT_GE(d.blurTenths, 0);
      EXPECT_LE(d.blurTenths, 12);
      EXPECT_GE(d.threshold, 70);
      EXPECT_LE(d.threshold, 190);
      EXPECT_LE(std::abs(d.rotationHundredths), 150);
      EXPECT_TRUE(d.morph >= -1 && d.morph <= 1);
      // Scans never leave an em under 9 pixels.
      EXPECT_GE(em * scanScaleX(d), 9.0 - 1e-9);
      EXPECT_GE(em * scanScaleY(d), 9.0 - 1e-9);
    }
  }
  SeededRandom a(5), b(5);
  for (int i = 0; i < 20; ++i) {
    const Degradation x = drawDegradation(a, 40), y = drawDegradation(b, 40);
    EXPECT_EQ(x.seed, y.seed);
    EXPECT_EQ(x.threshold, y.threshold);
    EXPECT_EQ(x.rotationHundredths, y.rotationHundredths);
  }
}

}  // namespace
}  // namespace quvel::dictbuild
