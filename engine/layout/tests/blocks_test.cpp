/*
 * Checks how lines are grouped into blocks and how lines inside a block are joined. Each test
 * writes lines with known character boxes into the component list of a fresh region, sets the line
 * statistics, runs one building or joining step, and then counts or compares what the list holds.
 * The lists are circular with a head node, so the first element is reached through next. The
 * statistics must be in place before the step runs, because the join distances come from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::addNode;
using segtest::Box;
using segtest::RegionFixture;

// A line element of the grouped list: its box and one character per
// `charBoxes` entry.
Outline* addLine(Outline** list, const std::vector<Box>& charBoxes, std::int16_t lineClass = kLineClassNormal) {
  // The line starts with the box of its first character, so charBoxes must not be empty: front()
  // on an empty vector is undefined.
  Outline* line = addNode(list, charBoxes.front(), lineClass);
  for (const Box& c : charBoxes) addNode(&line->children, c);
  fitLineToChars(*line);
  return line;
}

// A line of `count` 40 x 40 characters at pitch 48 from (x, y).
std::vector<Box> charsAt(std::int32_t x, std::int32_t y, int count) {
  std::vector<Box> out;
  // Box edges are inclusive, so +39 makes 40 pixels and the pitch of 48 leaves 8 white columns.
  // Ten characters from x = 40 end at 40 + 9 x 48 + 39 = 511.
  for (int i = 0; i < count; ++i) out.push_back({x + 48 * i, y, x + 48 * i + 39, y + 39});
  return out;
}

// A fixed area with H = 40, S = 26, so that e = 39.
void setLineStatistics(RegionFixture& region) {
  region.chars(40, 40, 48, 64);
  region.state().lineHeight = 40;
  region.state().lineGap = 26;
}

TEST(Blocks, FixedBlocksJoinLinesWithinReach) {
  // e = 26 x 150 / 100 = 39: a gap of 36 (1.4 S) joins, 42 (1.6 S) does not.
  for (const std::int32_t gap : {36, 42}) {
    RegionFixture region(800, 400);
    setLineStatistics(region);
    LayoutState& s = region.state();
    addLine(&s.outlines, charsAt(40, 40, 10));
    // The first line ends at y = 79, so starting at 80 + gap leaves exactly gap white rows.
    addLine(&s.outlines, charsAt(40, 80 + gap, 10));
    ASSERT_EQ(makeBlocksFixed(s), 1);
    // One entry per block: {2} is a single block with both lines, {1, 1} two blocks of one line.
    const std::vector<int> expected = gap == 36 ? std::vector<int>{2} : std::vector<int>{1, 1};
    EXPECT_EQ(segtest::childCounts(s.outlines), expected)
        << "gap " << gap;
  }
}

TEST(Blocks, FixedBlocksKeepTallLinesApartAndStopAtLongRuledLines) {
  struct Case {
    const char* name;
    std::int16_t secondClass;
    bool rule;
    std::int32_t ruleLength;
    int blocks;
  };
  const Case cases[] = {
      {"two normal lines", kLineClassNormal, false, 0, 1},
      {"normal above tall", kLineClassThick, false, 0, 2},
      {"normal above small", kLineClassThin, false, 0, 1},
      // Longer than half the union's width (240) and 2e (78).
      {"ruled line between", kLineClassNormal, true, 300, 2},
      {"short ruled line between", kLineClassNormal, true, 200, 1},
  };
  for (const Case& c : cases) {
    RegionFixture region(800, 400);
    setLineStatistics(region);
    LayoutState& s = region.state();
    addLine(&s.outlines, charsAt(40, 40, 10));
    // Only 20 white rows (80 to 99) part the lines, well within e = 39, so a split can come only
    // from the line class or the rule. The 200 pixel rule exceeds 2e = 78 and still does not
    // split: both limits must be passed.
    addLine(&s.outlines, charsAt(40, 100, 10), c.secondClass);
    if (c.rule) region.hRule(100, 100 + c.ruleLength - 1, 89, 2);
    ASSERT_EQ(makeBlocksFixed(s), 1) << c.name;
    EXPECT_EQ(numberOfOutline(s.outlines), c.blocks) << c.name;
  }
}

TEST(Blocks, AutomaticBlocksKeepSideBySideLinesApart) {
  RegionFixture region(800, 400);
  region.automatic();
  setLineStatistics(region);
  LayoutState& s = region.state();
  addLine(&s.outlines, charsAt(40, 40, 4));
  // The first line ends at x = 223, which leaves 76 white columns between two lines of the same
  // height.
  addLine(&s.outlines, charsAt(300, 40, 4));
  ASSERT_EQ(makeBlocksAuto(s), 1);
  EXPECT_EQ(segtest::childCounts(s.outlines), (std::vector<int>{1, 1}));
  EXPECT_EQ(numberOfOutline(s.outlines->next->children->next->children), 4);
}

TEST(Blocks, BlockBuildingRemovesCharactersInsideCharacters) {
  RegionFixture region(800, 400);
  setLineStatistics(region);
  LayoutState& s = region.state();
  // The second box lies wholly inside the first and must go; the third stands clear of it by 8
  // columns.
  addLine(&s.outlines, {{40, 40, 79, 79}, {50, 50, 60, 60}, {88, 40, 127, 79}});
  ASSERT_EQ(makeBlocksFixed(s), 1);
  const Outline* line = s.outlines->next->children->next;
  EXPECT_EQ(segtest::boxes(line->children), (std::vector<Box>{{40, 40, 79, 79}, {88, 40, 127, 79}}));
}

TEST(LineJoins, SideBySideLinesJoinUnlessBothAreSingleCharacters) {
  // Two lines on one height, 20 pixels apart, in one block.
  for (const int count : {1, 2}) {
    RegionFixture region(800, 400);
    setLineStatistics(region);
    LayoutState& s = region.state();
    Outline* block = addNode(&s.outlines, {40, 40, 400, 79});
    addLine(&block->children, charsAt(40, 40, count));
    // The pitch already contains 8 white columns after the last character, so adding 12 gives the
    // gap of 20.
    addLine(&block->children, charsAt(40 + 48 * count + 12, 40, count));
    ASSERT_EQ(joinLinesInBlocks(s, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(numberOfOutline(block->children), count == 1 ? 2 : 1) << count << " characters";
  }
}

TEST(LineJoins, VerticalBarrierInTheGapKeepsLinesApart) {
  RegionFixture region(800, 400);
  setLineStatistics(region);
  LayoutState& s = region.state();
  Outline* block = addNode(&s.outlines, {40, 40, 400, 79});
  addLine(&block->children, charsAt(40, 40, 2));
  addLine(&block->children, charsAt(160, 40, 2));
  // The gap runs from x = 128 to 159. The rule stands inside it and reaches above and below the
  // lines, which occupy y = 40 to 79.
  region.vRule(145, 20, 100, 2);
  ASSERT_EQ(joinLinesInBlocks(s, s.vLines, nullptr, nullptr), 1);
  EXPECT_EQ(numberOfOutline(block->children), 2);
  // The same block again without the vertical rules: now the lines join, which shows that the
  // barrier and not the distance kept them apart.
  ASSERT_EQ(joinLinesInBlocks(s, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(numberOfOutline(block->children), 1);
  EXPECT_EQ(numberOfOutline(block->children->next->children), 4);
}

TEST(LineJoins, PictureInsideABlockJoinsTheLineBesideIt) {
  // A picture component of line height right of the middle line, inside
  // the block, within 1.5 times its height of the line.
  RegionFixture region(800, 400);
  setLineStatistics(region);
  LayoutState& s = region.state();
  Outline* block = addNode(&s.outlines, {40, 40, 700, 207});
  addLine(&block->children, charsAt(40, 40, 10));
  addLine(&block->children, charsAt(40, 104, 4));
  addLine(&block->children, charsAt(40, 168, 10));
  // The middle line ends at x = 223, so 36 white columns lie before the picture, under the limit
  // of 1.5 x 40 = 60.
  region.picture(260, 104, 299, 143, 100);
  ASSERT_EQ(joinLinesInBlocks(s, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(numberOfOutline(s.pictures), 0);
  // The picture has left the picture list and become the fifth character, and the line's box has
  // grown to the picture's right edge.
  const Outline* second = block->children->next->next;
  EXPECT_EQ(numberOfOutline(second->children), 5);
  EXPECT_EQ(second->x2, 299);
}

}  // namespace
