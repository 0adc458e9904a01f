// The region fixture draws what it lists: the components of its page are
// the boxes of its lists, and their pixel counts add up to the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/components.h"
#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::Box;

TEST(RegionFixture, PageHoldsExactlyTheListedComponents) {
  segtest::RegionFixture region(900, 500);
  // The parts are kept apart, since touching ones would merge into one component and shared pixels
  // would be counted twice: 15 characters, two rules and a dot make 18 boxes.
  region.chars(40, 40, 48, 64).column(40, 40, 3, 5).hRule(20, 600, 300).vRule(700, 20, 480).dot(400, 400, 4);
  LayoutState& s = region.state();
  EXPECT_EQ(numberOfOutline(s.outlines), 15);
  EXPECT_EQ(s.hGap, 8);
  EXPECT_EQ(s.vGap, 24);
  EXPECT_EQ(region.bandReach(), 38);

  std::vector<Box> listed;
  std::int64_t pixels = 0;
  for (Outline* list : {s.outlines, s.hLines, s.vLines, s.tinyOutlines}) {
    for (const Outline* o : dorvane::listNodes(list)) {
      listed.push_back(segtest::boxOf(o));
      pixels += o->pixelCount;
    }
  }
  Outline* found = nullptr;
  ASSERT_EQ(extractOutlineList(&found, &region.image(), {0, 0, 899, 499}, 1, 0, 100000, 1), 1);
  std::vector<Box> extracted = segtest::boxes(found);
  freeOutlineList(&found);
  // The two sides may collect their boxes in different orders, so both are sorted first.
  std::sort(listed.begin(), listed.end());
  std::sort(extracted.begin(), extracted.end());
  EXPECT_EQ(extracted, listed);

  std::int32_t black = 0;
  ASSERT_EQ(countBlackInRect(&black, &region.image(), {0, 0, 899, 499}, 0, 1), 1);
  // 15 x 700 for the characters, 581 x 3 and 461 x 3 for the rules and 16 for the dot: 13642.
  EXPECT_EQ(black, pixels);
}

TEST(RegionFixture, PicturesHaveTheAskedShareOfBlack) {
  segtest::RegionFixture region(600, 600);
  region.picture(100, 100, 499, 499, 50, 552);
  const Outline* p = region.state().pictures->next;
  EXPECT_EQ(p->kind, 101);
  EXPECT_EQ(p->mark, 552);
  // The box has 400 rows of 400 pixels. The stripes give 200 black rows and the forced last row
  // one more, so 201 x 400 = 80400, a share of 0.5025.
  EXPECT_NEAR(p->pixelCount / 160000.0, 0.5, 0.01);
}

}  // namespace
