// The judgements of the area cut's candidate areas on drawn pages at
// 400 dpi, the recogniser faked: margin notes, picture candidates and
// blocks of doubtful areas.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/tests/fake_recogniser.h"
#include "records/circular_list.h"
#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/area_cut.h"
#include "engine/layout/segmentation/area_judgements.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/tests/region_fixture.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::listNodes;
using segtest::RegionFixture;

constexpr std::int32_t kChar = 40, kPitch = 48, kLinePitch = 64;
constexpr layouttest::Reading kPoor{0x82A0, 3000};

bool within(const Outline& o, const quvel::Rect& r) { return o.x1 >= r.x1 && o.y1 >= r.y1 && o.x2 <= r.x2 && o.y2 <= r.y2; }

// Nodes of `list` lying inside r.
int countInside(const Outline* list, const quvel::Rect& r) {
  int n = 0;
  for (const Outline* o : listNodes(list)) n += within(*o, r) ? 1 : 0;
  return n;
}

class AreaJudgements : public ::testing::Test {
 protected:
  void SetUp() override {
    page.chars(kChar, kChar, kPitch, kLinePitch);
    page.state().page = fake.context();
  }
  void TearDown() override { freePendingAreaLists(); }

  // A doubtful row-cut area of rectangle r.
  static CandidateArea* doubtfulArea(const quvel::Rect& r) {
    CandidateArea* a = appendCandidateArea(&pendingAreaLists().rowAreas, r);
    EXPECT_NE(a, nullptr);
    if (a != nullptr) a->doubtful = 1;
    return a;
  }

  layouttest::FakeRecogniser fake;
  RegionFixture page{1800, 2400};
};

// A body of twenty lines on the left and a note of three short lines far to
// the right: the column cut makes the note an area of its own, beside the
// page's centre.
TEST_F(AreaJudgements, AMarginNoteThatFailsRecognitionIsDoubtfulAndItsBlockIsDemoted) {
  constexpr quvel::Rect kNote{1600, 800, 1600 + 2 * kPitch + kChar - 1, 800 + 2 * kLinePitch + kChar - 1};
  for (const bool poor : {true, false}) {
    SCOPED_TRACE(poor ? "poor readings" : "good readings");
    RegionFixture p(1800, 2400);
    p.state().page = fake.context();
    p.chars(kChar, kChar, kPitch, kLinePitch).column(100, 300, 20, 25).column(kNote.x1, kNote.y1, 3, 3);
    fake.readings.clear();
    if (poor)
      for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 3; ++i) {
          const std::int32_t x = kNote.x1 + i * kPitch, y = kNote.y1 + l * kLinePitch;
          fake.set({x, y, x + kChar - 1, y + kChar - 1}, kPoor);
        }
    LayoutState& s = p.state();
    ASSERT_EQ(groupOutlineBySizeBand(s, p.bandReach()), 1);
    ASSERT_EQ(makeBlocksFixed(s), 1);
    ASSERT_EQ(buildCandidateAreasH(s), 1);
    const CandidateArea* note = nullptr;
    for (const CandidateArea* list : {pendingAreaLists().rowAreas, pendingAreaLists().columnAreas})
      if (list != nullptr)
        for (const CandidateArea* a = list->next; a != list; a = a->next)
          if (a->x1 >= 1500) note = a;
    ASSERT_NE(note, nullptr);
    EXPECT_GT(note->x1, pendingCutBounds().centralBox.x2);
    EXPECT_EQ(note->doubtful, poor ? 1 : -1);

    const int bodyBlocks = countInside(s.outlines, {0, 0, 1499, 2399});
    const int noteBlocks = countInside(s.outlines, kNote);
    ASSERT_GT(noteBlocks, 0);
    ASSERT_EQ(judgePendingAreasByRecog(s, 0), 1);
    EXPECT_EQ(countInside(s.outlines, kNote), poor ? 0 : noteBlocks);
    EXPECT_EQ(countInside(s.tinyOutlines, kNote), poor ? noteBlocks : 0);
    EXPECT_EQ(countInside(s.outlines, {0, 0, 1499, 2399}), bodyBlocks);
    freePendingAreaLists();
  }
}

