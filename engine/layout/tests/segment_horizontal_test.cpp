// The horizontal driver on one drawn page of a fixed area at 400 dpi, the
// recogniser faked: a header line, a two-column body and a footer page
// number, set apart by wide white bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/layout/tests/fake_recogniser.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/tests/record_test_util.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/area_cut.h"
#include "engine/layout/segmentation/area_judgements.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::listNodes;
using segtest::PageLists;
using segtest::RegionFixture;

// Characters 40 x 40 at pitch 48, lines 64 apart.
constexpr std::int32_t kHeaderY = 100, kBodyY = 500, kFooterY = 2200;
constexpr std::int32_t kLeft = 100, kRight = 900, kFooterX = 740;  // the footer's middle fifth
constexpr int kBodyLines = 6, kBodyChars = 12;

// A page 1800 x 2400: a header line of twenty characters, two columns of
// body text and a page number of two characters in the footer, read by
// `fake`.
struct DrawnPage : RegionFixture {
  explicit DrawnPage(const layouttest::FakeRecogniser& fake) : RegionFixture(1800, 2400) {
    chars(40, 40, 48, 64)
        .line(kLeft, kHeaderY, 20)
        .column(kLeft, kBodyY, kBodyLines, kBodyChars)
        .column(kRight, kBodyY, kBodyLines, kBodyChars)
        .line(kFooterX, kFooterY, 2);
    attrs().charKindMask = 0x3F;
    state().page = fake.context();
  }
};

// The horizontal driver's steps before the area cut: lines by size band,
// then the blocks of a fixed area. Returns the first result that is not 1.
int linesAndFixedBlocks(LayoutState& s) {
  const int grouped = groupOutlineBySizeBand(s, horizontalJoinDistance(s));
  return grouped != 1 ? grouped : makeBlocksFixed(s);
}

std::vector<const Fld*> textFields(const LayoutFlds& out) {
  std::vector<const Fld*> fields;
  for (const Fld* f : listNodes(out.list[kLayoutFields]))
    if (f->attr.kind == kFldKindText) fields.push_back(f);
  return fields;
}

bool holds(const Fld& f, std::int32_t x, std::int32_t y) { return f.x1 <= x && x <= f.x2 && f.y1 <= y && y <= f.y2; }

class HorizontalDriver : public ::testing::Test {
 protected:
  layouttest::FakeRecogniser fake;
  DrawnPage page{fake};
  PageLists out;
};

TEST_F(HorizontalDriver, FullRunGivesHeaderColumnsAndFooterAsTextFields) {
  ASSERT_EQ(segmentHorizontal(&out.layout, page.state(), 0), 1);
  const std::vector<const Fld*> fields = textFields(out.layout);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_TRUE(holds(*fields.front(), kLeft + 10, kHeaderY + 10));
  EXPECT_TRUE(holds(*fields.back(), kFooterX + 10, kFooterY + 10));
  for (const std::int32_t x : {kLeft, kRight}) {
    const Fld* column = nullptr;
    for (const Fld* f : fields)
      if (holds(*f, x + 10, kBodyY + 10)) column = f;
    ASSERT_NE(column, nullptr) << x;
    EXPECT_FALSE(holds(*column, kLeft + 10, kHeaderY + 10));
    ASSERT_EQ(numberOfTextLines(column->lines), kBodyLines) << x;
    for (const TextLine* line : listNodes(column->lines)) EXPECT_EQ(numberOfRecgs(line->recg), kBodyChars) << x;
  }
  // The component tree is gone; the separator arrays are left for the pipeline.
  EXPECT_EQ(page.state().outlines, nullptr);
  // The objects' box (header left and top, right column's right edge,
  // footer bottom) less 10 % on each side.
  EXPECT_EQ(page.state().innerAreaRect, (quvel::Rect{236, 314, 1344, 2047}));
}

