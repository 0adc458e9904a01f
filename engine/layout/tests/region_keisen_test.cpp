#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/rules/region_keisen.h"
#include "engine/layout/tests/region_test_page.h"

namespace {

using keisentest::makeKeisen;
using keisentest::OwnedLists;
using regiontest::addBox;
using regiontest::Box;
using regiontest::boxes;
using regiontest::fieldBoxes;
using regiontest::OwnedLayout;

class RegionKeisen : public regiontest::RegionTest {
 protected:
  RegionKeisen() { state_.workRect = {100, 100, 900, 600}; }

  Fld* addSeparator(int list, const Box& b, std::uint8_t flags) {
    Fld* f = createFld(&out_[list]);
    f->x1 = b[0], f->y1 = b[1], f->x2 = b[2], f->y2 = b[3];
    f->attr.kind = flags;
    return f;
  }

  OwnedLayout out_;
};

// A caller's separator crossing the work rectangle becomes a line clipped
// to it; one above the region, or one made from a found line (0x02), not.
TEST_F(RegionKeisen, CallerSeparatorsCrossingTheRegionBecomeLines) {
  addSeparator(kLayoutHSeparators, {50, 300, 1000, 300}, kSeparatorClass4);
  addSeparator(kLayoutHSeparators, {50, 20, 1000, 20}, kSeparatorClass4);
  addSeparator(kLayoutHSeparators, {50, 400, 1000, 400}, kSeparatorClass2);
  addSeparator(kLayoutVSeparators, {500, 0, 500, 700}, kSeparatorClass4);
  ASSERT_EQ(addSeparatorsToLines(out_.flds, state_), 1);
  EXPECT_EQ(boxes(state_.hLines), (std::vector<Box>{{100, 300, 900, 300}}));
  EXPECT_EQ(boxes(state_.vLines), (std::vector<Box>{{500, 100, 500, 600}}));
  EXPECT_EQ(state_.hLines->next->mark, 1);
}

// Active lines become line components (mark = attribute) and separator
// fields numbered over both directions, flagged by attribute.
TEST_F(RegionKeisen, ActiveLinesBecomeLinesAndSeparatorFields) {
  OwnedLists page(makeKeisen({{100, 200, 800, 200}, {100, 500, 800, 500}}), makeKeisen({{300, 100, 300, 600}}, 1));
  OwnedLists copy;
  ASSERT_EQ(copyKeisenPair(&page.lists, copy.lists), 1);
  copy.lists.horizontal->next->next->flag = 0;
  ASSERT_EQ(addKeisenToLines(copy.lists, state_), 1);
  EXPECT_EQ(boxes(state_.hLines), (std::vector<Box>{{100, 200, 800, 200}}));
  EXPECT_EQ(state_.vLines->next->mark, 1);
  ASSERT_EQ(makeKeisenSeparatorFlds(copy.lists, out_.flds, state_), 1);
  const Fld& h = *out_[kLayoutHSeparators]->next;
  const Fld& v = *out_[kLayoutVSeparators]->next;
  EXPECT_EQ(numberOfFlds(out_[kLayoutHSeparators]), 1);
  EXPECT_EQ(h.attr.kind, kSeparatorClass2);
  EXPECT_EQ(v.attr.kind, kSeparatorClass4);
  EXPECT_EQ(h.fieldNo, 1);
  EXPECT_EQ(v.fieldNo, 2);
  EXPECT_EQ(h.column, -1);
  EXPECT_EQ(h.laidOut, 1);
  EXPECT_EQ(v.laidOut, 2);
  markKeisenActive(copy.lists);
  EXPECT_EQ(keisentest::flagsOf(copy.lists.horizontal), (std::vector<int>{1, 1}));
}

TEST_F(RegionKeisen, IdenticalLinesLeaveOne) {
  addBox(&state_.hLines, {0, 10, 100, 10}, 0, 1);
  addBox(&state_.hLines, {0, 10, 100, 10}, 0, 2);
  addBox(&state_.hLines, {0, 20, 100, 20});
  ASSERT_EQ(deleteDuplicateLines(&state_.hLines), 1);
  EXPECT_EQ(boxes(state_.hLines), (std::vector<Box>{{0, 10, 100, 10}, {0, 20, 100, 20}}));
  EXPECT_EQ(state_.hLines->next->mark, 2);
}

// On a 20 mm line: a dash 0.5 mm high goes, one 1 mm high stays, any tiny
// component on the line goes.
TEST_F(RegionKeisen, SliversAlongLongLinesAreDeleted) {
  addBox(&state_.hLines, {100, 300, 340, 300});
  addBox(&state_.outlines, {150, 298, 170, 303});
  addBox(&state_.outlines, {200, 295, 230, 306});
  addBox(&state_.tinyOutlines, {250, 299, 251, 300});
  addBox(&state_.tinyOutlines, {250, 350, 251, 351});
  ASSERT_EQ(deleteKeisenSlivers(state_), 1);
  EXPECT_EQ(boxes(state_.outlines), (std::vector<Box>{{200, 295, 230, 306}}));
  EXPECT_EQ(boxes(state_.tinyOutlines), (std::vector<Box>{{250, 350, 251, 351}}));
}

// A dot at the crossing of a frame's lines goes; one at a line's end stays.
TEST_F(RegionKeisen, DotsAtCrossingsAreDeleted) {
  addBox(&state_.hLines, {100, 300, 700, 300});
  addBox(&state_.vLines, {100, 100, 100, 600});
  addBox(&state_.vLines, {400, 100, 400, 600});
  addBox(&state_.outlines, {398, 298, 402, 302});
  addBox(&state_.outlines, {98, 298, 102, 302});
  ASSERT_EQ(deleteCrossPointOutline(state_), 1);
  EXPECT_EQ(boxes(state_.outlines), (std::vector<Box>{{98, 298, 102, 302}}));
}

}  // namespace
