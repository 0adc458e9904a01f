#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/segmentation/column_gaps.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::Box;
using segtest::RegionFixture;

// Two columns of `lines` lines of twelve 40 x 40 characters (pitch 48, line
// pitch 64), a gutter of three pitches; lines grouped, gutters searched.
int gutterSeparators(int lines, bool ruleAcross) {
  RegionFixture region(1368, 600);  // margins of 40 pixels
  region.chars(40, 40, 48, 64).column(40, 40, lines, 12).column(40 + 15 * 48, 40, lines, 12);
  if (ruleAcross) region.hRule(40, 1327, 40 + 2 * 64 - 14, 3);  // between the second and third lines
  LayoutState& s = region.state();
  EXPECT_EQ(groupOutlineBySizeBand(s, region.bandReach()), 1);
  s.lineGap = 26;
  EXPECT_EQ(findColumnGaps(s), 1);
  EXPECT_EQ(numberOfOutline(s.gapRecords), lines);  // one white gap beside each pair of lines
  EXPECT_EQ(chainColumnGaps(s), 1);
  EXPECT_EQ(addVirtualSeparatorsInGaps(s, kHorizontalLine), 1);
  for (const Outline* sep : dorvane::listNodes(s.vVirtualSeps)) {
    EXPECT_GE(sep->x1, 40 + 12 * 48);
    EXPECT_LE(sep->x2, 40 + 15 * 48 - 1);
    EXPECT_EQ(sep->y1, 40);
    EXPECT_EQ(sep->y2, 40 + (lines - 1) * 64 + 39);
  }
  return numberOfOutline(s.vVirtualSeps);
}

TEST(ColumnGaps, GutterBecomesTwoSeparatorsWhenItRunsDownFarEnough) {
  EXPECT_EQ(gutterSeparators(4, false), 2);
  EXPECT_EQ(gutterSeparators(6, false), 2);
  EXPECT_EQ(gutterSeparators(2, false), 0);
}

TEST(ColumnGaps, HorizontalRuledLineBreaksTheChain) {
  // Four lines, but the ruled line leaves two chains of two lines each.
  EXPECT_EQ(gutterSeparators(4, true), 0);
}

TEST(ColumnGaps, NarrowGapsAndMarginsAreNoCandidates) {
  // Gaps of one pitch between columns, and margins of 40 pixels, are not
  // wider than 1.2 pitches.
  RegionFixture region(1272, 300);
  region.chars(40, 40, 48, 64).column(40, 40, 4, 12).column(40 + 13 * 48, 40, 4, 12);
  LayoutState& s = region.state();
  ASSERT_EQ(groupOutlineBySizeBand(s, region.bandReach()), 1);
  EXPECT_EQ(findColumnGaps(s), 1);
  EXPECT_EQ(numberOfOutline(s.gapRecords), 0);
}

TEST(ColumnGaps, SeparatorsAreSetInByAShareOfTheGap) {
  // w = 40 = the character width: x = 46 - 6.67 = 39.33, e = 39 x 40 / 100
  // = 15. w = 400: x = 46 - 66.7, clamped to 20, e = 80.
  RegionFixture region(1000, 300);
  region.chars(40, 40, 48, 64);
  LayoutState& s = region.state();
  segtest::addNode(&s.gapRecords, {100, 10, 139, 200});
  segtest::addNode(&s.gapRecords, {500, 10, 899, 200});
  ASSERT_EQ(addVirtualSeparatorsInGaps(s, kHorizontalLine), 1);
  EXPECT_EQ(segtest::boxes(s.vVirtualSeps),
            (std::vector<Box>{{115, 10, 116, 200}, {124, 10, 125, 200}, {580, 10, 581, 200}, {819, 10, 820, 200}}));
}

}  // namespace
