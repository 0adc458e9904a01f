/*
 * Checks the Otsu threshold on hand-made histograms and then on whole pictures. The threshold is
 * the last level of the dark class, so a pixel equal to it is dark. Outputs are often preset to
 * other values first, so that a result left unwritten shows up.
 */
#include "engine/imageprep/otsu.h"

#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

TEST(Otsu, TwoPeaksSplitBetweenThem) {
  double p[kGrayLevels] = {};
  p[50] = 0.3;
  p[200] = 0.7;
  double eta = 0, mu0 = 0, mu1 = 0, w0 = 0, w1 = 0;
  // Any split from 50 to 199 separates the peaks equally well, and the lowest is returned. Neither
  // class has a spread of its own, so the variance between them, 0.3 x 0.7 x 150 squared = 4725,
  // is the whole variance and eta is 1.
  EXPECT_EQ(otsuThresholdStats(p, kGrayLevels, &eta, &mu0, &mu1, &w0, &w1), 50);
  EXPECT_NEAR(eta, 1.0, 1e-9);
  EXPECT_NEAR(mu0, 50.0, 1e-9);
  EXPECT_NEAR(mu1, 200.0, 1e-9);
  EXPECT_NEAR(w0, 0.3, 1e-9);
  EXPECT_NEAR(w1, 0.7, 1e-9);
  double eta2 = 0;
  EXPECT_EQ(otsuThreshold(p, kGrayLevels, &eta2), 50);
  EXPECT_NEAR(eta2, 1.0, 1e-9);
}

TEST(Otsu, OneLevelFallsBack) {
  double p[kGrayLevels] = {};
  p[255] = 1.0;
  double eta = 1, mu0 = 0, mu1 = 0, w0 = 0, w1 = 0;
  // With one level there is nothing to split, so fixed means and equal weights are returned in
  // place of measured ones.
  EXPECT_EQ(otsuThresholdStats(p, kGrayLevels, &eta, &mu0, &mu1, &w0, &w1), 255);
  EXPECT_EQ(eta, 0.0);
  EXPECT_EQ(mu0, 127.0);
  EXPECT_EQ(mu1, 255.0);
  EXPECT_EQ(w0, 0.5);
  EXPECT_EQ(w1, 0.5);
  // Without statistics no threshold exists: nothing is darker than the page.
  eta = 1;
  EXPECT_EQ(otsuThreshold(p, kGrayLevels, &eta), -1);
  EXPECT_EQ(eta, 0.0);
}

TEST(Otsu, DarkRatioOfAPicture) {
  Pict gray;
  // A quarter of the pixels at 10, the rest at 240.
  imgtest::make(gray.p, 20, 8, 8, [](int x, int) { return x < 5 ? 10u : 240u; });
  int t = 0;
  double eta = 0, dark = 0;
  ASSERT_EQ(otsuDarkRatio(&t, gray.get(), &eta, &dark), kOtsuOk);
  EXPECT_EQ(t, 10);
  EXPECT_DOUBLE_EQ(dark, 0.25);

  // A picture of one level has no dark class.
  imgtest::make(gray.p, 20, 8, 8, [](int, int) { return 255u; });
  ASSERT_EQ(otsuDarkRatio(&t, gray.get(), &eta, &dark), kOtsuOk);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(dark, 0.0);
}

TEST(Otsu, PicturesThatAreNotEightBitAreRefused) {
  Pict bits;
  imgtest::make(bits.p, 16, 4, 1, [](int, int) { return 0u; });
  int t = 0;
  double eta = 0, dark = 0, mu0 = 0, mu1 = 0;
  EXPECT_EQ(otsuDarkRatio(&t, bits.get(), &eta, &dark), kOtsuWrongPicture);
  EXPECT_EQ(t, 128);
  // Cleared so that the 128 below must come from the second call.
  t = 0;
  EXPECT_EQ(otsuStatsOfImage(&t, nullptr, &eta, &mu0, &mu1, nullptr, nullptr), kOtsuWrongPicture);
  EXPECT_EQ(t, 128);
}

}  // namespace