TEST_F(HorizontalDriver, AHeaderThatDoesNotReadAsTextLeavesThePageNumberStays) {
  for (int i = 0; i < 20; ++i) {
    const std::int32_t x = kLeft + i * 48;
    fake.set({x, kHeaderY, x + 39, kHeaderY + 39}, layouttest::Reading{0x82A0, 3000});
  }
  for (int i = 0; i < 2; ++i) {  // the page number reads poorly too, but sits in the footer's middle fifth
    const std::int32_t x = kFooterX + i * 48;
    fake.set({x, kFooterY, x + 39, kFooterY + 39}, layouttest::Reading{0x82A0, 3000});
  }
  ASSERT_EQ(segmentHorizontal(&out.layout, page.state(), 0), 1);
  const std::vector<const Fld*> fields = textFields(out.layout);
  ASSERT_EQ(fields.size(), 3u);
  for (const Fld* f : fields) EXPECT_FALSE(holds(*f, kLeft + 10, kHeaderY + 10));
  EXPECT_TRUE(holds(*fields.back(), kFooterX + 10, kFooterY + 10));
}

TEST_F(HorizontalDriver, KeepHundredStopsAtTheSeparators) {
  ASSERT_EQ(segmentHorizontal(&out.layout, page.state(), 100), 1);
  EXPECT_EQ(out.layout.list[kLayoutFields], nullptr);
  // The blocks are kept with the separator of the gutter.
  EXPECT_NE(page.state().outlines, nullptr);
  bool gutter = false;
  for (std::int32_t i = 0; i < page.state().xSepCount; ++i)
    gutter = gutter || (page.state().xSeps[i].x1 > kLeft + 11 * 48 + 39 && page.state().xSeps[i].x1 < kRight);
  EXPECT_TRUE(gutter);
}

// The roles of the text lines of the result fields, field by field.
std::vector<int> lineRoles(const LayoutFlds& out) {
  std::vector<int> roles;
  for (const Fld* f : listNodes(out.list[kLayoutFields]))
    for (const TextLine* line : listNodes(f->lines)) roles.push_back(line->lineRole);
  return roles;
}

TEST_F(HorizontalDriver, KeepOneMakesTheFieldsAndClearsTheState) {
  ASSERT_EQ(segmentHorizontal(&out.layout, page.state(), 1), 1);
  EXPECT_EQ(textFields(out.layout).size(), 4u);
  // The post-steps do not run: no line was given the ordinary role.
  const std::vector<int> roles = lineRoles(out.layout);
  ASSERT_FALSE(roles.empty());
  for (const int role : roles) EXPECT_NE(role, kLineRoleOrdinary);
  // The gutter's virtual separator went with the cleared state.
  EXPECT_EQ(page.state().vVirtualSeps, nullptr);
}

// A full run gives its field post-steps: the body's lines take the ordinary
// role, and the fields come numbered in reading order.
TEST_F(HorizontalDriver, AFullRunGivesLineRolesAndFieldNumbers) {
  ASSERT_EQ(segmentHorizontal(&out.layout, page.state(), 0), 1);
  const std::vector<int> roles = lineRoles(out.layout);
  EXPECT_NE(std::count(roles.begin(), roles.end(), int{kLineRoleOrdinary}), 0);
  std::int32_t number = 0;
  for (const Fld* f : listNodes(out.layout.list[kLayoutFields])) EXPECT_EQ(f->fieldNo, ++number);
}

TEST(HorizontalJoinDistance, FollowsTheAreaSwitches) {
  RegionFixture page(400, 400);
  page.chars(40, 40, 48, 64);
  LayoutState& s = page.state();
  const std::int32_t pitch = s.charWidth + s.hGap;
  const std::int32_t band = page.bandReach();
  EXPECT_EQ(horizontalJoinDistance(s), band);
  s.attrs.european = 1;
  EXPECT_EQ(horizontalJoinDistance(s), band * 75 / 100);
  s.attrs.oneField = 1;
  EXPECT_EQ(horizontalJoinDistance(s), pitch * 20);
  s.attrs.textColumns = 1;
  EXPECT_EQ(horizontalJoinDistance(s), 21474836);
}

}  // namespace

