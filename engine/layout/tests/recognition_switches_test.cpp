/*
 * Checks three process-wide switches through their setters and getters: each setter returns the
 * value it stored, and the getter must then report the same.
 */
#include "engine/layout/measures/recognition_switches.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RecognitionSwitches, StartOffAndKeepWhatWasSet) {
  EXPECT_EQ(GetLowQualityRecog(), 0);
  EXPECT_EQ(GetRejectoutRecog(), 0);
  EXPECT_EQ(GetCaptionMergeFlag(), 0);

  struct Case {
    int on;
    int stored;
  };
  // Ending on 0 restores the off state that the checks above expect, should the tests repeat in
  // one process.
  for (const Case c : {Case{1, 1}, Case{5, 1}, Case{-1, 1}, Case{0, 0}}) {
    EXPECT_EQ(SetLowQualityRecog(c.on), c.stored) << c.on;
    EXPECT_EQ(GetLowQualityRecog(), c.stored) << c.on;
  }
}

TEST(RecognitionSwitches, RejectOutputTakesOnlyItsThreeModes) {
  struct Case {
    unsigned int mode;
    int stored;
  };
  // Modes 3 and UINT_MAX each follow a nonzero mode, so reading 0 proves that an out-of-range mode
  // resets the switch instead of leaving the old value.
  for (const Case c : {Case{2, 2}, Case{1, 1}, Case{3, 0}, Case{2, 2}, Case{static_cast<unsigned>(-1), 0},
                       Case{UINT_MAX - 1, 0}, Case{0, 0}}) {
    EXPECT_EQ(SetRejectoutRecog(c.mode), c.stored) << c.mode;
    EXPECT_EQ(GetRejectoutRecog(), c.stored) << c.mode;
  }
}

TEST(RecognitionSwitches, CaptionMergeStoresOneForAnyNonzeroValue) {
  struct Case {
    int on;
    int stored;
  };
  for (const Case c : {Case{5, 1}, Case{0, 0}, Case{-3, 1}, Case{1, 1}, Case{0, 0}}) {
    EXPECT_EQ(SetCaptionMergeFlag(c.on), c.stored) << c.on;
    EXPECT_EQ(GetCaptionMergeFlag(), c.stored) << c.on;
  }
}

}  // namespace
