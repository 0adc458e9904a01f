// The component-level steps of ruled-line detection: dense crossing areas,
// the components a line crosses, the classification and picture cleaning
// of the component pass, and the validation of lines in a region.

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/rules/keisen_crossings.h"
#include "engine/layout/rules/keisen_outline_classes.h"
#include "engine/layout/rules/keisen_outlines.h"
#include "engine/layout/rules/keisen_validation.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/tests/keisen_test_page.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/tests/record_test_util.h"

using dorvane::test::NoLeaks;
using keisentest::flagsOf;
using keisentest::Line;
using keisentest::linesOf;
using keisentest::makeKeisen;
using keisentest::OwnedLists;
using keisentest::TestPage;

namespace {

// A component list with one node per box (kind 0), in order.
Outline* makeBoxes(const std::vector<Line>& boxes, std::int32_t pixels = 0, std::int16_t mark = 0) {
  return dorvane::test::makeRectList(createOutline, boxes, [&](Outline* o, int) {
    o->kind = 0;
    o->mark = mark;
    o->pixelCount = pixels;
  });
}

std::vector<Line> boxesOf(const Outline* list) {
  return dorvane::test::listValues(list, [](const Outline* o) { return Line{o->x1, o->y1, o->x2, o->y2}; });
}

// A work state over a 400-dpi page with characters 30 pixels square.
class KeisenRegion : public ::testing::Test {
 protected:
  KeisenRegion() : page_(2000, 2000, 400) {
    LayoutThresholdInit();
    normalizeLayoutThreshold(400);
    EXPECT_EQ(work_.init(), 1);
    work_->image = &page_.image();
    work_->workRect = work_->areaRect = {0, 0, 999, 999};
    work_->charWidth = work_->charHeight = 30;
    work_->attrs.code = kAreaCodeAuto;
  }
  NoLeaks noLeaks_;  // checked after the state and page below are gone
  TestPage page_;
  ScopedLayoutState work_;
};

TEST(KeisenCrossings, ALoneCrossingIsNoDenseArea) {
  NoLeaks noLeaks;
  TestPage page(100, 100, 400);
  OwnedLists lists(makeKeisen({{100, 200, 600, 200}}), makeKeisen({{300, 50, 300, 400}}));
  CrossingLists crossings{};
  ASSERT_EQ(collectKeisenCrossings(crossings, lists.lists), 1);
  EXPECT_EQ(boxesOf(crossings.points), (std::vector<Line>{{300, 200, 301, 201}}));
  ASSERT_EQ(groupCrossingPoints(crossings, page.image()), 1);  // a 2 x 2 cluster is deleted
  EXPECT_EQ(crossings.points, nullptr);
  EXPECT_EQ(crossings.clusters, nullptr);
  ASSERT_EQ(cutKeisenAtCrossingAreas(lists.lists, crossings, page.image()), 1);
  EXPECT_EQ(linesOf(lists.lists.horizontal), (std::vector<Line>{{100, 200, 600, 200}}));
  EXPECT_EQ(linesOf(lists.lists.vertical), (std::vector<Line>{{300, 50, 300, 400}}));
  freeCrossingLists(crossings);
}

TEST(KeisenCrossings, AGridOfSmallCellsIsCutOut) {
  NoLeaks noLeaks;
  TestPage page(100, 100, 400);  // 1 mm = 16 pixels
  std::vector<Line> h{{0, 1105, 3000, 1105}}, v;
  for (int k = 0; k <= 20; ++k) {
    h.push_back({1000, 1000 + 10 * k, 1200, 1000 + 10 * k});
    v.push_back({1000 + 10 * k, 1000, 1000 + 10 * k, 1200});
  }
  OwnedLists lists(makeKeisen(h), makeKeisen(v));
  sortHKeisen(lists.lists.horizontal);
  CrossingLists crossings{};
  ASSERT_EQ(collectKeisenCrossings(crossings, lists.lists), 1);
  EXPECT_EQ(numberOfOutline(crossings.points), 21 * 22);
  ASSERT_EQ(groupCrossingPoints(crossings, page.image()), 1);
  ASSERT_EQ(numberOfOutline(crossings.areas), 1);
  for (const Line& c : boxesOf(crossings.clusters)) EXPECT_LE(c[3] - c[1] + 1, 48 + 11);
  ASSERT_EQ(cutKeisenAtCrossingAreas(lists.lists, crossings, page.image()), 1);
  freeCrossingLists(crossings);
  // Only the long line is left, cut at the grid's edges.
  const std::vector<Line> left = linesOf(lists.lists.horizontal);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0][0], 0);
  EXPECT_LE(left[0][2], 1000);
  EXPECT_GE(left[1][0], 1200);
  EXPECT_EQ(left[1][2], 3000);
  EXPECT_EQ(numberOfKeisen(lists.lists.vertical), 0);
}

