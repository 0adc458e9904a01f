#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/layout/rules/dotted_separators.h"
#include "engine/layout/tests/region_test_page.h"
#include "records/outline_lists.h"

namespace {

using regiontest::addBox;
using regiontest::Box;
using regiontest::boxes;
using regiontest::fieldBoxes;
using regiontest::OwnedLayout;

// Characters of 3 mm (36 pixels) on a 300 dpi page; filled round dots of
// 0.5 mm (6 pixels, 28 of their 36 pixels black).
class DottedSeparators : public regiontest::RegionTest {
 protected:
  DottedSeparators() {
    state_.charWidth = state_.charHeight = 36;
    state_.attrs.hDottedLines = 1;
    state_.origAttrs = state_.attrs;
  }

  // A row of `count` dots `pitch` pixels apart from (x, y).
  std::vector<Box> addDots(int count, std::int32_t x, std::int32_t y, std::int32_t pitch = 24) {
    std::vector<Box> dots;
    for (int i = 0; i < count; ++i) {
      const Box b{x + i * pitch, y, x + i * pitch + 5, y + 5};
      addBox(&state_.outlines, b, 28);
      dots.push_back(b);
    }
    return dots;
  }
  // A line of characters well away from the dots.
  void addText() {
    for (int i = 0; i < 6; ++i) addBox(&state_.outlines, {100 + i * 40, 400, 135 + i * 40, 435}, 500);
  }

  OwnedLayout out_;
};

// 7 dots 2 mm apart make a chain of 12.5 mm: one horizontal separator
// through its middle, its dots gone; 5 dots (8.5 mm) fall short of the
// 10 mm minimum and stay; 4 dots have too few steps.
TEST_F(DottedSeparators, RowsOfDotsBecomeSeparatorsFromTenMillimetres) {
  struct Case {
    int dots;
    int fields;
  };
  for (const Case c : {Case{7, 1}, Case{5, 0}, Case{4, 0}}) {
    SCOPED_TRACE(c.dots);
    clearLayoutState(state_);
    freeLayoutFlds(&out_.flds);
    addText();
    const std::vector<Box> dots = addDots(c.dots, 200, 100);
    ASSERT_EQ(detectDottedSeparators(state_, out_.flds), 1);
    ASSERT_EQ(numberOfFlds(out_[kLayoutHSeparators]), c.fields);
    const std::vector<Box> left = boxes(state_.outlines);
    for (const Box& d : dots) EXPECT_EQ(std::count(left.begin(), left.end(), d), c.fields == 1 ? 0 : 1);
    EXPECT_EQ(left.size(), 6u + (c.fields == 1 ? 0 : dots.size()));
    if (c.fields == 0) continue;
    const Fld& f = *out_[kLayoutHSeparators]->next;
    EXPECT_EQ(fieldBoxes(out_[kLayoutHSeparators]), (std::vector<Box>{{200, 102, 349, 102}}));
    EXPECT_EQ(f.attr.kind, kDottedSeparatorFlags);
    EXPECT_EQ(f.laidOut, 1);
    EXPECT_EQ(f.fieldNo, 1);
  }
}

// Byte 25 keeps the chain as a line component too; vertical chains are
// found with byte 28 into the vertical list.
TEST_F(DottedSeparators, ChainsBecomeLinesOnRequestAndRunBothWays) {
  state_.attrs.hDottedSeparators = 1;
  state_.attrs.vDottedLines = 1;
  addDots(7, 200, 100);
  for (int i = 0; i < 7; ++i) addBox(&state_.outlines, {600, 200 + i * 24, 605, 205 + i * 24}, 28);
  ASSERT_EQ(detectDottedSeparators(state_, out_.flds), 1);
  EXPECT_EQ(boxes(state_.hLines), (std::vector<Box>{{200, 102, 349, 102}}));
  EXPECT_EQ(state_.vLines, nullptr);
  EXPECT_EQ(fieldBoxes(out_[kLayoutVSeparators]), (std::vector<Box>{{602, 200, 602, 349}}));
  EXPECT_EQ(out_[kLayoutVSeparators]->next->laidOut, 2);
  EXPECT_EQ(numberOfOutline(state_.outlines), 0);
}

// Periods running through a line of text are crossed by its characters.
TEST_F(DottedSeparators, ATextLineRejectsPeriodsRunningThroughIt) {
  addDots(7, 200, 100);
  for (int i = 0; i < 3; ++i) addBox(&state_.outlines, {212 + i * 48, 70, 223 + i * 48, 103}, 200);
  ASSERT_EQ(detectDottedSeparators(state_, out_.flds), 1);
  EXPECT_EQ(out_[kLayoutHSeparators], nullptr);
  EXPECT_EQ(numberOfOutline(state_.outlines), 10);
}

// Two collinear chains 1.4 character widths apart make one separator.
TEST_F(DottedSeparators, CollinearChainsNearEachOtherAreJoined) {
  addDots(7, 100, 100);
  addDots(7, 100 + 150 + 50, 100);
  ASSERT_EQ(detectDottedSeparators(state_, out_.flds), 1);
  EXPECT_EQ(fieldBoxes(out_[kLayoutHSeparators]), (std::vector<Box>{{100, 102, 449, 102}}));
}

// More than 5000 candidates (tiny components count whatever their size):
// no separators and nothing deleted.
TEST_F(DottedSeparators, TooManyCandidatesEndTheSearch) {
  addDots(7, 200, 100);
  for (int i = 0; i < kMaxDottedCandidates; ++i) addBox(&state_.tinyOutlines, {i % 1000, 600, i % 1000, 600}, 1);
  ASSERT_EQ(detectDottedSeparators(state_, out_.flds), 1);
  EXPECT_EQ(out_[kLayoutHSeparators], nullptr);
  EXPECT_EQ(numberOfOutline(state_.outlines), 7);
}

TEST_F(DottedSeparators, ReportsMemoryFailures) {
  for (unsigned long nth = 1; nth < 40; ++nth) {
    clearLayoutState(state_);
    freeLayoutFlds(&out_.flds);
    addDots(7, 200, 100);
    quvel::alloc::FailNthAllocation fail(nth);
    const int r = detectDottedSeparators(state_, out_.flds);
    EXPECT_TRUE(r == 1 || r == -111) << nth;
  }
}

}  // namespace
