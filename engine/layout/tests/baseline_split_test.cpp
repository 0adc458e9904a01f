// The baseline split of tall European lines.
#include <gtest/gtest.h>

#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/baseline_split.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::addNode;
using segtest::Box;
using segtest::RegionFixture;

// The boxes go in with bottoms 30, 10, 20, and the one whose top is lowest (y 5) has the smallest
// bottom. Neither insertion order nor a sort by top edge would pass.
TEST(SortOutlineByBottom, OrdersByBottomEdge) {
  Outline* list = nullptr;
  for (const Box& b : {Box{0, 0, 9, 30}, Box{0, 5, 9, 10}, Box{0, 0, 9, 20}}) addNode(&list, b);
  ASSERT_EQ(sortOutlineByBottom(list), 1);
  EXPECT_EQ(segtest::boxes(list), (std::vector<Box>{{0, 5, 9, 10}, {0, 0, 9, 20}, {0, 0, 9, 30}}));
  freeOutlineList(&list);
}

// Characters 20 wide at a pitch of 30 with their bottoms on y = 129 + x/60
// (band 0) and on row 159 (band 1), one cut at row 130.
TEST(FitBandBaselines, FiveSamplesFitALineFewerKeepTheBandRow) {
  RegionFixture region(600, 300);
  LayoutState& s = region.state();
  s.charHeight = 40;
  for (const int count : {5, 4}) {
    Outline* chars = nullptr;
    // Bottoms run from 129 to 133, so with five characters the last three lie past the cut at 130
    // and must still count for band 0. Without them the band would fall short of five samples.
    for (int i = 0; i < count; ++i) addNode(&chars, {60 * i, 90, 60 * i + 20, 129 + i});
    // The line only gives the frame and has no children; the characters go in as a separate list,
    // which the test frees itself.
    Outline line{};
    line.x1 = 0, line.y1 = 90, line.x2 = 300, line.y2 = 159;
    quvel::alloc::AllocArray<std::int32_t> cuts;
    ASSERT_TRUE(cuts.allocate(1));
    cuts[0] = 130;
    // Starting at 9 shows that both bands are written, even the one with no characters.
    double slopes[2] = {9, 9}, intercepts[2] = {9, 9};
    ASSERT_EQ(fitBandBaselines(chars, cuts, line, s, slopes, intercepts), 1);
    if (count == 5) {
      EXPECT_NEAR(slopes[0], 1.0 / 60, 1e-9);
      // Samples are taken at the character centres, x = 60i + 10, where y = 129 + i. At x = 0 the
      // line is therefore 10/60 above 129.
      EXPECT_NEAR(intercepts[0], 129 - 10.0 / 60, 1e-9);
    } else {
      EXPECT_EQ(slopes[0], 0.0);
      // Four samples are too few, so the band stays level at its cut row.
      EXPECT_EQ(intercepts[0], 130.0);
    }
    EXPECT_EQ(slopes[1], 0.0);  // no characters: the line's bottom
    EXPECT_EQ(intercepts[1], 159.0);
    freeOutlineList(&chars);
  }
}

// A line 60 pixels tall (1.5 charHeight) holding a row of characters at
// y 100..129 over one at 131..159, split when it has seven characters.
TEST(SplitMergedLines, ALineOf1Point5CharHeightsSplitsWithSevenCharacters) {
  for (const int top : {4, 3}) {
    RegionFixture region(600, 300);
    LayoutState& s = region.state();
    s.charWidth = 20, s.charHeight = 40, s.hGap = 10, s.lineHeight = 30, s.lineGap = 0;
    Outline* block = addNode(&s.outlines, {0, 100, 209, 159});
    Outline* line = addNode(&block->children, {0, 100, 209, 159});
    for (int i = 0; i < top; ++i) addNode(&line->children, {30 * i, 100, 30 * i + 19, 129});
    for (int i = 0; i < 3; ++i) addNode(&line->children, {30 * i, 131, 30 * i + 19, 159});
    ASSERT_EQ(splitMergedLines(s), 1);
    // After a split each line shrinks to its characters: the fourth one above ends at 3 * 30 + 19
    // = 109, the third below at 79. An unsplit line keeps its old box out to 209.
    const std::vector<Box> expected = top == 4 ? std::vector<Box>{{0, 100, 109, 129}, {0, 131, 79, 159}}
                                               : std::vector<Box>{{0, 100, 209, 159}};
    EXPECT_EQ(segtest::boxes(block->children), expected) << top;
    const std::vector<int> counts = top == 4 ? std::vector<int>{4, 3} : std::vector<int>{6};
    EXPECT_EQ(segtest::childCounts(block->children), counts) << top;
  }
}

// Moves the failure one step further each round until a run completes without one, which must then
// return 1.
TEST(SplitMergedLines, OutOfMemoryAnywhereGivesMinus111) {
  for (unsigned long n = 1;; ++n) {
    const dorvane::test::NoLeaks noLeaks;  // checked after the region is gone
    RegionFixture region(600, 300);
    LayoutState& s = region.state();
    s.charWidth = 20, s.charHeight = 40, s.hGap = 10, s.lineHeight = 30, s.lineGap = 0;
    Outline* block = addNode(&s.outlines, {0, 100, 209, 159});
    Outline* line = addNode(&block->children, {0, 100, 209, 159});
    for (int i = 0; i < 4; ++i) addNode(&line->children, {30 * i, 100, 30 * i + 19, 129});
    for (int i = 0; i < 3; ++i) addNode(&line->children, {30 * i, 131, 30 * i + 19, 159});
    // Started once the tree is built and finished before the checks, so only the split runs under
    // it.
    dorvane::test::FailingRun run(n);
    const int result = splitMergedLines(s);
    const bool failed = run.finish();
    EXPECT_EQ(result, failed ? -111 : 1) << n;
    int chars = 0;
    for (const int c : segtest::childCounts(block->children)) chars += c;
    // Whether or not the split got through, no character may be lost or doubled.
    EXPECT_EQ(chars, 7) << n;
    if (!failed) break;
  }
}

TEST(SplitMergedLines, SpecksOfATwentiethOfTheLineHeightGo) {
  RegionFixture region(400, 200);
  LayoutState& s = region.state();
  s.charWidth = 40, s.charHeight = 80, s.hGap = 10, s.lineHeight = 80, s.lineGap = 20;
  Outline* block = addNode(&s.outlines, {0, 0, 199, 79});
  Outline* line = addNode(&block->children, {0, 0, 199, 79});
  addNode(&line->children, {0, 0, 39, 79});
  addNode(&line->children, {50, 10, 52, 12});  // 3 x 3: 80 / 20 = 4
  // Only 3 tall, but its width is above the limit of 4, and one side over it is enough to stay.
  addNode(&line->children, {60, 10, 64, 12});  // 5 wide
  Outline* vertical = addNode(&s.outlines, {300, 0, 339, 79});
  vertical->aux = 1;
  Outline* vLine = addNode(&vertical->children, {300, 0, 339, 79});
  // Same size as the speck that goes from the horizontal line.
  addNode(&vLine->children, {300, 0, 302, 2});
  ASSERT_EQ(splitMergedLines(s), 1);
  EXPECT_EQ(segtest::boxes(line->children), (std::vector<Box>{{0, 0, 39, 79}, {60, 10, 64, 12}}));
  EXPECT_EQ(numberOfOutline(vLine->children), 1);  // vertical blocks are left alone
}

}  // namespace
