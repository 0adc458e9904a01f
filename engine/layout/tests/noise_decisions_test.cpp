// The noise, picture and small-component decisions on hand-built blocks
// at 400 dpi (u = 16 pixels per millimetre): w = h = H = 40, pitch 48,
// line spacing 24.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "records/circular_list.h"
#include "engine/layout/segmentation/noise_blocks.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/segmentation/small_components.h"
#include "engine/layout/tests/block_tree.h"
#include "engine/layout/tests/region_fixture.h"

namespace {

using segtest::BlockRegion;
using segtest::BlockTree;
using segtest::Box;
using segtest::boxOf;

// ---- Small components

TEST(SmallComponents, ComponentOverlappingOneBlockJoinsOnlyThatBlock) {
  // Block A: a long line on top and a short line lower down; the component
  // lies inside A's box, right of the short line. Block B's line starts
  // 13 pixels right of it and would take it if B were looked at.
  for (const std::int32_t shortLineEnd : {299, 399}) {
    BlockRegion region(1000, 600);
    BlockTree tree(region.state());
    Outline* a = tree.block();
    tree.row(a, 100, 100, 9);                                // x 100..523
    Outline* low = tree.row(a, 100, 300, (shortLineEnd - 99) / 50, 40, 40, 50);
    Outline* b = tree.block();
    Outline* bLine = tree.row(b, 440, 290, 5);
    tree.fit();
    region.dot(420, 290, 8);
    ASSERT_EQ(attachSmallComponents(region.state()), 1);

    EXPECT_EQ(numberOfOutline(bLine->children), 5) << shortLineEnd;
    const bool reaches = low->x2 + 48 >= 420;
    EXPECT_EQ(numberOfOutline(low->children), (shortLineEnd - 99) / 50 + (reaches ? 1 : 0)) << shortLineEnd;
    EXPECT_EQ(numberOfOutline(region.state().tinyOutlines), reaches ? 0 : 1) << shortLineEnd;
  }
}

TEST(SmallComponents, PeriodJoinsItsLineAndFarComponentsArePruned) {
  BlockRegion region(1000, 600);
  BlockTree tree(region.state());
  Outline* b = tree.block();
  Outline* top = tree.row(b, 100, 100, 5);
  Outline* bottom = tree.row(b, 100, 164, 5);
  tree.fit();
  region.dot(333, 197, 7)   // a period after the last character of the second line
      .dot(333, 110, 3)     // too small to attach (3 + 3 < 0.5 mm)
      .dot(800, 500, 8);    // far from every block: pruned
  ASSERT_EQ(attachSmallComponents(region.state()), 1);
  EXPECT_EQ(numberOfOutline(bottom->children), 6);
  EXPECT_EQ(boxOf(bottom->children->prev), (Box{333, 197, 339, 203}));
  EXPECT_EQ(numberOfOutline(top->children), 5);
  EXPECT_EQ(boxOf(bottom), (Box{100, 164, 339, 203}));
  EXPECT_EQ(segtest::boxes(region.state().tinyOutlines), (std::vector<Box>{{333, 110, 335, 112}}));
}

TEST(SmallComponents, EuropeanDotGoesToTheTallCharacterUnderIt) {
  // Line 1 holds a narrow tall stem (10 x 40) whose top lies 5 pixels
  // (0.3 mm) under the dot; line 2 above has a corner much nearer to the
  // dot's centre, so the scores prefer it.
  for (const bool european : {true, false}) {
    BlockRegion region(600, 300);
    if (european) region.european();
    BlockTree tree(region.state());
    Outline* blk = tree.block();
    Outline* stemLine = tree.row(blk, 160, 110, 1);
    segtest::addNode(&stemLine->children, {200, 110, 209, 149});
    Outline* above = tree.row(blk, 100, 60, 3);  // bottom edge at 99
    tree.fit();
    Outline dot{};
    dot.x1 = 202, dot.y1 = 100, dot.x2 = 207, dot.y2 = 104;
    Outline* candidates[] = {above, stemLine};
    EXPECT_EQ(chooseLineForComponent(region.state(), dot, candidates, 2), european ? stemLine : above) << european;
  }
}

TEST(SmallComponents, RowCutReattachesTinyCharsAndJoinsAccentLines) {
  BlockRegion region(800, 400);
  region.european();
  LayoutState& s = region.state();
  // Two lines of the row cut's trial state (elements of the list whose
  // children are characters); the first holds a tiny character (6 x 6)
  // that comes back to the nearest line as a character of its own.
  Outline* l1 = segtest::addNode(&s.outlines, {100, 100, 149, 139});
  segtest::addNode(&l1->children, {100, 100, 139, 139});
  segtest::addNode(&l1->children, {144, 120, 149, 125});
  Outline* l2 = segtest::addNode(&s.outlines, {400, 100, 439, 139});
  segtest::addNode(&l2->children, {400, 100, 439, 139});
  ASSERT_EQ(reattachTinyChars(s), 1);
  EXPECT_EQ(numberOfOutline(l1->children), 2);
  EXPECT_EQ(boxOf(l1->children->prev), (Box{144, 120, 149, 125}));
  EXPECT_EQ(s.tinyOutlines, nullptr);

  // An accent line 1 mm wide and 10 pixels high over a line 40 high.
  BlockRegion accents(800, 400);
  BlockTree t2(accents.state());
  Outline* blk = t2.block();
  t2.row(blk, 100, 100, 1, 20, 10, 48);
  t2.row(blk, 100, 112, 2);
  t2.fit();
  ASSERT_EQ(joinAccentLines(accents.state()), 1);
  ASSERT_EQ(numberOfOutline(blk->children), 1);
  EXPECT_EQ(boxOf(blk->children->next), (Box{100, 100, 187, 151}));
}

// ---- Blocks

TEST(NoiseBlocks, TextBoxIsTheAreaRectangleWhenAskedFor) {
  BlockRegion region(1200, 800);
  LayoutState& s = region.state();
  s.areaRect = {50, 60, 1100, 700};
  BlockTree tree(s);
  tree.oneLineBlock(100, 100, 5);
  tree.oneLineBlock(100, 300, 3);
  tree.row(tree.block(), 900, 500, 1, 3, 40, 48);  // thin: does not count
  tree.fit();
  ASSERT_EQ(findTextBox(s), 1);
  EXPECT_EQ(s.textRect, (quvel::Rect{100, 100, 331, 339}));

  s.attrs.useAreaRect = 1;
  ASSERT_EQ(findTextBox(s), 1);
  EXPECT_EQ(s.textRect, s.areaRect);
}

TEST(NoiseBlocks, SpeckBlocksGoWithTheirSmallComponents) {
  BlockRegion region(800, 400);
  LayoutState& s = region.state();
  BlockTree tree(s);
  tree.oneLineBlock(100, 100, 5);
  tree.single({400, 100, 404, 104});  // 0.3 mm
  tree.fit();
  region.dot(402, 102, 2).dot(150, 150, 3);
  ASSERT_EQ(deleteSparseBlocks(s), 1);
  EXPECT_EQ(numberOfOutline(s.outlines), 1);
  EXPECT_EQ(segtest::boxes(s.tinyOutlines), (std::vector<Box>{{150, 150, 152, 152}}));
}

TEST(NoiseBlocks, SmallBlocksInAndAtPicturesGo) {
  BlockRegion region(1200, 800);
  LayoutState& s = region.state();
  region.picture(500, 100, 900, 500, 80);
  BlockTree tree(s);
  tree.oneLineBlock(100, 100, 5);
  tree.row(tree.block(), 600, 300, 3, 40, 30, 48);  // inside the picture, lower than H
  // H / 2 = 20: a block of one 15 x 15 character 2 pixels right of the
  // picture lies within it widened by 20 and is no larger than 20.
  tree.single({903, 300, 917, 314});
  tree.single({960, 300, 974, 314});  // 60 pixels right: not at the picture
  tree.fit();
  ASSERT_EQ(deleteBlocksInPictures(s), 1);
  EXPECT_EQ(numberOfOutline(s.outlines), 3);
  ASSERT_EQ(deletePictureNearBlocks(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{{100, 100, 331, 139}, {960, 300, 974, 314}}));
}

TEST(NoiseBlocks, KeepAllAreasKeepPicturesAsBlocks) {
  BlockRegion region(1200, 800);
  LayoutState& s = region.state();
  region.picture(500, 100, 900, 500, 50).picture(100, 90, 200, 120, 50);
  s.attrs.pictureSearch = 2;
  s.attrs.direction = kDirectionDecidedHorizontal;
  BlockTree tree(s);
  tree.oneLineBlock(100, 100, 5);
  tree.fit();
  ASSERT_EQ(movePictureOutlineToBlocks(s), 1);
  EXPECT_EQ(s.pictures, nullptr);
  ASSERT_EQ(numberOfOutline(s.outlines), 2);
  const Outline* moved = s.outlines->prev;
  EXPECT_EQ(boxOf(moved), (Box{500, 100, 900, 500}));
  EXPECT_EQ(boxOf(moved->children->next->children->next), (Box{500, 100, 900, 500}));
  EXPECT_EQ(moved->aux, kDirectionDecidedHorizontal);
}

TEST(NoiseBlocks, BlockInADarkAreaGoes) {
  BlockRegion region(1200, 800);
  LayoutState& s = region.state();
  const quvel::Rect dark{400, 200, 900, 600}, hole{600, 380, 699, 419};
  fillImageRect(&region.image(), &dark);
  eraseImageRect(&region.image(), &hole);
  BlockTree tree(s);
  tree.oneLineBlock(100, 100, 5);  // touches the dark area's corner only
  tree.oneLineBlock(100, 400, 3);
  tree.single({600, 380, 699, 419});  // over the white hole: less black than around it
  tree.fit();
  ASSERT_EQ(deleteBlackAreaOutline(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{{100, 100, 331, 139}, {100, 400, 235, 439}}));
}

// ---- Lines

TEST(NoiseLines, DotAndSpeckLinesGo) {
  BlockRegion region(800, 400);
  LayoutState& s = region.state();
  BlockTree tree(s);
  Outline* blk = tree.block();
  tree.row(blk, 100, 100, 5);
  tree.row(blk, 100, 200, 14, 5, 5, 6);  // 14 dots in 83 pixels: more than 6 to a pitch
  tree.row(blk, 100, 250, 6, 5, 5, 8);   // 6 dots in one pitch: stays
  tree.row(blk, 100, 300, 1, 5, 5, 8);   // a speck: low and narrow
  tree.fit();
  ASSERT_EQ(deleteDotLines(s), 1);
  EXPECT_EQ(segtest::childCounts(blk->children), (std::vector<int>{5, 6}));
}

TEST(NoiseLines, LinesOfLowMarksGo) {
  BlockRegion region(800, 400);
  LayoutState& s = region.state();
  BlockTree tree(s);
  Outline* blk = tree.block();
  tree.row(blk, 100, 100, 5);
  tree.row(blk, 100, 200, 5, 30, 11, 48);  // 11 pixels: at most 0.7 mm
  tree.row(blk, 100, 300, 5, 30, 12, 48);
  tree.fit();
  ASSERT_EQ(deleteLowLines(s), 1);
  EXPECT_EQ(segtest::childCounts(blk->children), (std::vector<int>{5, 5}));
  EXPECT_EQ(blk->children->prev->y1, 300);
}

TEST(NoiseLines, RubyMarks) {
  // A small line 16 high (40 % of H) 4 pixels above a base line 32 high
  // (twice as tall); a small line alone below the base line.
  struct Case {
    bool automatic;
    std::uint8_t removeSmallLines;
    int linesLeft;
    std::uint8_t rubyMark;
  };
  const Case cases[] = {{false, 0, 3, kRubyAboveBase}, {false, 1, 2, 0}, {true, 1, 3, kRubyAboveBase}};
  for (const Case& c : cases) {
    BlockRegion region(800, 400);
    if (c.automatic) region.automatic();
    LayoutState& s = region.state();
    s.attrs.removeSmallLines = c.removeSmallLines;
    BlockTree tree(s);
    Outline* blk = tree.block();
    Outline* ruby = tree.row(blk, 100, 100, 4, 16, 16, 20);
    Outline* base = tree.row(blk, 100, 120, 5, 32, 32, 40);
    Outline* alone = tree.row(blk, 100, 200, 3, 16, 16, 20);
    tree.fit();
    ASSERT_EQ(markRubyLines(s), 1);
    ASSERT_EQ(numberOfOutline(blk->children), c.linesLeft);
    if (c.linesLeft == 3) {
      EXPECT_EQ(ruby->aux2, c.rubyMark);
    }
    EXPECT_EQ(base->aux2, kRubyNone);
    EXPECT_EQ(alone->aux2, kRubyAlone);
  }
}

// ---- Recognition of single characters

class NoiseByRecognition : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutState& s = region.state();
    s.page = fake.context();
    s.attrs.mixedRatio = 3;
    s.attrs.charKindMask = 0x0F;
    s.attrs.charKindMask2 = 0x20;
    BlockTree tree(s);
    tree.oneLineBlock(100, 100, 5);
    near = tree.single({100, 300, 139, 339});
    far = tree.single({300, 300, 339, 339});
    tree.single({500, 300, 579, 339});  // twice as wide as tall: not read
    fake.set({100, 300, 139, 339}, {.distance = 1700});
    fake.set({300, 300, 339, 339}, {.distance = 1701});
  }

  std::vector<Box> blocks() { return segtest::boxes(region.state().outlines); }

  BlockRegion region{800, 400};
  layouttest::FakeRecogniser fake;
  Outline* near = nullptr;
  Outline* far = nullptr;
};