TEST(KeisenOutlines, ComponentsALineCrossesAreDeleted) {
  NoLeaks noLeaks;
  Outline* components =
      makeBoxes({{200, 90, 230, 120}, {200, 10, 230, 40}, {500, 300, 530, 330}, {800, 800, 830, 830}}, 0, 7);
  setOutlineKind(components, 55);
  OwnedLists lists(makeKeisen({{0, 100, 1000, 100}}), makeKeisen({{515, 200, 515, 600}}));
  ASSERT_EQ(deleteOutlineCrossedByKeisen(components, lists.lists), 1);
  EXPECT_EQ(boxesOf(components), (std::vector<Line>{{200, 10, 230, 40}, {800, 800, 830, 830}}));
  for (const Outline* o = components->next; o != components; o = o->next) EXPECT_EQ(o->kind, 0);
  freeOutlineList(&components);
}

TEST_F(KeisenRegion, TheSecondClassificationPassSortsComponentsBySize) {
  work_->attrs.pictureSearch = 2;  // no first pass, as in mode 2
  // 2016 x 2000 pixels; 95 % of that and at least 40 x 20 mm is page-filling.
  work_->outlines = makeBoxes({{0, 0, 1999, 1950}, {100, 100, 600, 103}, {100, 200, 499, 599}, {700, 700, 703, 703},
                               {700, 100, 769, 169}, {800, 300, 839, 339}},
                              4800);
  ASSERT_EQ(classifyOutlineForKeisen(*work_), 1);
  EXPECT_EQ(boxesOf(work_->outlines), (std::vector<Line>{{800, 300, 839, 339}}));
  EXPECT_EQ(boxesOf(work_->pictures), (std::vector<Line>{{100, 200, 499, 599}}));
  EXPECT_EQ(work_->pictures->next->kind, kPictureKind);
  EXPECT_EQ(work_->pictures->next->mark, kPictureDetected);
  EXPECT_EQ(boxesOf(work_->tinyOutlines), (std::vector<Line>{{700, 700, 703, 703}}));
}

TEST_F(KeisenRegion, APictureWithoutTextLosesWhatLiesInsideIt) {
  // 50 mm is 800 pixels: a picture of 800 is cleaned, one of 801 not.
  for (const std::int32_t side : {800, 801}) {
    SCOPED_TRACE(side);
    TestPage page(2000, 2000, 400);
    page.fill(100, 100, 99 + side, 99 + side);  // solid: the classifier calls it a picture
    work_->image = &page.image();
    work_->outlines = makeBoxes({{300, 300, 304, 304}, {1500, 300, 1530, 330}});
    work_->tinyOutlines = makeBoxes({{400, 400, 401, 401}});
    work_->pictures = makeBoxes({{100, 100, 99 + side, 99 + side}}, 0, kPictureDetected);
    OwnedLists lines(makeKeisen({{200, 500, 700, 500}, {50, 600, 700, 600}}), makeKeisen({{500, 150, 500, 800}}));
    ASSERT_EQ(cleanPictureOutlineForKeisen(*work_, lines.lists), 1);
    const bool cleaned = side == 800;
    EXPECT_EQ(numberOfOutline(work_->outlines), cleaned ? 1 : 2);
    EXPECT_EQ(numberOfOutline(work_->tinyOutlines), cleaned ? 0 : 1);
    EXPECT_EQ(linesOf(lines.lists.horizontal).size(), cleaned ? 1u : 2u);
    EXPECT_EQ(numberOfKeisen(lines.lists.vertical), cleaned ? 0 : 1);
    clearLayoutState(*work_);
  }
  work_->image = &page_.image();
}

TEST_F(KeisenRegion, PicturesTwoAndAHalfMillimetresApartAreMerged) {
  work_->outlines = makeBoxes({{1500, 1500, 1520, 1520}});
  // 2.5 mm = 40 pixels between the facing edges merges; 41 does not.
  for (const std::int32_t gap : {40, 41}) {
    work_->pictures = makeBoxes({{100, 100, 399, 399}, {399 + gap, 100, 698 + gap, 399}}, 10, kPictureConfirmed);
    work_->pictures->prev->mark = kPictureDetected;
    OwnedLists lines;
    ASSERT_EQ(cleanPictureOutlineForKeisen(*work_, lines.lists), 1);
    if (gap == 40) {
      EXPECT_EQ(boxesOf(work_->pictures), (std::vector<Line>{{100, 100, 738, 399}}));
      EXPECT_EQ(work_->pictures->next->mark, kPictureDetected);
      EXPECT_EQ(work_->pictures->next->pixelCount, 20);
    } else {
      EXPECT_EQ(numberOfOutline(work_->pictures), 2);
    }
    freeOutlineList(&work_->pictures);
  }
}

