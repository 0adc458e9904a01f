// The first segmentation steps of the horizontal driver on whole regions:
// grouping, the line steps in driver order, blocks and the line joins.
#include <gtest/gtest.h>

#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_preparation.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/tests/out_of_memory.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using segtest::RegionFixture;

// Two columns of six lines of twelve 40 x 40 characters at 400 dpi, pitch
// 48, line pitch 64, a gutter of three pitches, margins of 40 pixels.
constexpr std::int32_t kLeft = 40;
constexpr std::int32_t kRightColumn = kLeft + 15 * 48;  // 12 characters and a 3-pitch gutter
constexpr std::int32_t kWidth = kRightColumn + 11 * 48 + 40 + 40;
constexpr std::int32_t kHeight = 40 + 5 * 64 + 40 + 40;

void drawTwoColumns(RegionFixture& region) {
  region.chars(40, 40, 48, 64).column(kLeft, 40, 6, 12).column(kRightColumn, 40, 6, 12);
}

// Grouping, frames, the line steps, fixed blocks and the line joins, as the
// driver runs them; the first result below 1 ends the run.
int runFirstSteps(RegionFixture& region) {
  LayoutState& s = region.state();
  int r = groupOutlineBySizeBand(s, region.bandReach());
  const SegmentArea area = segmentAreaOf(s);
  if (r == 1 && !area.automatic && !area.keepAll) r = addPictureFrameEdges(s, kHorizontalLine);
  if (r == 1) r = prepareLinesH(s);
  if (r == 1) r = area.automatic ? makeBlocksAuto(s) : makeBlocksFixed(s);
  if (r == 1) r = joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps);
  return r;
}

TEST(SegmentPipeline, TwoColumnsBecomeTwoBlocksSplitByTheGutter) {
  RegionFixture region(kWidth, kHeight);
  drawTwoColumns(region);
  ASSERT_EQ(runFirstSteps(region), 1);
  LayoutState& s = region.state();

  ASSERT_EQ(numberOfOutline(s.outlines), 2);
  EXPECT_EQ(segtest::childCounts(s.outlines), (std::vector<int>{6, 6}));
  const Outline* left = s.outlines->next;
  const Outline* right = left->next;
  EXPECT_LT(left->x1, right->x1);
  EXPECT_EQ(segtest::boxOf(left), (segtest::Box{kLeft, 40, kLeft + 11 * 48 + 39, 40 + 5 * 64 + 39}));
  for (const Outline* block : {left, right}) {
    for (const Outline* line : dorvane::listNodes(block->children)) EXPECT_EQ(numberOfOutline(line->children), 12);
  }
  EXPECT_EQ(s.lineHeight, 40);
  EXPECT_EQ(s.lineGap, 26);  // top of the next line - bottom + 1

  // Exactly two virtual separators, both inside the gutter.
  ASSERT_EQ(numberOfOutline(s.vVirtualSeps), 2);
  for (const Outline* sep : dorvane::listNodes(s.vVirtualSeps)) {
    EXPECT_GT(sep->x1, left->x2);
    EXPECT_LT(sep->x2, right->x1);
    EXPECT_EQ(sep->kind, 2);
  }
}

TEST(SegmentPipeline, FallbacksOfTheLineMeasures) {
  {
    // One line: its height is the line height; no spacing can be measured,
    // so the line spacing is the line gap.
    RegionFixture region(800, 200);
    region.chars(40, 40, 48, 64).line(40, 40, 12);
    ASSERT_EQ(groupOutlineBySizeBand(region.state(), region.bandReach()), 1);
    ASSERT_EQ(prepareLinesH(region.state()), 1);
    EXPECT_EQ(region.state().lineHeight, 40);
    EXPECT_EQ(region.state().lineGap, 24);
  }
  {
    // A spacing of 26 measured where the line gap is 60: below half of it,
    // so the spacing becomes 60 x 80 / 100.
    RegionFixture region(800, 300);
    region.chars(40, 40, 48, 64).column(40, 40, 2, 12);
    ASSERT_EQ(groupOutlineBySizeBand(region.state(), region.bandReach()), 1);
    region.state().vGap = 60;
    ASSERT_EQ(prepareLinesH(region.state()), 1);
    EXPECT_EQ(region.state().lineGap, 48);
  }
}

TEST(SegmentPipeline, DegenerateStatisticsDoNotDivideByZero) {
  // A region whose statistics were never measured: pitches of 0 count as 1.
  RegionFixture region(kWidth, kHeight);
  drawTwoColumns(region);
  LayoutState& s = region.state();
  s.charWidth = s.charHeight = s.hGap = s.vGap = 0;
  region.dot(10, 10, 3).picture(kWidth - 30, 10, kWidth - 5, 300, 50);
  EXPECT_EQ(runFirstSteps(region), 1);
  EXPECT_GT(numberOfOutline(s.outlines), 0);
}

TEST(SegmentPipeline, EveryFailedAllocationEndsTheRunWithOutOfMemory) {
  // A region with every kind of content, so that each step allocates.
  const auto build = [](RegionFixture& region) {
    drawTwoColumns(region);
    region.picture(kWidth - 36, 300, kWidth - 4, 430, 60, kPictureBySizeMark).dot(650, 400, 4);
  };
  segtest::expectOutOfMemoryEverywhere<RegionFixture>(kWidth, kHeight, build, runFirstSteps, 10);
}

}  // namespace