TEST_F(NoiseByRecognition, FirstDistanceAbove1700RemovesTheLine) {
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_EQ(blocks(), (std::vector<Box>{{100, 100, 331, 139}, {100, 300, 139, 339}, {500, 300, 579, 339}}));
  const std::vector<std::string> oneRead{"grade 3", "kind 15 32", "zoom 2", "japanese 3"};
  std::vector<std::string> expected = oneRead;
  expected.insert(expected.end(), oneRead.begin(), oneRead.end());
  EXPECT_EQ(fake.calls, expected);
}

TEST_F(NoiseByRecognition, RecogniserThatCannotBeSetUpOrAnswerEndsThePass) {
  fake.zoomResult = 0;
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 4);
  EXPECT_TRUE(fake.recognitions().empty());

  fake.zoomResult = 1;
  fake.set({100, 300, 139, 339}, {.result = -3});
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 4);  // the 1701 line was not reached
}

TEST_F(NoiseByRecognition, ChineseModeUsesTheChineseRecogniser) {
  fake.chineseModeValue = 100;
  // The Chinese one-box recogniser answers 0 (not available) and the pass ends.
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 4);
  EXPECT_TRUE(fake.recognitions().empty());
  EXPECT_EQ(fake.calls.back(), "chinese");
}

TEST_F(NoiseByRecognition, EuropeanLinesNeedAnEnglishRecogniser) {
  region.european();
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 4);
  EXPECT_TRUE(fake.recognitions().empty());

  fake.englishPresent = 1;
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_EQ(fake.recognitions(), (std::vector<std::string>{"english", "english"}));
  EXPECT_EQ(numberOfOutline(region.state().outlines), 3);
}

TEST_F(NoiseByRecognition, AutomaticAndKeepAllAreasAreLeftAlone) {
  region.state().attrs.pictureSearch = 2;
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  region.state().attrs.pictureSearch = 0;
  region.automatic();
  ASSERT_EQ(deleteNoiseOutlineByRecog(region.state()), 1);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(numberOfOutline(region.state().outlines), 4);
}

}  // namespace
