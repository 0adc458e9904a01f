#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/segmentation/line_preparation.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::addNode;
using segtest::Box;
using segtest::RegionFixture;

TEST(LineStatistics, OneLineGivesItsHeightAndNoSpacing) {
  RegionFixture region(800, 200);
  region.chars(40, 40, 48, 64);
  LayoutState& s = region.state();
  addNode(&s.outlines, {40, 40, 600, 91});
  s.lineGap = 7;
  EXPECT_EQ(measureLineThickness(s, kHorizontalLine), 1);
  EXPECT_EQ(s.lineHeight, 52);
  EXPECT_EQ(measureLineSpacing(s, kHorizontalLine), 0);
  EXPECT_EQ(s.lineGap, 7);
  freeOutlineList(&s.outlines);  // no lines at all: nothing set
  EXPECT_EQ(measureLineThickness(s, kHorizontalLine), 0);
}

TEST(LineStatistics, LineSpacingIsAtLeastTwoThirdsOfTheLineHeight) {
  // Two lines 40 high; the gap is the lower top - the upper bottom + 1.
  struct Case {
    std::int32_t secondTop;
    std::int32_t spacing;
  };
  for (const Case c : {Case{108, 30}, Case{98, 26}}) {
    RegionFixture region(800, 300);
    region.chars(40, 40, 48, 64);
    LayoutState& s = region.state();
    addNode(&s.outlines, {40, 40, 600, 79});
    addNode(&s.outlines, {40, c.secondTop, 600, c.secondTop + 39});
    ASSERT_EQ(measureLineThickness(s, kHorizontalLine), 1);
    EXPECT_EQ(s.lineHeight, 40);
    ASSERT_EQ(measureLineSpacing(s, kHorizontalLine), 1);
    EXPECT_EQ(s.lineGap, c.spacing) << "second top " << c.secondTop;
  }
}

// Both directions measure across their lines: the same two lines, laid
// across the page for horizontal text and down it for vertical text, give
// the same thickness and spacing in the direction's own fields.
TEST(LineStatistics, BothDirectionsMeasureThicknessAndSpacingAcrossTheirLines) {
  for (const LineAxis& axis : {kHorizontalLine, kVerticalLine}) {
    RegionFixture region(800, 800);
    region.chars(40, 40, 48, 64);
    LayoutState& s = region.state();
    for (const Box& b : {Box{40, 40, 600, 79}, Box{40, 108, 600, 147}}) {
      addNode(&s.outlines, axis.vertical ? Box{b[1], b[0], b[3], b[2]} : b);
    }
    ASSERT_EQ(measureLineThickness(s, axis), 1) << axis.vertical;
    ASSERT_EQ(measureLineSpacing(s, axis), 1) << axis.vertical;
    EXPECT_EQ(axis.vertical ? s.columnWidth : s.lineHeight, 40) << axis.vertical;
    EXPECT_EQ(axis.vertical ? s.columnGap : s.lineGap, 30) << axis.vertical;
    EXPECT_EQ(s.lineHeight + s.columnWidth, 40) << "the other direction's fields stay unset";
  }
}

// The line preparation keeps a measured line gap unless it is below half
// the gap between characters of a column; then it takes 80 % of that gap.
TEST(LineStatistics, ALineGapBelowHalfTheCharacterGapBecomesEightyPercentOfIt) {
  struct Case {
    std::int32_t vGap;
    std::int32_t lineGap;
  };
  for (const Case c : {Case{40, 26}, Case{60, 48}}) {
    RegionFixture region(800, 300);
    region.chars(40, 40, 48, 64);
    LayoutState& s = region.state();
    s.vGap = c.vGap;
    addNode(&s.outlines, {40, 40, 600, 79});
    addNode(&s.outlines, {40, 98, 600, 137});  // a measured spacing of 26
    ASSERT_EQ(prepareLinesH(s), 1);
    EXPECT_EQ(s.lineGap, c.lineGap) << "vGap " << c.vGap;
  }
}

TEST(LineStatistics, LineHeightLeavesOutLinesFarFromTheMean) {
  // Heights 40, 40, 40, 44 and 80: the 80 is not selected (2h), the mean of
  // the rest is 41 with a deviation of 2, and 44 lies outside 41 +- 2.
  RegionFixture region(800, 800);
  region.chars(40, 40, 48, 64);
  LayoutState& s = region.state();
  std::int32_t y = 10;
  for (const std::int32_t h : {40, 40, 40, 44, 80}) {
    addNode(&s.outlines, {10, y, 700, y + h - 1});
    y += h + 30;
  }
  ASSERT_EQ(measureLineThickness(s, kHorizontalLine), 1);
  EXPECT_EQ(s.lineHeight, 40);
  EXPECT_EQ(segtest::boxes(s.outlines).size(), 5u);
  EXPECT_EQ(s.outlines->prev->kind, -1);  // the 80 was not selected
}