TEST_F(AreaJudgements, PictureCandidatesOfADoubtfulAreaStayOnlySquareAndOfMiddleDensity) {
  struct Case {
    quvel::Rect r;
    int percent;
    bool kept;
  };
  const Case cases[] = {
      {{100, 100, 899, 139}, 30, false},    // ln(800 / 40) = 3.0: long and thin
      {{100, 200, 139, 799}, 30, false},    // tall and thin
      {{1000, 200, 1199, 399}, 30, true},   // square, about a third black
      {{1300, 200, 1499, 399}, 100, false}, // solid
      {{1000, 500, 1199, 699}, 5, false},   // first and last rows only: too light
      {{100, 1500, 899, 1539}, 30, true},   // long and thin, but outside the area
  };
  for (const Case& c : cases) page.picture(c.r.x1, c.r.y1, c.r.x2, c.r.y2, c.percent);
  doubtfulArea({100, 100, 1499, 799});
  ASSERT_EQ(judgePendingAreasByRecog(page.state(), 0), 1);
  for (const Case& c : cases) {
    EXPECT_EQ(countInside(page.state().pictures, c.r), c.kept ? 1 : 0) << c.r.x1 << "," << c.r.y1;
    EXPECT_EQ(countInside(page.state().tinyOutlines, c.r), c.kept ? 0 : 1) << c.r.x1 << "," << c.r.y1;
  }
}

// One block of poorly read characters per case, judged in a doubtful area;
// the margin band is the page between y 400 and 1999, so a block in the
// footer band lies outside it.
TEST_F(AreaJudgements, BlocksOfADoubtfulArea) {
  struct Case {
    const char* what;
    std::int32_t x, y;
    int count;
    quvel::Rect area;
    int mode;
    bool kept;
  };
  const Case cases[] = {
      {"inside the area, read poorly", 1000, 1050, 3, {1000, 1000, 1199, 1199}, 0, false},
      {"inside the grown area", 990, 1050, 3, {1000, 1000, 1199, 1199}, 0, false},
      {"reaching outside the grown area", 1100, 1050, 3, {1000, 1000, 1199, 1199}, 0, true},
      {"other modes examine nothing", 1000, 1050, 3, {1000, 1000, 1199, 1199}, 1, true},
      {"a page number in the middle fifth of the footer", 860, 2200, 2, {860, 2200, 947, 2239}, 0, true},
      {"a long footer line across the fifths", 100, 2200, 25, {100, 2200, 1351, 2239}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionFixture p(1800, 2400);
    p.state().page = fake.context();
    p.chars(kChar, kChar, kPitch, kLinePitch).line(c.x, c.y, c.count);
    fake.readings.clear();
    fake.fallback = kPoor;
    LayoutState& s = p.state();
    ASSERT_EQ(groupOutlineBySizeBand(s, p.bandReach()), 1);
    ASSERT_EQ(makeBlocksFixed(s), 1);
    ASSERT_EQ(numberOfOutline(s.outlines), 1);
    pendingCutBounds().marginBandBox = {0, 400, 1799, 1999};
    doubtfulArea(c.area);
    ASSERT_EQ(judgePendingAreasByRecog(s, c.mode), 1);
    EXPECT_EQ(numberOfOutline(s.outlines), c.kept ? 1 : 0);
    EXPECT_EQ(numberOfOutline(s.tinyOutlines), c.kept ? 0 : 1);
    freePendingAreaLists();
  }
}

TEST_F(AreaJudgements, AFailedAllocationEndsTheJudgementWithOutOfMemoryAndLeaksNothing) {
  fake.fallback = kPoor;
  // A poorly read block and a solid picture, both demoted.
  const auto run = [&](unsigned long failNth, unsigned long* allocations) {
    RegionFixture p(1800, 2400);
    p.state().page = fake.context();
    p.chars(kChar, kChar, kPitch, kLinePitch).line(1000, 1050, 3).picture(1000, 1150, 1100, 1160, 100);
    LayoutState& s = p.state();
    EXPECT_EQ(groupOutlineBySizeBand(s, p.bandReach()), 1);
    EXPECT_EQ(makeBlocksFixed(s), 1);
    doubtfulArea({1000, 1000, 1199, 1199});
    const unsigned long before = quvel::alloc::allocCount();
    quvel::alloc::allocFailNth(failNth);
    const int r = judgePendingAreasByRecog(s, 0);
    quvel::alloc::allocFailNth(0);
    if (allocations != nullptr) *allocations = quvel::alloc::allocCount() - before;
    freePendingAreaLists();
    return r;
  };
  unsigned long allocations = 0;
  ASSERT_EQ(run(0, &allocations), 1);
  ASSERT_GT(allocations, 2u);
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    dorvane::test::NoLeaks noLeaks;
    const int r = run(nth, nullptr);
    // Only the projection test goes on without its arrays.
    EXPECT_TRUE(r == -111 || r == 1) << nth << ": " << r;
  }
}

}  // namespace
