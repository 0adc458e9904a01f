/*
 * Checks that the horizontal and vertical threshold tables hold the expected percentages once the
 * init calls and then the apply calls have run, and that taking a percentage of a base drops the
 * fraction.
 */
#include "engine/layout/measures/recg_thresholds.h"

#include <gtest/gtest.h>

namespace {

TEST(RecgThresholds, ApplyCopiesTheDefaultsWrittenByInit) {
  initHRecgThreshold();
  initVRecgThreshold();
  applyHRecgThreshold();
  applyVRecgThreshold();
  EXPECT_EQ(hRecgThreshold()[kHUnionWidth], 120);
  EXPECT_EQ(hRecgThreshold()[kHPitchLimit], 175);
  EXPECT_EQ(hRecgThreshold()[kHLatinSpaceBase], 250);
  EXPECT_EQ(vRecgThreshold()[kVPitchLimit], 135);
  EXPECT_EQ(vRecgThreshold()[kVAlternativeSpan], 125);
  // Integer percentages of a base.
  EXPECT_EQ(hRecgPercentOf(kHReach, 41), 10);  // 41 * 25 / 100
  EXPECT_EQ(vRecgPercentOf(kVSmallProximity, 41), 4);
}

}  // namespace