TEST(LineStatistics, LineClasses) {
  // H = 40, S = 26: a small line lies under 24, a normal one up to 62
  // (European text up to 93).
  struct Case {
    const char* name;
    std::int32_t height;
    int widerLine;  // 1 below the line, -1 above it (earlier in top-edge order), 0 none
    bool european;
    std::int16_t expected;
  };
  const Case cases[] = {
      {"small above a wider line", 16, 1, false, kLineClassThin},
      {"small, nothing below", 16, 0, false, kLineClassNormal},
      {"small below a wider line", 16, -1, false, kLineClassNormal},
      {"small above a wider line, European", 16, 1, true, kLineClassNormal},
      {"tall", 70, 0, false, kLineClassThick},
      {"tall in European text", 70, 0, true, kLineClassNormal},
      {"very tall in European text", 100, 0, true, kLineClassThick},
  };
  for (const Case& c : cases) {
    RegionFixture region(800, 400);
    if (c.european) region.european();
    LayoutState& s = region.state();
    s.lineHeight = 40;
    s.lineGap = 26;
    if (c.widerLine < 0) addNode(&s.outlines, {40, 55, 600, 94});
    Outline* line = addNode(&s.outlines, {200, 100, 400, 100 + c.height - 1});
    if (c.widerLine > 0) addNode(&s.outlines, {40, 100 + c.height + 5, 600, 100 + c.height + 44});
    EXPECT_EQ(classifyLines(s, kHorizontalLine), 1);
    EXPECT_EQ(line->kind, c.expected) << c.name;
  }
}

TEST(LineStatistics, AutomaticAreasHaveOnlyNormalLines) {
  RegionFixture region(800, 400);
  region.automatic();
  LayoutState& s = region.state();
  s.lineHeight = 40;
  addNode(&s.outlines, {200, 100, 400, 110});
  addNode(&s.outlines, {200, 200, 400, 399});
  EXPECT_EQ(classifyLines(s, kHorizontalLine), 1);
  for (const Outline* l : dorvane::listNodes(s.outlines)) EXPECT_EQ(l->kind, kLineClassNormal);
}

TEST(LineStatistics, DotAreaLinesGoWithTheirDots) {
  // Lines 200 wide and 40 high at pitch 48 and line pitch 64: more than 26
  // dots on one make it a dot area.
  RegionFixture region(800, 400);
  region.chars(40, 40, 48, 64);
  LayoutState& s = region.state();
  addNode(&s.outlines, {40, 40, 239, 79});
  addNode(&s.outlines, {40, 140, 239, 179});
  for (int i = 0; i < 30; ++i) region.dot(42 + 6 * i, 60, 3);
  for (int i = 0; i < 10; ++i) region.dot(42 + 6 * i, 160, 3);
  region.dot(600, 300, 3);
  EXPECT_EQ(deleteDotAreaLines(s, kHorizontalLine), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{{40, 140, 239, 179}}));
  EXPECT_EQ(numberOfOutline(s.tinyOutlines), 11);
}

TEST(LineStatistics, LinesNearPictures) {
  // H = 40, S = 26: lines within a picture widened by 20; small ones go, a
  // larger one goes when the bands 20 above and below it are dark.
  struct Case {
    const char* name;
    Box line;
    int pictureBlack;
    bool kept;
  };
  const Case cases[] = {
      {"small line on a picture", {150, 200, 169, 214}, 0, false},
      {"line on a dark picture", {150, 200, 349, 239}, 100, false},
      {"line on a light picture", {150, 200, 349, 239}, 0, true},
      {"line away from the picture", {600, 200, 799, 239}, 100, true},
  };
  for (const Case& c : cases) {
    RegionFixture region(900, 600);
    region.picture(100, 100, 499, 499, c.pictureBlack).blob(c.line[0], c.line[1], c.line[2], c.line[3]);
    LayoutState& s = region.state();
    s.lineHeight = 40;
    s.lineGap = 26;
    EXPECT_EQ(deleteLinesNearPictures(s, kHorizontalLine), 1);
    EXPECT_EQ(numberOfOutline(s.outlines), c.kept ? 1 : 0) << c.name;
  }
}

TEST(PictureFrames, DenseTallPicturesGetFourEdgesUnlessALineSticksOut) {
  // 0.4 mm is 6 pixels at 400 dpi.
  struct Case {
    const char* name;
    bool line;
    Box lineBox;
    std::int16_t mark;
    int percent;
    int edges;
  };
  const Case cases[] = {
      {"no line", false, {}, 0, 50, 4},
      {"line inside", true, {150, 200, 300, 239}, 0, 50, 4},
      {"line sticking out", true, {50, 200, 150, 239}, 0, 50, 0},
      {"line sticking out, mark 552", true, {50, 200, 150, 239}, kPictureBySizeMark, 50, 4},
      {"line within the margin", true, {96, 200, 150, 239}, 0, 50, 4},
      {"sparse picture", false, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RegionFixture region(700, 700);
    region.chars(40, 40, 48, 64).picture(100, 100, 499, 499, c.percent, c.mark);
    LayoutState& s = region.state();
    if (c.line) addNode(&s.outlines, c.lineBox);
    ASSERT_EQ(addPictureFrameEdges(s, kHorizontalLine), 1) << c.name;
    EXPECT_EQ(numberOfOutline(s.hFrameLines) + numberOfOutline(s.vFrameLines), c.edges) << c.name;
    if (c.edges == 4) {
      EXPECT_EQ(segtest::boxes(s.hFrameLines), (std::vector<Box>{{100, 100, 499, 100}, {100, 499, 499, 499}}));
      EXPECT_EQ(segtest::boxes(s.vFrameLines), (std::vector<Box>{{100, 100, 100, 499}, {499, 100, 499, 499}}));
      EXPECT_EQ(s.vFrameLines->next->kind, kFrameEdgeVertical);
    }
  }
}

}  // namespace
