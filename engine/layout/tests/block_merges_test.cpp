// The block and line merge passes on hand-built blocks at 400 dpi
// (u = 16 pixels per millimetre): w = h = H = 40, pitch p = 48, line
// spacing 24.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "records/circular_list.h"
#include "engine/layout/segmentation/area_merges.h"
#include "engine/layout/segmentation/block_merges.h"
#include "engine/layout/segmentation/line_merges.h"
#include "engine/layout/tests/block_tree.h"
#include "engine/layout/tests/region_fixture.h"

namespace {

using segtest::BlockRegion;
using segtest::BlockTree;
using segtest::Box;

TEST(BlockMerges, ShortBlocksJoinAcrossTwoPitchesNotAcrossTwoPointFour) {
  // Two one-line blocks of three characters, of equal height, with a white
  // gap of 2 p (96) or 2.4 p (115) between them.
  for (const auto& [gap, joined] : {std::pair{96, true}, std::pair{115, false}}) {
    BlockRegion region(1000, 400);
    BlockTree tree(region.state());
    tree.oneLineBlock(100, 100, 3);  // ends at 235
    tree.oneLineBlock(236 + gap, 100, 3);
    tree.fit();
    ASSERT_EQ(joinShortBlocks(region.state()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), joined ? 1 : 2) << gap;
    if (joined) {
      // The joined block's two lines side by side become one by the next line join.
      EXPECT_EQ(segtest::childCounts(region.state().outlines), (std::vector<int>{2}));
    }
  }
}

TEST(BlockMerges, ShortBlocksStayApartAcrossARuleOrWithUnlikeText) {
  BlockRegion region(1000, 400);
  region.vRule(290, 60, 200);
  BlockTree tree(region.state());
  tree.oneLineBlock(100, 100, 3);
  tree.oneLineBlock(340, 100, 3);
  tree.fit();
  ASSERT_EQ(joinShortBlocks(region.state()), 1);
  EXPECT_EQ(numberOfOutline(region.state().outlines), 2);

  // Text twice as tall in the second block (the block heights still match).
  BlockRegion unlike(1000, 400);
  BlockTree t2(unlike.state());
  Outline* a = t2.block();
  t2.row(a, 100, 100, 3, 20, 20, 24);
  t2.row(a, 100, 140, 3, 20, 20, 24);
  t2.row(t2.block(), 200, 100, 3, 40, 60, 48);
  t2.fit();
  ASSERT_EQ(joinShortBlocks(unlike.state()), 1);
  EXPECT_EQ(numberOfOutline(unlike.state().outlines), 2);
}

TEST(BlockMerges, BlocksInColumnsNeverJoinAcrossAnXSeparator) {
  BlockRegion region(1400, 400);
  LayoutState& s = region.state();
  BlockTree tree(s);
  tree.oneLineBlock(100, 100, 3);  // 100..235
  tree.oneLineBlock(300, 100, 3);  // 300..435, same column
  tree.oneLineBlock(520, 100, 3);  // 520..655, next column
  tree.fit();
  for (const std::int32_t x : {99, 480, 700}) s.xSeps[s.xSepCount++] = {x, 50, x, 300, kSeparatorCandidate, 2};
  ASSERT_EQ(joinBlocksInColumns(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{{100, 100, 435, 139}, {520, 100, 655, 139}}));
}

TEST(BlockMerges, SidewaysJoinNeedsAGapBelowTheBandReach) {
  // Reach r = 48 x 80 / 100 = 38 pixels.
  for (const auto& [gap, joined] : {std::pair{37, true}, std::pair{38, false}}) {
    BlockRegion region(1000, 400);
    BlockTree tree(region.state());
    tree.oneLineBlock(100, 100, 3);
    tree.oneLineBlock(236 + gap, 100, 3);
    tree.fit();
    ASSERT_EQ(joinBlocksSideways(region.state()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), joined ? 1 : 2) << gap;
  }
}

TEST(BlockMerges, SmallBlockJoinsItsNeighbourUnlessAPictureIsBetween) {
  for (const bool picture : {false, true}) {
    BlockRegion region(1000, 400);
    if (picture) region.picture(260, 90, 280, 150, 50);
    BlockTree tree(region.state());
    tree.oneLineBlock(100, 100, 3);  // ends at 235
    tree.row(tree.block(), 300, 110, 1, 20, 20, 48);  // a small block 64 pixels right
    tree.fit();
    ASSERT_EQ(joinSmallBlocks(region.state()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), picture ? 2 : 1) << picture;
  }
}

TEST(BlockMerges, SidePieceJoinsTheBlockItStandsBeside) {
  BlockRegion region(1400, 600);
  LayoutState& s = region.state();
  s.textRect = {100, 100, 1300, 500};
  BlockTree tree(s);
  Outline* para = tree.block();
  for (int i = 0; i < 3; ++i) tree.row(para, 100, 100 + 64 * i, 10);  // ends at 571
  tree.oneLineBlock(600, 100, 1);  // a side piece 28 pixels right of the first line
  tree.fit();
  ASSERT_EQ(joinSideBlocks(s), 1);
  ASSERT_EQ(numberOfOutline(s.outlines), 1);
  // The piece joined the paragraph's first line.
  EXPECT_EQ(segtest::childCounts(s.outlines->next->children), (std::vector<int>{11, 10, 10}));
}

TEST(BlockMerges, SideBlocksStayApartAcrossAVirtualSeparator) {
  // Two blocks of one line, 64 pixels apart; the virtual separators are in
  // left-to-right order: one far left that starts below the blocks, one in
  // the gap. A walk that stopped at the first separator lying below the
  // blocks would miss the second.
  for (const bool separator : {false, true}) {
    BlockRegion region(1400, 600);
    LayoutState& s = region.state();
    s.textRect = {40, 100, 1300, 500};
    BlockTree tree(s);
    tree.oneLineBlock(100, 100, 3);  // ends at 235
    tree.oneLineBlock(300, 100, 3);
    tree.fit();
    segtest::addNode(&s.vVirtualSeps, {50, 300, 51, 500}, 2);
    if (separator) segtest::addNode(&s.vVirtualSeps, {266, 60, 267, 200}, 2);
    ASSERT_EQ(joinSideBlocks(s), 1);
    EXPECT_EQ(numberOfOutline(s.outlines), separator ? 2 : 1) << separator;
  }
}

TEST(BlockMerges, VerticalNeighboursJoinUnlessARuleRunsBetween) {
  for (const bool rule : {false, true}) {
    BlockRegion region(1000, 400);
    if (rule) region.hRule(80, 400, 160);
    BlockTree tree(region.state());
    tree.oneLineBlock(100, 100, 5);
    tree.oneLineBlock(100, 175, 5);  // 35 pixels below: within h
    tree.fit();
    ASSERT_EQ(joinVerticalNeighbourBlocks(region.state()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), rule ? 2 : 1) << rule;
  }
}

TEST(BlockMerges, OverlappedBlocksJoinWhenTheUnionAddsLittle) {
  // Block a is 100 x 100; block b of the same size overlaps it shifted
  // right: a union 1.05 or 1.2 times as large.
  for (const auto& [shift, joined] : {std::pair{5, true}, std::pair{20, false}}) {
    BlockRegion region(1000, 400);
    BlockTree tree(region.state());
    tree.single({100, 100, 199, 199});
    tree.single({100 + shift, 100, 199 + shift, 199});
    ASSERT_EQ(mergeOverlappedBlocks(region.state()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), joined ? 1 : 2) << shift;
  }
}

TEST(AreaMerges, AllNearBlocksJoinWithinAThousandPixels) {
  for (const auto& [gap, joined] : {std::pair{1000, true}, std::pair{1001, false}}) {
    BlockRegion region(2400, 400);
    region.automatic();
    BlockTree tree(region.state());
    tree.single({100, 100, 139, 139});
    tree.single({140 + gap, 100, 179 + gap, 139});
    ASSERT_EQ(joinAllNearBlocks(region.state()), 1);
    EXPECT_EQ(numberOfOutline(region.state().outlines), joined ? 1 : 2) << gap;
  }
}

TEST(AreaMerges, BlocksOfOneCellBecomeOne) {
  BlockRegion region(1000, 400);
  region.automatic();
  LayoutState& s = region.state();
  ASSERT_EQ(allocCellGrid(s, 1, 2), 1);
  s.cellGrid[0] = {0, 0, 499, 399, 0};
  s.cellGrid[1] = {500, 0, 999, 399, 0};
  BlockTree tree(s);
  tree.single({100, 100, 139, 139});
  tree.single({300, 250, 339, 289});
  tree.single({600, 100, 639, 139});
  ASSERT_EQ(joinBlocksInCells(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{{100, 100, 339, 289}, {600, 100, 639, 139}}));
}

TEST(AreaMerges, KeptBlocksJoinAndSwallowSmallBlocksInside) {
  BlockRegion region(2000, 1000);
  LayoutState& s = region.state();
  s.charWidth = s.charHeight = 100;
  BlockTree tree(s);
  // Two kept blocks 50 pixels apart (within 1.4w = 140) join; a third one
  // 150 pixels away stays.
  tree.single({100, 100, 499, 499})->aux = kKeptBlock;
  tree.single({550, 100, 949, 499})->aux = kKeptBlock;
  tree.single({1100, 100, 1499, 499})->aux = kKeptBlock;
  ASSERT_EQ(joinKeptBlocks(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{{100, 100, 949, 499}, {1100, 100, 1499, 499}}));

  // Blocks narrower than 2.3w inside the second kept block (400 x 400):
  // one covering 10 % of it goes with its lines, one covering 30 % stays.
  tree.single({1150, 150, 1309, 249});  // 160 x 100
  tree.single({1150, 300, 1349, 539});  // 200 x 240
  ASSERT_EQ(deleteBlocksInKeptBlock(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines),
            (std::vector<Box>{{100, 100, 949, 499}, {1100, 100, 1499, 499}, {1150, 300, 1349, 539}}));

  // Without barriers every near block joins.
  ASSERT_EQ(joinNearBlocks(s), 1);
  EXPECT_EQ(numberOfOutline(s.outlines), 2);
}

TEST(AreaMerges, NearBlocksJoinButColumnsSideBySideStayApart) {
  // Two blocks of `lines` lines (characters 40 x 40 at pitch 48, lines 60
  // apart) side by side `gap` pixels apart; character size 30, so that
  // 1.4w = 42 reaches every gap of the table.
  struct Case {
    int lines;
    std::int32_t gap;
    std::uint8_t aux;
    int blocks;
  };
  for (const Case c : {Case{4, 35, 0, 2},     // columns a character width or more apart
                       Case{4, 25, 0, 1},     // closer: pieces of the same lines
                       Case{2, 35, 0, 1},     // too few lines for columns
                       Case{4, 35, 1, 1}}) {  // vertical blocks
    BlockRegion region(2000, 1000);
    LayoutState& s = region.state();
    s.charWidth = s.charHeight = 30;
    BlockTree tree(s);
    Outline* left = tree.block();
    Outline* right = tree.block();
    for (int i = 0; i < c.lines; ++i) {
      tree.row(left, 100, 100 + 60 * i, 5);  // ends at 331
      tree.row(right, 332 + c.gap, 100 + 60 * i, 5);
    }
    tree.fit();
    left->aux = right->aux = c.aux;
    ASSERT_EQ(joinNearBlocksBesideColumns(s), 1);
    EXPECT_EQ(numberOfOutline(s.outlines), c.blocks) << c.lines << " " << c.gap << " " << int(c.aux);
  }
}

TEST(LineMerges, SideLinesAtSlightlyDifferentHeightsJoin) {
  // The ruled lines are in top-to-bottom order: one higher up and far to
  // the right, then (with `rule`) a short one through the gap. A walk that
  // stopped at the first line lying right of the gap would miss the second.
  for (const bool rule : {false, true}) {
    BlockRegion region(1000, 400);
    region.hRule(600, 800, 50, 2);
    if (rule) region.hRule(230, 270, 125, 2);
    BlockTree tree(region.state());
    Outline* blk = tree.block();
    tree.row(blk, 100, 100, 3);  // ends at 235
    tree.row(blk, 260, 112, 3);  // 24 pixels right, 12 lower
    tree.fit();
    ASSERT_EQ(joinSideLinesInBlocks(region.state(), region.state().hLines), 1);
    EXPECT_EQ(numberOfOutline(blk->children), rule ? 2 : 1) << rule;
  }
}

TEST(LineMerges, ThinPiecesOfALineJoin) {
  // A line broken into an upper and a lower piece (e.g. a cut through a
  // row of characters): their union is below 1.3 H.
  BlockRegion region(1000, 400);
  BlockTree tree(region.state());
  Outline* blk = tree.block();
  tree.row(blk, 100, 100, 2, 40, 20, 48);
  tree.row(blk, 100, 125, 2, 40, 20, 48);
  tree.row(blk, 100, 250, 5);
  tree.fit();
  ASSERT_EQ(joinThinLines(region.state()), 1);
  EXPECT_EQ(segtest::childCounts(blk->children), (std::vector<int>{4, 5}));
}

TEST(LineMerges, StackedPiecesJoinInAutomaticAreas) {
  BlockRegion region(1000, 400);
  region.automatic();
  BlockTree tree(region.state());
  Outline* blk = tree.block();
  tree.row(blk, 100, 100, 2, 40, 20, 48);
  tree.row(blk, 120, 125, 2, 40, 20, 48);
  tree.row(blk, 100, 250, 5);
  tree.fit();
  ASSERT_EQ(joinStackedLinesInBlocks(region.state(), nullptr), 1);
  EXPECT_EQ(segtest::childCounts(blk->children), (std::vector<int>{4, 5}));
}

TEST(LineMerges, PieceInsideAColumnJoinsItInOrderDownTheColumn) {
  // A column of four 40 x 40 characters at pitch 48 from the top, a stroke
  // piece 6 x 12 standing alone between its second and third character,
  // and the next column to the left.
  BlockRegion region(1000, 600);
  BlockTree tree(region.state());
  Outline* blk = tree.block();
  Outline* column = segtest::addNode(&blk->children, {400, 100, 400, 100});
  for (int i = 0; i < 4; ++i) segtest::addNode(&column->children, {400, 100 + i * 48, 439, 139 + i * 48});
  Outline* piece = segtest::addNode(&blk->children, {417, 142, 422, 153});
  segtest::addNode(&piece->children, {417, 142, 422, 153});
  Outline* next = segtest::addNode(&blk->children, {336, 100, 336, 100});
  for (int i = 0; i < 3; ++i) segtest::addNode(&next->children, {336, 100 + i * 48, 375, 139 + i * 48});
  tree.fit();
  ASSERT_EQ(absorbLinesInsideLines(region.state(), kVerticalLine), 1);
  ASSERT_EQ(segtest::childCounts(blk->children), (std::vector<int>{5, 3}));
  std::vector<std::int32_t> tops;
  for (const Outline* c : dorvane::listNodes(blk->children->next->children)) tops.push_back(c->y1);
  EXPECT_EQ(tops, (std::vector<std::int32_t>{100, 142, 148, 196, 244}));
}

TEST(LineMerges, PieceStickingOutPastAColumnsEndJoinsIt) {
  // A column of four 40 x 40 characters (400..439 x 100..283), a stroke
  // piece standing alone at its foot or head, and the next column to the
  // left. A piece sharing a stretch of the column and within it across is
  // part of its first or last character; one apart from it along, longer
  // than a character, or reaching past it across is left to the other steps.
  struct Case {
    const char* what;
    Box piece;
    std::vector<int> lines;
  };
  for (const Case& c : {Case{"foot, sticking out below", {417, 278, 422, 290}, {5, 3}},
                        Case{"head, sticking out above", {405, 92, 411, 104}, {5, 3}},
                        Case{"below the foot, apart", {417, 290, 422, 300}, {4, 1, 3}},
                        Case{"longer than a character", {405, 270, 434, 330}, {4, 1, 3}},
                        Case{"reaching past the column across", {436, 278, 444, 290}, {1, 4, 3}}}) {
    BlockRegion region(1000, 600);
    BlockTree tree(region.state());
    Outline* blk = tree.block();
    Outline* column = segtest::addNode(&blk->children, {400, 100, 400, 100});
    for (int i = 0; i < 4; ++i) segtest::addNode(&column->children, {400, 100 + i * 48, 439, 139 + i * 48});
    Outline* piece = segtest::addNode(&blk->children, c.piece);
    segtest::addNode(&piece->children, c.piece);
    Outline* next = segtest::addNode(&blk->children, {336, 100, 336, 100});
    for (int i = 0; i < 3; ++i) segtest::addNode(&next->children, {336, 100 + i * 48, 375, 139 + i * 48});
    tree.fit();
    ASSERT_EQ(absorbLinesInsideLines(region.state(), kVerticalLine), 1);
    ASSERT_EQ(segtest::childCounts(blk->children), c.lines) << c.what;
    if (c.lines.size() != 2) continue;
    // The piece takes its place in the column's reading order.
    std::vector<std::int32_t> tops;
    for (const Outline* ch : dorvane::listNodes(blk->children->next->children)) tops.push_back(ch->y1);
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << c.what;
    EXPECT_EQ(blk->children->next->y2, std::max(283, c.piece[3])) << c.what;
  }
}

TEST(LineMerges, OnlyALineWhollyInsideAnotherJoinsIt) {
  // A row of five characters and a speck inside it, beside it, or reaching
  // one pixel below it; a second row under them stays apart.
  struct Case {
    Box speck;
    std::vector<int> lines;
  };
  for (const Case& c : {Case{{150, 110, 155, 114}, {6, 5}}, Case{{340, 110, 345, 114}, {5, 1, 5}},
                        Case{{150, 136, 155, 140}, {5, 1, 5}}}) {
    BlockRegion region(1000, 400);
    BlockTree tree(region.state());
    Outline* blk = tree.block();
    tree.row(blk, 100, 100, 5);  // 100..331 x 100..139
    Outline* speck = segtest::addNode(&blk->children, c.speck);
    segtest::addNode(&speck->children, c.speck);
    tree.row(blk, 100, 164, 5);
    tree.fit();
    ASSERT_EQ(absorbLinesInsideLines(region.state(), kHorizontalLine), 1);
    EXPECT_EQ(segtest::childCounts(blk->children), c.lines) << c.speck[0] << "," << c.speck[1];
  }
}

}  // namespace
