// The candidate-area lists of the area cut and its bounds rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "records/circular_list.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "engine/layout/segmentation/area_cut.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/cut_gap_splits.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/measures/outline_tree.h"

#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/tests/region_fixture.h"

namespace {

using segtest::RegionFixture;

TEST(PendingAreas, NodesStartUnsetAndTheListsFreeWithoutLeaks) {
  dorvane::test::NoLeaks noLeaks;
  PendingAreaLists& lists = pendingAreaLists();
  EXPECT_EQ(pendingAreasHeld(), 0);
  CandidateArea* gap = appendCandidateArea(&lists.rowGaps, {10, 20, 30, 40});
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->pixels, 0);
  EXPECT_EQ(gap->narrow, -1);
  EXPECT_EQ(gap->leaf, -1);
  EXPECT_EQ(gap->doubtful, -1);
  // A list is a ring with a head node of its own: rowGaps points at the head, whose x1 stays -1,
  // and the appended gap follows it.
  EXPECT_EQ(lists.rowGaps->x1, -1);
  ASSERT_NE(appendCandidateArea(&lists.columnAreas, {0, 0, 5, 5}), nullptr);
  ASSERT_NE(appendCandidateArea(&lists.columnAreas, {6, 0, 9, 5}), nullptr);
  EXPECT_EQ(numberOfCandidateAreas(lists.columnAreas), 2);
  EXPECT_EQ(lists.columnAreas->prev->x1, 6);
  EXPECT_NE(pendingAreasHeld(), 0);
  freePendingAreaLists();
  EXPECT_EQ(pendingAreasHeld(), 0);
  EXPECT_EQ(lists.rowGaps, nullptr);
  EXPECT_EQ(lists.columnAreas, nullptr);
}

TEST(PendingAreas, AFailedAllocationGivesNull) {
  dorvane::test::NoLeaks noLeaks;
  quvel::alloc::allocFailNth(1);
  EXPECT_EQ(appendCandidateArea(&pendingAreaLists().rowAreas, {0, 0, 1, 1}), nullptr);
  // The first append to an empty list needs two allocations, one for the head and one for the
  // node, so failing the second must give null as well.
  quvel::alloc::allocFailNth(2);
  EXPECT_EQ(appendCandidateArea(&pendingAreaLists().rowAreas, {0, 0, 1, 1}), nullptr);
  freePendingAreaLists();
}

TEST(CutBounds, ShrinkAndCentralShare) {
  const quvel::Rect fallback{1, 2, 3, 4};
  // 100 x 200: 10 % of the height off top (20), then 10 % of what is left off the bottom (18).
  EXPECT_EQ(shrinkBounds({0, 0, 99, 199}, 10, 0, fallback), (quvel::Rect{0, 20, 99, 181}));
  // 20 % of the width 100 moves x1 to 20; 20 % of the 80 columns left is 16, so x2 goes from 99 to
  // 83.
  EXPECT_EQ(shrinkBounds({0, 0, 99, 199}, 0, 20, fallback), (quvel::Rect{20, 0, 83, 199}));
  // Taking all of the width moves x1 past x2, and a rectangle with nothing left is replaced by the
  // fallback.
  EXPECT_EQ(shrinkBounds({0, 0, 1, 1}, 0, 100, fallback), fallback);
  struct Case {
    std::int32_t w, h;
    int percent;
  };
  for (const Case c : {Case{1000, 1414, 10}, Case{1000, 1000, 10}, Case{1415, 1000, 20}, Case{2000, 1000, 20},
                       Case{1200, 1000, 14}})
    EXPECT_EQ(centralSidePercent(c.w, c.h), c.percent) << c.w << "x" << c.h;
}

TEST(CutBounds, ObjectBoxLeavesOutSpecks) {
  RegionFixture region(1200, 1600);
  // Five 40 x 40 characters 48 apart reach from x 200 to 431 and y 300 to 339; the 5 x 5 blob
  // would stretch the box to 1004, 1404 if it counted.
  region.chars(40, 40, 48, 64).line(200, 300, 5).blob(1000, 1400, 1004, 1404);
  LayoutState& s = region.state();
  const quvel::Rect box = objectBounds(s);
  EXPECT_EQ(box, (quvel::Rect{200, 300, 200 + 4 * 48 + 39, 339}));
  const CutBounds b = cutBoundsOf(s);
  EXPECT_EQ(b.objectBox, box);
  EXPECT_EQ(b.centralBox, shrinkBounds(box, 10, 10, s.areaRect));
  // The first percentage comes off top and bottom and the second off the sides, so this box keeps
  // the full height of the object box.
  EXPECT_EQ(b.columnRuleBox, shrinkBounds(box, 0, 10, s.areaRect));
}

}  // namespace