namespace {

TEST(AreaCut, TheHeadersBandGivesARowCutAndItsAreaOutsideTheCentreIsJudged) {
  layouttest::FakeRecogniser fake;
  fake.fallback.distance = 3000;  // nothing reads as text
  DrawnPage page(fake);
  LayoutState& s = page.state();
  ASSERT_EQ(linesAndFixedBlocks(s), 1);
  const CutBounds bounds = cutBoundsOf(s);
  ASSERT_EQ(buildCandidateAreasH(s), 1);
  const PendingAreaLists& l = pendingAreaLists();
  bool headerGap = false;
  if (l.rowGaps != nullptr)
    for (const CandidateArea* g = l.rowGaps->next; g != l.rowGaps; g = g->next)
      headerGap = headerGap || (g->y1 > kHeaderY + 39 && g->y2 < kBodyY);
  EXPECT_TRUE(headerGap);
  bool headerArea = false;
  for (const CandidateArea* list : {l.rowAreas, l.columnAreas})
    if (list != nullptr)
      for (const CandidateArea* a = list->next; a != list; a = a->next) {
        const bool central = a->y2 >= bounds.centralBox.y1 && a->y1 <= bounds.centralBox.y2;
        if (a->y1 <= kHeaderY && a->y2 < kBodyY) headerArea = headerArea || !central;
        // Areas outside the centre are judged (and read badly here); the others are not.
        EXPECT_EQ(a->doubtful, central ? -1 : 1) << a->y1;
      }
  EXPECT_TRUE(headerArea);
  freePendingAreaLists();
}

}  // namespace

namespace {

// A hairline too thin to count in the profiles runs from the header's band
// into the body: once the areas are made it lies in none of them and goes.
TEST(AreaCut, ABlockStraddlingTwoAreasIsDeleted) {
  layouttest::FakeRecogniser fake;
  DrawnPage page(fake);
  page.blob(1600, kHeaderY, 1603, kBodyY + 200);
  LayoutState& s = page.state();
  ASSERT_EQ(linesAndFixedBlocks(s), 1);
  const auto hairlines = [&] {
    int n = 0;
    for (const Outline* b : listNodes(s.outlines)) n += b->x1 == 1600 ? 1 : 0;
    return n;
  };
  ASSERT_EQ(hairlines(), 1);
  const int blocks = numberOfOutline(s.outlines);
  ASSERT_EQ(buildCandidateAreasH(s), 1);
  EXPECT_EQ(hairlines(), 0);
  EXPECT_EQ(numberOfOutline(s.outlines), blocks - 1);
  freePendingAreaLists();
}

}  // namespace

namespace {

TEST(AreaCutMemory, AFailedAllocationFreesTheListsAndEndsWithOutOfMemory) {
  layouttest::FakeRecogniser fake;
  unsigned long allocations = 0;
  {
    DrawnPage page(fake);
    LayoutState& s = page.state();
    ASSERT_EQ(linesAndFixedBlocks(s), 1);
    const unsigned long before = quvel::alloc::allocCount();
    ASSERT_EQ(buildCandidateAreasH(s), 1);
    allocations = quvel::alloc::allocCount() - before;
    freePendingAreaLists();
  }
  ASSERT_GT(allocations, 4u);
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    dorvane::test::NoLeaks noLeaks;
    DrawnPage page(fake);
    LayoutState& s = page.state();
    ASSERT_EQ(linesAndFixedBlocks(s), 1);
    quvel::alloc::allocFailNth(nth);
    EXPECT_EQ(buildCandidateAreasH(s), -111) << nth;
    quvel::alloc::allocFailNth(0);
    EXPECT_EQ(pendingAreasHeld(), 0) << nth;
    EXPECT_EQ(pendingAreaLists().rowGaps, nullptr) << nth;
  }
}

}  // namespace
