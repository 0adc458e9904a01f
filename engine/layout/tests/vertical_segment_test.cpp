// Vertical line building, statistics, white bands and blocks on regions of
// vertical writing drawn by the region fixture.

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "records/fld_list.h"
#include "records/keisen.h"
#include "records/outline_lists.h"
#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/tests/out_of_memory.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "engine/layout/segmentation/vertical_blocks.h"
#include "engine/layout/segmentation/vertical_gaps.h"
#include "engine/layout/segmentation/vertical_lines.h"
#include "engine/layout/segmentation/column_gaps.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/measures/vertical_tree.h"

using segtest::Box;
using segtest::RegionFixture;
using segtest::addNode;
using segtest::boxes;
using segtest::childCounts;
using segtest::expectOutOfMemoryEverywhere;

namespace {

// A vertical region at 400 dpi (see VerticalRegion): hGap 24, vGap 8.
struct VRegion : segtest::VerticalRegion {
  using VerticalRegion::VerticalRegion;
  // The driver's reach: pitch Y x vPitchPercent / 100.
  std::int32_t reach() const { return 48 * activeVLayoutThresholds.vPitchPercent / 100; }
};

// The driver's steps up to the first blocks of a fixed area.
void linesAndBlocks(LayoutState& s, std::int32_t reach) {
  // A failed ASSERT_EQ here returns from this helper only. The calling test carries on and checks
  // whatever state was reached.
  ASSERT_EQ(buildVerticalLines(s, reach), 1);
  // A result of 0 means there was nothing to measure, so the region's character width stands in.
  // The spacing below falls back on hGap in the same way, for example when there is a single line.
  if (measureLineThickness(s, kVerticalLine) == 0) s.columnWidth = s.charWidth;
  if (measureLineSpacing(s, kVerticalLine) == 0) s.columnGap = s.hGap;
  // The order matters from here on: the gap rectangles are merged into bands, the bands yield the
  // virtual separators, and the block builder runs last, when the separators and line classes are
  // in place.
  ASSERT_EQ(findVGapRects(s), 1);
  ASSERT_EQ(buildVGapBands(s), 1);
  ASSERT_EQ(addVirtualSeparatorsInGaps(s, kVerticalLine), 1);
  deleteDotAreaLines(s, kVerticalLine);
  classifyLines(s, kVerticalLine);
  ASSERT_EQ(buildVBlocksFixed(s), 1);
}

// Follows one page from components to lines to blocks. The columns are 40 px wide at a pitch of
// 64, and the white between the two tiers must split them into separate blocks.
TEST(VerticalSegment, TwoTiersOfSixColumnsBecomeTwelveLinesAndTwoBlocks) {
  VRegion r(400, 940);
  // Characters are 40 px at a pitch of 48, so the upper tier ends at 20 + 48 x 7 + 39 = 395. The
  // lower one starts at 540, which leaves rows 396 to 539 white across the six columns.
  for (int i = 0; i < 6; ++i) r.verticalLine(20 + 64 * i, 20, 8).verticalLine(20 + 64 * i, 540, 8);
  LayoutState& s = r.state();
  ASSERT_EQ(buildVerticalLines(s, r.reach()), 1);
  ASSERT_EQ(numberOfOutline(s.outlines), 12);
  // Starts at the largest value so that the first line passes. Lines must come right to left, and
  // the comparison allows equality because the upper and lower line of a column share their right
  // edge.
  std::int32_t lastRight = INT32_MAX;
  for (const Outline* l : dorvane::listNodes(s.outlines)) {
    EXPECT_LE(l->x2, lastRight);
    lastRight = l->x2;
    EXPECT_EQ(numberOfOutline(l->children), 8);
    std::int32_t lastTop = -1;
    for (const Outline* c : dorvane::listNodes(l->children)) {
      EXPECT_GT(c->y1, lastTop);
      lastTop = c->y1;
    }
  }
  // The list head carries no box, so `next` is the first real line: the rightmost column, ending
  // at 379.
  EXPECT_EQ(s.outlines->next->x2, 20 + 64 * 5 + 39);

  // Builds the lines again on the same state before going on to the blocks, so `s.outlines` holds
  // blocks from here on, with the lines one level below.
  linesAndBlocks(s, r.reach());
  EXPECT_EQ(s.columnWidth, 40);
  // The single band between the tiers gives two horizontal separators. Both must lie strictly
  // inside the white rows and span the text from the first column's left edge to the last one's
  // right edge.
  ASSERT_EQ(numberOfOutline(s.hVirtualSeps), 2);
  for (const Outline* v : dorvane::listNodes(s.hVirtualSeps)) {
    EXPECT_GT(v->y1, 395);
    EXPECT_LT(v->y2, 540);
    EXPECT_EQ(v->x1, 20);
    EXPECT_EQ(v->x2, 379);
  }
  // The top level now counts lines per block: six columns above the band and six below it.
  EXPECT_EQ(childCounts(s.outlines), (std::vector<int>{6, 6}));
}

// The driver's steps of a fixed area through the line joins and the small
// components; the first result other than 1 (a measurement's 0 takes the
// driver's fallback).
int verticalSteps(LayoutState& s, std::int32_t reach) {
  // Results are returned rather than asserted, so that a failed allocation in a step reaches the
  // caller as that step's own code.
  int r = buildVerticalLines(s, reach);
  if (r != 1) return r;
  r = measureLineThickness(s, kVerticalLine);
  if (r == 0) s.columnWidth = s.charWidth;
  // Only negative results end the run here. The 0 handled above is a valid answer, unlike in the
  // steps further down, where anything but 1 stops.
  if (r < 0) return r;
  r = measureLineSpacing(s, kVerticalLine);
  if (r == 0) s.columnGap = s.hGap;
  if (r < 0) return r;
  // These wrappers fix the line direction, which gives the two-argument steps the same
  // one-argument signature as the others so that one loop can run them.
  const auto frameEdges = [](LayoutState& t) { return addPictureFrameEdges(t, kVerticalLine); };
  const auto nearPictures = [](LayoutState& t) { return deleteLinesNearPictures(t, kVerticalLine); };
  const auto bandSeparators = [](LayoutState& t) { return addVirtualSeparatorsInGaps(t, kVerticalLine); };
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the
  // list would mix closure types with pointers, and its element type could not be deduced.
  for (int (*step)(LayoutState&) : {+frameEdges, findVGapRects, buildVGapBands, +bandSeparators, +nearPictures,
                                    buildVBlocksFixed}) {
    r = step(s);
    if (r != 1) return r;
  }
  // Needs the blocks from the loop above, since lines are joined only within their block. The
  // three lists are the horizontal separators that can keep pieces apart: ruled lines, frame edges
  // and virtual separators.
  r = joinVLinesInBlocks(s, s.hLines, s.hFrameLines, s.hVirtualSeps);
  if (r != 1) return r;
  return attachSmallComponentsToLines(s, activeVLayoutThresholds.vPieceMinOverlap, activeVLayoutThresholds.vPieceMaxSize);
}

// Runs the whole chain under failing allocations on a page that mixes text, pictures and a dot, so
// that the joining and attaching steps have work to do as well.
TEST(VerticalSegment, EveryFailedAllocationEndsTheStepsWithOutOfMemory) {
  const auto build = [](VRegion& r) {
    for (int i = 0; i < 6; ++i) r.verticalLine(20 + 64 * i, 20, 8).verticalLine(20 + 64 * i, 540, 8);
    // The marked picture lies below the lower tier, which ends at 915. The dot at x 62 sits just
    // right of the first column, whose edge is 59. The last picture has the fourth column's exact
    // width, 212 to 251, and starts at 412, under that column's end at 395.
    r.picture(20, 920, 300, 1000, 60, 552).dot(62, 100, 5).picture(212, 412, 251, 440, 100);
  };
  expectOutOfMemoryEverywhere<VRegion>(
      400, 1040, build, [](VRegion& r) { return verticalSteps(r.state(), r.reach()); }, 10,
      [](VRegion& r) { EXPECT_EQ(numberOfOutline(r.state().outlines), 2); });
}

TEST(VerticalSegment, PictureCandidatesOfALinesWidthJoinItInFixedAreas) {
  VRegion r(300, 700);
  r.verticalLine(100, 20, 4).picture(101, 212, 138, 260, 100);  // 20 px below the last character
  LayoutState& s = r.state();
  ASSERT_EQ(buildVerticalLines(s, r.reach()), 1);
  // The picture, 101 to 138, fits within the column's 100 to 139, so it moves out of the picture
  // list and becomes the fifth child. The line's bottom then grows from 203 to the picture's 260.
  EXPECT_EQ(numberOfOutline(s.pictures), 0);
  EXPECT_EQ(childCounts(s.outlines), std::vector<int>{5});
  EXPECT_EQ(s.outlines->next->y2, 260);
}

TEST(VerticalSegment, OneComponentIsAOneCharacterLine) {
  VRegion r(300, 300);
  r.character(100, 100);
  ASSERT_EQ(buildVerticalLines(r.state(), r.reach()), 1);
  EXPECT_EQ(childCounts(r.state().outlines), std::vector<int>{1});
  // Box edges are inclusive: a 40 px character at 100 ends at 139.
  EXPECT_EQ(boxes(r.state().outlines), (std::vector<Box>{{100, 100, 139, 139}}));
}

TEST(VerticalSegment, HorizontalRuledLinesBetweenStackedCharacters) {
  struct Case {
    std::int32_t x1, x2;
    std::int16_t mark;
    int lines;
  };
  // Long line: two lines. Shorter than three union widths: one line,
  // unless its mark is 1.
  for (const Case& c : {Case{0, 299, 0, 2}, Case{105, 145, 0, 1}, Case{105, 145, 1, 2}}) {
    VRegion r(300, 300);
    // The characters end at 139 and resume at 148, and the rule lies between them at 143. Their
    // union is 40 px wide, so the limit is 120: a rule from 0 to 299 splits them, while one from
    // 105 to 145 is 41 long and splits them only with mark 1.
    r.character(100, 100).character(100, 148).hRule(c.x1, c.x2, 143, 2, c.mark);
    ASSERT_EQ(buildVerticalLines(r.state(), r.reach()), 1);
    EXPECT_EQ(numberOfOutline(r.state().outlines), c.lines) << c.x1 << " " << c.mark;
  }
}

TEST(VerticalSegment, WidthAndSpacingOfOneLine) {
  VRegion r(300, 600);
  r.verticalLine(100, 20, 5);
  LayoutState& s = r.state();
  ASSERT_EQ(buildVerticalLines(s, r.reach()), 1);
  ASSERT_EQ(measureLineThickness(s, kVerticalLine), 1);
  EXPECT_EQ(s.columnWidth, 40);
  // Spacing needs a neighbouring line. With one line the result is 0, the case in which the driver
  // steps above use hGap.
  EXPECT_EQ(measureLineSpacing(s, kVerticalLine), 0);
}

TEST(VerticalSegment, SpacingOfTallColumns) {
  VRegion r(400, 1000);
  for (int i = 0; i < 3; ++i) r.verticalLine(20 + 64 * i, 20, 12);
  LayoutState& s = r.state();
  ASSERT_EQ(buildVerticalLines(s, r.reach()), 1);
  ASSERT_EQ(measureLineThickness(s, kVerticalLine), 1);
  ASSERT_EQ(measureLineSpacing(s, kVerticalLine), 1);
  EXPECT_EQ(s.columnWidth, 40);
  // The measure includes both edge pixels: the white run from 60 to 83 is 24 px, but the result is
  // 26.
  EXPECT_EQ(s.columnGap, 84 - 59 + 1);  // left edge minus right edge plus one
}

TEST(VerticalSegment, FramesTouchedByTextGiveNoLinesUnlessMarked) {
  for (std::int16_t mark : {std::int16_t{0}, std::int16_t{552}}) {
    // A fresh region for each mark, because the frame lines counted below would otherwise add up.
    VRegion r(600, 600);
    r.picture(100, 100, 400, 400, 30, mark);
    // The line spans x 380 to 420 and so crosses the frame's right side at 400. That suppresses
    // the four edges of an unmarked frame, while mark 552 keeps them.
    addNode(&r.state().outlines, {380, 200, 420, 300});  // a line sticking out of the right side
    ASSERT_EQ(addPictureFrameEdges(r.state(), kVerticalLine), 1);
    const int expected = mark == 552 ? 2 : 0;
    EXPECT_EQ(numberOfOutline(r.state().hFrameLines), expected);
    EXPECT_EQ(numberOfOutline(r.state().vFrameLines), expected);
  }
  VRegion r(600, 600);
  r.picture(100, 100, 400, 400, 30);
  // This line starts 50 px right of the frame and touches nothing, so even an unmarked frame gives
  // its four edges. Each is a box without thickness, such as y 100 to 100 for the top.
  addNode(&r.state().outlines, {450, 200, 490, 300});
  ASSERT_EQ(addPictureFrameEdges(r.state(), kVerticalLine), 1);
  EXPECT_EQ(boxes(r.state().hFrameLines), (std::vector<Box>{{100, 100, 400, 100}, {100, 400, 400, 400}}));
  EXPECT_EQ(boxes(r.state().vFrameLines), (std::vector<Box>{{100, 100, 100, 400}, {400, 100, 400, 400}}));
}

// Six short columns over six more, with a white band between; `extra`
// adds to the band before the bands are built.
template <class Extra>
int bandsOf(Extra extra) {
  VRegion r(400, 940);
  for (int i = 0; i < 6; ++i) r.verticalLine(20 + 64 * i, 20, 8).verticalLine(20 + 64 * i, 540, 8);
  LayoutState& s = r.state();
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used in
  // a function that returns int.
  EXPECT_EQ(buildVerticalLines(s, r.reach()), 1);
  // Set by hand so that the pitch is exactly 64, the number the dot limit in the test below is
  // worked out from.
  s.columnWidth = 40, s.columnGap = 24;
  EXPECT_EQ(findVGapRects(s), 1);
  // Runs after the gap rectangles are found, so the additions cannot change them. They are seen
  // only when the rectangles are merged into bands.
  extra(r);
  EXPECT_EQ(buildVGapBands(s), 1);
  return numberOfOutline(s.gapRecords);
}

TEST(VerticalSegment, BandsCrossedByALargeCharacterOrManyDotsAreDeleted) {
  EXPECT_EQ(bandsOf([](VRegion&) {}), 1);
  // The component lies wholly within the white rows 396 to 539 and, at 41 px, is as large as a
  // character, so one is enough to delete the band.
  EXPECT_EQ(bandsOf([](VRegion& r) { addNode(&r.state().outlines, {150, 440, 190, 480}); }), 0);
  // Band 360 wide at pitch 64: more than 360 x 250 / 64 / 100 + 1 = 15.06 dots delete it.
  const auto dots = [](int n) {
    // `n` is captured by copy because the returned lambda outlives this call. Sixteen dots reach x
    // 322, still inside the band's 20 to 379.
    return [n](VRegion& r) {
      for (int i = 0; i < n; ++i) r.dot(22 + 20 * i, 460, 4);
    };
  };
  EXPECT_EQ(bandsOf(dots(15)), 1);
  EXPECT_EQ(bandsOf(dots(16)), 0);
}

TEST(VerticalSegment, GapToThePageEdgeCountsLikeAGapBetweenLines) {
  VRegion r(300, 700);
  r.verticalLine(100, 20, 5);  // bottom at 251, page bottom 699
  LayoutState& s = r.state();
  ASSERT_EQ(buildVerticalLines(s, r.reach()), 1);
  ASSERT_EQ(findVGapRects(s), 1);
  // The rectangle keeps the line's width, starts one row under it and stops two rows short of the
  // page bottom. The 20 rows above the line give no rectangle.
  EXPECT_EQ(boxes(s.gapRecords), (std::vector<Box>{{100, 252, 139, 697}}));
}

// A block tree of lines given by their boxes (one character each, the
// line's own box) for the block steps.
void addLine(LayoutState& s, const Box& b, std::int16_t kind = -1) {
  Outline* l = addNode(&s.outlines, b, kind);
  addNode(&l->children, b);
}

TEST(VerticalSegment, LineClasses) {
  for (bool automatic : {false, true}) {
    VRegion r(600, 900);
    if (automatic) r.automatic();
    LayoutState& s = r.state();
    s.columnWidth = 40, s.columnGap = 24;
    addLine(s, {400, 20, 479, 150});  // wider than 155 % of the width
    addLine(s, {300, 100, 314, 200});  // narrow, nothing longer beside it
    addLine(s, {80, 20, 119, 400});    // normal
    addLine(s, {60, 100, 74, 200});    // narrow beside the normal line
    classifyLines(s, kVerticalLine);
    std::vector<int> kinds;
    for (const Outline* l : dorvane::listNodes(s.outlines)) kinds.push_back(l->kind);
    // At a width of 40 the wide limit is 62, so the 80 px line gets class 0. Both 15 px lines are
    // narrow, but only the one beside the longer normal line gets 2. In automatic mode each line
    // gets 1.
    EXPECT_EQ(kinds, automatic ? (std::vector<int>{1, 1, 1, 1}) : (std::vector<int>{0, 1, 1, 2}));
  }
}

TEST(VerticalSegment, FixedBlocksNeverJoinAWideLineToNormalLines) {
  VRegion r(600, 900);
  LayoutState& s = r.state();
  s.columnWidth = 40, s.columnGap = 24;
  addLine(s, {300, 20, 339, 800}, kLineClassNormal);
  addLine(s, {236, 20, 275, 800}, kLineClassNormal);
  // This line is 82 px wide, yet its gap to the next one, 212 to 235, is the same 24 px as between
  // the two normal lines, and the heights are equal. Only the class can therefore keep it out of
  // their block.
  addLine(s, {130, 20, 211, 800}, kLineClassThick);
  ASSERT_EQ(buildVBlocksFixed(s), 1);
  EXPECT_EQ(childCounts(s.outlines), (std::vector<int>{2, 1}));
}

TEST(VerticalSegment, LongHorizontalRuledLineKeepsStackedLinesApart) {
  for (bool automatic : {true, false}) {
    for (bool ruled : {false, true}) {
      VRegion r(600, 900);
      if (automatic) r.automatic();
      if (ruled) r.hRule(0, 599, 399, 2);
      LayoutState& s = r.state();
      s.columnWidth = 40, s.columnGap = 24;
      addLine(s, {100, 20, 139, 402}, 1);
      // The two lines share their x range and overlap in rows 396 to 402, so they form one block
      // when no rule is drawn. The rule at 399 runs through that overlap and must separate them in
      // both modes.
      addLine(s, {100, 396, 139, 800}, 1);
      ASSERT_EQ(automatic ? buildVBlocksAuto(s) : buildVBlocksFixed(s), 1);
      EXPECT_EQ(numberOfOutline(s.outlines), ruled ? 2 : 1) << automatic;
    }
  }
}

TEST(VerticalSegment, OneCharacterLinesOverlappingSidewaysAreNotJoined) {
  VRegion r(600, 900);
  LayoutState& s = r.state();
  Outline* block = addNode(&s.outlines, {100, 100, 139, 339});
  Outline* a = addNode(&block->children, {100, 100, 139, 139});
  addNode(&a->children, {100, 100, 139, 139});
  Outline* b = addNode(&block->children, {100, 300, 139, 339});
  addNode(&b->children, {100, 300, 139, 339});
  // The null lists mean no separators, so the result depends on the lines alone. Both have the
  // same x range, but with one character each they stay apart.
  ASSERT_EQ(joinVLinesOfBlock(s, *block, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(numberOfOutline(block->children), 2);
  // With a second character the upper line takes the lower one.
  addNode(&a->children, {100, 148, 139, 187});
  // Set by hand because the line's box has to cover the character just added below the first.
  a->y2 = 187;
  ASSERT_EQ(joinVLinesOfBlock(s, *block, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(numberOfOutline(block->children), 1);
}

TEST(VerticalSegment, PictureCandidatesWiderThan15mmAreNeverTaken) {
  for (std::int32_t width : {40, 250}) {
    VRegion r(900, 900);
    LayoutState& s = r.state();
    Outline* block = addNode(&s.outlines, {100, 100, 100 + width - 1, 339});
    Outline* line = addNode(&block->children, {100, 100, 100 + width - 1, 339});
    addNode(&line->children, {100, 100, 100 + width - 1, 339});
    addNode(&s.pictures, {100, 342, 100 + width - 1, 356}, 101);
    ASSERT_EQ(takePicturesIntoVLines(s, *block, s.pictures, nullptr, nullptr, nullptr), 1);
    // The limit is 15 mm at 16 px per mm, 240 px. The picture lies two white rows under the line
    // and has its width, so only the size decides: 40 is taken, 250 stays in the list.
    EXPECT_EQ(numberOfOutline(s.pictures), width > 15 * 16 ? 1 : 0) << width;
  }
}

TEST(VerticalSegment, SmallComponentsFarFromBlocksAreFreedAndTinyOnesNeverAttached) {
  VRegion r(600, 900);
  LayoutState& s = r.state();
  s.columnWidth = 40, s.columnGap = 24;
  Outline* block = addNode(&s.outlines, {100, 100, 139, 339});
  Outline* line = addNode(&block->children, {100, 100, 139, 339});
  addNode(&line->children, {100, 100, 139, 139});
  addNode(&line->children, {100, 300, 139, 339});
  addNode(&s.tinyOutlines, {141, 200, 146, 205});  // a dot beside the line: attached
  addNode(&s.tinyOutlines, {141, 250, 143, 252});  // 3 + 3 below vAttachMinSize (8): kept aside
  addNode(&s.tinyOutlines, {300, 200, 305, 205});  // far from every block: freed
  // The first dot measures 6 + 6 = 12, above the minimum of 8, and is one white pixel from the
  // line, so it joins and moves the line's right edge from 139 to 146. The far one is 160 px away
  // and leaves the list without joining.
  ASSERT_EQ(attachSmallComponentsToLines(s, 4, 112), 1);
  EXPECT_EQ(boxes(s.tinyOutlines), (std::vector<Box>{{141, 250, 143, 252}}));
  EXPECT_EQ(line->x2, 146);
  // The characters stay in reading order, top to bottom.
  std::vector<std::int32_t> tops;
  for (const Outline* c : dorvane::listNodes(line->children)) tops.push_back(c->y1);
  EXPECT_EQ(tops, (std::vector<std::int32_t>{100, 200, 300}));
}

// One block holding lines given by their boxes (one character each).
Outline* blockOfLines(LayoutState& s, const std::vector<Box>& lines) {
  Outline* block = addNode(&s.outlines, lines.front());
  for (const Box& b : lines) {
    Outline* l = addNode(&block->children, b);
    addNode(&l->children, b);
  }
  // The block was created with the first line's box only, so it has to be widened to cover the
  // rest before a step uses it.
  fitBlockToLines(*block);
  return block;
}

TEST(VerticalSegment, LinePiecesJoinInsideBlocks) {
  struct Case {
    const char* what;
    std::vector<Box> lines;
    // A plain function pointer, so steps that need no rule list are named directly and the others
    // are wrapped in captureless lambdas.
    int (*step)(LayoutState&);
    int left;
  };
  // Static so that the lambdas can use it without a capture. With a capture they would no longer
  // convert to the function pointer in Case.
  static const Outline* rules = nullptr;
  // With a width of 40, pieces side by side may span 50 px together: 100 to 139 is 40 and joins,
  // 100 to 169 is 70 and does not. Stacked lines join over 19 white rows but not over 59. The
  // narrow pieces span 36 px in both cases, but are 51 rows tall in one and 151 in the other.
  const std::vector<Case> cases = {
      {"side by side within 125 % of the width", {{120, 100, 139, 300}, {100, 100, 117, 300}},
       [](LayoutState& s) { return joinAdjacentVLinesAuto(s, rules); }, 1},
      {"side by side too far apart", {{130, 100, 169, 300}, {100, 100, 117, 300}},
       [](LayoutState& s) { return joinAdjacentVLinesAuto(s, rules); }, 2},
      {"stacked, gap under a character", {{100, 100, 139, 300}, {100, 320, 139, 500}},
       [](LayoutState& s) { return joinStackedVLines(s, rules); }, 1},
      {"stacked, gap over a character", {{100, 100, 139, 300}, {100, 360, 139, 500}},
       [](LayoutState& s) { return joinStackedVLines(s, rules); }, 2},
      {"narrow pieces", {{120, 100, 135, 150}, {100, 100, 115, 150}}, joinNarrowVLinePieces, 1},
      {"pieces too tall together", {{120, 100, 135, 250}, {100, 100, 115, 250}}, joinNarrowVLinePieces, 2},
      {"sliver on a column's edge", {{134, 300, 137, 350}, {100, 100, 135, 600}}, joinSliversIntoVLines, 1},
      {"speck on a column's edge", {{100, 100, 135, 600}, {135, 400, 138, 405}}, joinSliversIntoVLines, 1},
      {"speck a pixel off the column", {{100, 100, 135, 600}, {137, 400, 140, 405}}, joinSliversIntoVLines, 1},
      {"speck two pixels off the column", {{100, 100, 135, 600}, {138, 400, 141, 405}}, joinSliversIntoVLines, 2},
      {"sliver past the column's foot", {{134, 550, 137, 650}, {100, 100, 135, 600}}, joinSliversIntoVLines, 2},
      {"line over a third of the column's width", {{124, 200, 136, 400}, {100, 100, 135, 600}},
       joinSliversIntoVLines, 2},
  };
  for (const Case& c : cases) {
    VRegion r(600, 900);
    LayoutState& s = r.state();
    s.columnWidth = 40, s.columnGap = 24;
    Outline* block = blockOfLines(s, c.lines);
    // The step returns 1 whether or not it joined anything, so the remaining line count is what
    // tells the cases apart. For slivers the column is 36 px wide: a 13 px line exceeds its third,
    // 12, and stays, as does a speck with two white columns, 136 and 137, before it.
    ASSERT_EQ(c.step(s), 1);
    EXPECT_EQ(numberOfOutline(block->children), c.left) << c.what;
  }
}

TEST(VerticalSegment, HorizontalRuleKeepsSideBySidePiecesApart) {
  VRegion r(600, 900);
  r.hRule(0, 599, 200, 2);
  LayoutState& s = r.state();
  s.columnWidth = 40;
  // The same boxes that join in the first case of the test above. The rule at y 200 crosses both,
  // so it alone accounts for the different result.
  Outline* block = blockOfLines(s, {{120, 100, 139, 300}, {100, 100, 117, 300}});
  ASSERT_EQ(joinAdjacentVLinesAuto(s, s.hLines), 1);
  EXPECT_EQ(numberOfOutline(block->children), 2);
}

int testPixel(const CPICT_INFO& image, std::int32_t x, std::int32_t y) {
  // One bit per pixel, leftmost pixel in the highest bit: x 97 is in byte 12, shifted down by 6.
  return (image.pixels[y * image.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

// A column of eight characters whose lower three touch a vertical ruled
// line at their left: the three and the line are one picture component.
TEST(VerticalSegment, CharactersTouchingAVerticalRuleAreRestored) {
  VRegion r(300, 500);
  // The rule covers columns 96 to 98 and the characters start at 99, so they touch without a white
  // column between.
  r.verticalLine(99, 20, 8).vRule(96, 20, 420, 3);
  LayoutState& s = r.state();
  CPICT_INFO rcg{};
  InitCPictInfo(&rcg);
  rcg.width = r.image().width, rcg.height = r.image().height, rcg.bitsPerPixel = 1;
  rcg.xResolution = rcg.yResolution = rcg.workResolution = 400;
  ASSERT_EQ(CreateNewImageToCPictInfo(&rcg), kImgOk);
  s.rcgImage = &rcg;
  KeisenLists keisen{};
  Keisen* rule = createKeisen(&keisen.vertical);
  // The rule record runs along the middle column of the drawn rule, 97, over the same rows.
  rule->x1 = rule->x2 = 97, rule->y1 = 20, rule->y2 = 420, rule->flag = 1;
  s.keisen = &keisen;
  // The line from the five free characters, the picture from the rest.
  freeOutlineList(&s.outlines);
  Outline* line = addNode(&s.outlines, {99, 20, 138, 251});
  for (int i = 0; i < 5; ++i) addNode(&line->children, {99, 20 + 48 * i, 138, 59 + 48 * i});
  freeOutlineList(&s.vLines);
  addNode(&s.pictures, {96, 20, 138, 420}, 101);
  LayoutFlds flds{};
  ASSERT_EQ(restoreCharsTouchingVRules(s, flds), 1);
  EXPECT_EQ(numberOfOutline(s.pictures), 0);
  // The picture is not lost: it leaves the candidates and reappears as one record in the extra
  // layout list, with its left edge at 96.
  ASSERT_EQ(numberOfFlds(flds.list[kLayoutExtra]), 1);
  EXPECT_EQ(flds.list[kLayoutExtra]->next->x1, 96);
  // Five free characters plus the three recovered from the picture, which extends the line to the
  // eighth character's bottom, 395.
  EXPECT_EQ(numberOfOutline(line->children), 8);
  EXPECT_EQ(line->y2, 20 + 48 * 7 + 39);
  std::int32_t black = 0;
  for (std::int32_t y = 20; y <= 420; ++y) black += testPixel(rcg, 97, y);
  EXPECT_EQ(black, 0);
  // The records, the rule list and the image were created by this test and not by the fixture, so
  // they are released here.
  freeLayoutFlds(&flds);
  freeKeisenList(&keisen.vertical);
  ClearCPictInfo(&rcg);
}

TEST(VerticalSegment, SortVTreeOrdersEveryLevel) {
  VRegion r(600, 900);
  LayoutState& s = r.state();
  Outline* left = addNode(&s.outlines, {10, 10, 50, 300});
  Outline* right = addNode(&s.outlines, {100, 10, 200, 300});
  addNode(&right->children, {100, 10, 140, 300});
  Outline* line = addNode(&right->children, {160, 10, 200, 300});
  addNode(&line->children, {160, 200, 200, 240});
  addNode(&line->children, {160, 10, 200, 50});
  // Each level was filled in the wrong order: the left block before the right, the left line
  // before the right, the lower character before the upper. Depth 2 must reach the characters,
  // which sort top to bottom while blocks and lines sort right to left.
  sortVTree(s.outlines, 2);
  EXPECT_EQ(s.outlines->next, right);
  // The list is circular, so `prev` of the head is the last block.
  EXPECT_EQ(s.outlines->prev, left);
  EXPECT_EQ(right->children->next, line);
  EXPECT_EQ(line->children->next->y1, 10);
}

}  // namespace
