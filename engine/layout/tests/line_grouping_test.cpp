#include <gtest/gtest.h>

#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::Box;
using segtest::RegionFixture;

TEST(LineGrouping, OneComponentBecomesALineHoldingACopy) {
  RegionFixture region(400, 200);
  region.chars(40, 40, 48, 64).character(100, 50);
  LayoutState& s = region.state();
  const Outline* component = s.outlines->next;
  ASSERT_EQ(groupOutlineBySizeBand(s, region.bandReach()), 1);
  ASSERT_EQ(numberOfOutline(s.outlines), 1);
  const Outline* line = s.outlines->next;
  EXPECT_EQ(line, component);
  ASSERT_EQ(numberOfOutline(line->children), 1);
  EXPECT_NE(line->children->next, component);
  EXPECT_EQ(segtest::boxOf(line->children->next), (Box{100, 50, 139, 89}));
}

TEST(LineGrouping, NeighboursJoinUnlessATallRuledLineStandsBetween) {
  // Two components of height h with equal tops, half the reach apart.
  for (const bool ruled : {false, true}) {
    RegionFixture region(600, 300);
    region.chars(40, 40, 48, 64);
    const std::int32_t a = region.bandReach();
    const std::int32_t gap = a / 2;
    region.character(100, 100).character(140 + gap, 100);
    if (ruled) region.vRule(140 + gap / 2 - 1, 40, 40 + 3 * 40, 3);  // as tall as three lines
    ASSERT_EQ(groupOutlineBySizeBand(region.state(), a), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), ruled ? 2 : 1) << "ruled " << ruled;
  }
}

TEST(LineGrouping, BandPassRefusesAUnionTallerThanItsUpperBound) {
  // Heights 40 and 55 inside the band (0, 60); their union is 65 tall.
  for (const std::int32_t high : {60, 70}) {
    RegionFixture region(400, 200);
    region.chars(40, 40, 48, 64).blob(100, 100, 139, 139).blob(150, 110, 189, 164);
    ASSERT_EQ(groupLineBand(region.state(), kHorizontalLine, region.bandReach(), 0, high), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), high == 60 ? 2 : 1) << "high " << high;
  }
}

TEST(LineGrouping, FinalPassJoinsAcrossBandsOnlyWithoutAThirdElementInTheUnion) {
  // Heights 1.2h and 2.6h never share a band; the final pass joins them
  // when their union holds nothing else.
  for (const bool third : {false, true}) {
    RegionFixture region(600, 400);
    region.chars(40, 40, 48, 64).blob(100, 100, 139, 147).blob(150, 80, 189, 183);
    if (third) region.blob(100, 160, 105, 166);  // under the first, inside the union
    ASSERT_EQ(groupOutlineBySizeBand(region.state(), region.bandReach()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), third ? 3 : 1) << "third " << third;
  }
}

TEST(LineGrouping, AccentAboveALetterJoinsItInAutomaticAreas) {
  // An accent 4 pixels above a letter, both within one character height.
  for (const bool automatic : {true, false}) {
    RegionFixture region(400, 200);
    region.chars(40, 40, 48, 64).blob(110, 100, 119, 105).blob(104, 110, 127, 129);
    if (automatic) region.automatic();
    ASSERT_EQ(groupOutlineBySizeBand(region.state(), region.bandReach()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), automatic ? 1 : 2) << "automatic " << automatic;
  }
}

TEST(LineGrouping, StackedHalvesOfALineSlightlyTallerThanACharacterJoin) {
  // Upper and lower halves of a two-character line, 4 pixels apart, with a
  // union of 44 pixels against h = 40; a line below stays apart.
  RegionFixture region(400, 300);
  region.chars(40, 40, 48, 64).automatic();
  region.blob(100, 100, 179, 119).blob(96, 124, 175, 143).blob(100, 160, 179, 199);
  ASSERT_EQ(groupOutlineBySizeBand(region.state(), region.bandReach()), 1);
  ASSERT_EQ(numberOfOutline(region.state().outlines), 2);
  EXPECT_EQ(segtest::boxOf(region.state().outlines->next), (Box{96, 100, 179, 143}));
}

TEST(LineGrouping, PicturePieceOfLineHeightBecomesACharacter) {
  // A picture component of about the line's height just right of a line
  // joins it as one more character and leaves the picture list.
  RegionFixture region(800, 300);
  region.chars(40, 40, 48, 64).line(40, 100, 4).picture(40 + 4 * 48, 100, 40 + 4 * 48 + 45, 139, 100);
  LayoutState& s = region.state();
  ASSERT_EQ(groupOutlineBySizeBand(s, region.bandReach()), 1);
  ASSERT_EQ(numberOfOutline(s.outlines), 1);
  EXPECT_EQ(numberOfOutline(s.outlines->next->children), 5);
  EXPECT_EQ(s.outlines->next->x2, 40 + 4 * 48 + 45);
  EXPECT_EQ(numberOfOutline(s.pictures), 0);
}

TEST(LineGrouping, EmptyListIsLeftAlone) {
  RegionFixture region(100, 100);
  EXPECT_EQ(groupOutlineBySizeBand(region.state(), 10), 1);
  EXPECT_EQ(region.state().outlines, nullptr);
}

}  // namespace