namespace {

// Two stacked lines of one block with a row gap between them.
class CutGapSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    region.chars(40, 40, 48, 64).line(100, 100, 5).line(100, 400, 5);
    ASSERT_EQ(groupOutlineBySizeBand(region.state(), region.bandReach()), 1);
    ASSERT_EQ(makeBlocksFixed(region.state()), 1);
    // One block of both lines.
    LayoutState& s = region.state();
    while (numberOfOutline(s.outlines) > 1) ASSERT_EQ(joinOutlineInto(*s.outlines->next, s.outlines->next->next), 1);
    ASSERT_EQ(numberOfOutline(s.outlines->next->children), 2);
  }
  // pendingAreaLists() is shared by all tests and is no part of the region, so gaps left here
  // would still be there for the next test.
  void TearDown() override { freePendingAreaLists(); }
  RegionFixture region{800, 600};
};

TEST_F(CutGapSplit, ARowGapAcrossTheBlockSplitsIt) {
  // The block spans x 100..331 with its lines at y 100..139 and 400..439; the gap covers that
  // whole width and lies between the lines.
  ASSERT_NE(appendCandidateArea(&pendingAreaLists().rowGaps, {50, 200, 700, 350}), nullptr);
  ASSERT_EQ(splitBlocksAtCutGapsH(region.state()), 1);
  const Outline* blocks = region.state().outlines;
  ASSERT_EQ(numberOfOutline(blocks), 2);
  std::vector<std::int32_t> tops;
  for (const Outline* b : dorvane::listNodes(blocks)) {
    EXPECT_EQ(numberOfOutline(b->children), 1);
    tops.push_back(b->y1);
  }
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<std::int32_t>{100, 400}));
}

TEST_F(CutGapSplit, OnlyTheVerticalSplitTakesNarrowGaps) {
  CandidateArea* narrow = appendCandidateArea(&pendingAreaLists().rowGaps, {50, 200, 700, 350});
  ASSERT_NE(narrow, nullptr);
  narrow->narrow = 1;
  // The 1 is the status of a completed call, not a number of splits: the block count stays 1.
  ASSERT_EQ(splitBlocksAtCutGapsH(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 1);
  ASSERT_EQ(splitBlocksAtCutGapsV(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 2);
}

TEST_F(CutGapSplit, NarrowGapsAndGapsShorterThanTheBlockLeaveIt) {
  CandidateArea* narrow = appendCandidateArea(&pendingAreaLists().rowGaps, {50, 200, 700, 350});
  ASSERT_NE(narrow, nullptr);
  narrow->narrow = 1;
  ASSERT_NE(appendCandidateArea(&pendingAreaLists().rowGaps, {150, 200, 700, 350}), nullptr);  // not the whole width
  ASSERT_NE(appendCandidateArea(&pendingAreaLists().columnGaps, {300, 50, 320, 500}), nullptr);  // top to bottom
  ASSERT_EQ(splitBlocksAtCutGapsH(region.state()), 1);
  // The second gap starts at x 150, to the right of the block's edge at 100. The column gap covers
  // all its rows, 100..439, yet this call leaves the block whole.
  EXPECT_EQ(numberOfOutline(region.state().outlines), 1);
}

}  // namespace

namespace {

// Four blocks in two rows and two columns: a row gap and a column gap both
// cross the whole page; horizontal writing cuts the columns first,
// vertical writing the rows.
TEST(AreaCutOrder, HorizontalCutsColumnsFirstVerticalRows) {
  layouttest::FakeRecogniser fake;
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    RegionFixture page(1800, 2400);
    page.state().page = fake.context();
    // The upper left block ends at x 667 and y 1043, so the white bands are x 668..999 and y
    // 1044..1399.
    page.chars(40, 40, 48, 64).column(100, 300, 12, 12).column(1000, 300, 12, 12).column(100, 1400, 12, 12)
        .column(1000, 1400, 12, 12);
    LayoutState& s = page.state();
    ASSERT_EQ(groupOutlineBySizeBand(s, page.bandReach()), 1);
    ASSERT_EQ(makeBlocksFixed(s), 1);
    ASSERT_EQ(vertical ? buildCandidateAreasV(s) : buildCandidateAreasH(s), 1);
    const PendingAreaLists& l = pendingAreaLists();
    // A gap across the whole page between the blocks: rows (y) or columns (x).
    const auto spansPage = [](const CandidateArea* gaps, bool rows) {
      bool found = false;
      // The walk starts behind the head and ends on returning to it; for a null list g equals gaps
      // at once and nothing is read.
      for (const CandidateArea* g = gaps == nullptr ? nullptr : gaps->next; g != gaps; g = g->next)
        found = found || (rows ? g->x1 == 0 && g->x2 == 1799 && g->y1 > 300 + 11 * 64 + 39 && g->y2 < 1400
                               : g->y1 == 0 && g->y2 == 2399 && g->x1 > 100 + 11 * 48 + 39 && g->x2 < 1000);
      return found;
    };
    // The first cut sees the whole page and finds the gap from edge to edge; the other direction
    // then has no gap of that length, since the page is already in pieces.
    EXPECT_EQ(spansPage(l.rowGaps, true), vertical);
    EXPECT_EQ(spansPage(l.columnGaps, false), !vertical);
    // Emptied in each round, or the vertical round would still find the column gap of the
    // horizontal one.
    freePendingAreaLists();
  }
}

}  // namespace