TEST_F(KeisenRegion, TheComponentFilterLeavesTheLinesInTheirStandingOrder) {
  work_->attrs.code = 1;
  work_->attrs.pictureSearch = 2;  // mode 2: no first classification pass
  work_->outlines = makeBoxes({{400, 400, 429, 429}}, 500);
  // Left to right, but the right line lies higher: the validation sorts the
  // vertical lines by height, the later steps scan them left to right.
  OwnedLists keisen(makeKeisen({{100, 950, 900, 950}}), makeKeisen({{100, 500, 100, 900}, {800, 0, 800, 300}}));
  ASSERT_EQ(filterOutlineForKeisen(*work_, keisen.lists, kKeisenBinarization), 1);
  EXPECT_EQ(linesOf(keisen.lists.vertical), (std::vector<Line>{{100, 500, 100, 900}, {800, 0, 800, 300}}));
  EXPECT_EQ(numberOfKeisen(keisen.lists.horizontal), 1);
}

TEST_F(KeisenRegion, ALineFromSeparatorsSurvivesEveryTest) {
  work_->outlines = makeBoxes({{500, 185, 525, 215}});
  work_->pictures = makeBoxes({{50, 550, 400, 650}}, 0, kPictureConfirmed);
  LayoutFlds out{};
  Fld* separator = createFld(&out.list[kLayoutHSeparators]);
  separator->x1 = 90;
  separator->y1 = 395;
  separator->x2 = 310;
  separator->y2 = 405;
  separator->attr.kind = kSeparatorDotted;
  const std::vector<Line> lines{
      {100, 100, 110, 100},   // shorter than 1.5 characters
      {100, 1500, 300, 1500}, // outside the region
      {510, 200, 557, 200},   // a dash through a character
      {100, 400, 300, 400},   // what a caller's separator stands for
      {100, 600, 300, 600},   // inside a confirmed picture
  };
  for (const std::uint16_t attribute : {kKeisenFound, kKeisenAdded}) {
    SCOPED_TRACE(attribute);
    OwnedLists keisen(makeKeisen(lines, attribute), nullptr);
    ASSERT_EQ(validateKeisenInRegion(keisen.lists, *work_, &out), 1);
    const int expected = attribute == kKeisenAdded ? 1 : 0;
    EXPECT_EQ(flagsOf(keisen.lists.horizontal), std::vector<int>(lines.size(), expected));
  }
  freeLayoutFlds(&out);
}

TEST_F(KeisenRegion, ADashStartingInsideACharacterIsSwitchedOffAndMovedPastIt) {
  // 3 mm = 48 pixels, from inside a character 26 wide and 31 high.
  work_->outlines = makeBoxes({{100, 85, 125, 115}});
  OwnedLists keisen(makeKeisen({{110, 100, 157, 100}}), nullptr);
  ASSERT_EQ(validateKeisenInRegion(keisen.lists, *work_, nullptr), 1);
  EXPECT_EQ(linesOf(keisen.lists.horizontal), (std::vector<Line>{{125, 100, 157, 100}}));
  EXPECT_EQ(flagsOf(keisen.lists.horizontal), std::vector<int>{0});
  EXPECT_EQ(numberOfOutline(work_->outlines), 1);
  EXPECT_EQ(work_->outlines->next->kind, 0);
}

TEST_F(KeisenRegion, ALongLineIsTestedAgainstCharactersOnlyInACallersArea) {
  // 30 mm (480 pixels) through ten characters: below the 40 mm limit of a
  // caller's area, above the 20 mm of an automatic one.
  std::vector<Line> characters;
  for (int k = 0; k < 10; ++k) characters.push_back({100 + 48 * k, 385, 129 + 48 * k, 414});
  for (const std::uint8_t code : {std::uint8_t{kAreaCodeAuto}, std::uint8_t{kAreaCodeText}}) {
    work_->attrs.code = code;
    work_->outlines = makeBoxes(characters);
    OwnedLists keisen(nullptr, makeKeisen({{50, 300, 50, 800}}));
    keisen.lists.horizontal = makeKeisen({{100, 400, 579, 400}});
    ASSERT_EQ(validateKeisenInRegion(keisen.lists, *work_, nullptr), 1);
    EXPECT_EQ(flagsOf(keisen.lists.horizontal), std::vector<int>{code == kAreaCodeAuto ? 1 : 0});
    EXPECT_EQ(flagsOf(keisen.lists.vertical), std::vector<int>{1});
    freeOutlineList(&work_->outlines);
  }
}

TEST_F(KeisenRegion, LinesAreClippedToTheRegion) {
  work_->workRect = {100, 100, 899, 899};
  OwnedLists keisen(makeKeisen({{0, 200, 1000, 300}}), makeKeisen({{500, 0, 500, 999}}));
  ASSERT_EQ(validateKeisenInRegion(keisen.lists, *work_, nullptr), 1);
  EXPECT_EQ(linesOf(keisen.lists.horizontal), (std::vector<Line>{{100, 210, 899, 289}}));
  EXPECT_EQ(linesOf(keisen.lists.vertical), (std::vector<Line>{{500, 100, 500, 899}}));
}

}  // namespace
