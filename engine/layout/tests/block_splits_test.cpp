// Block splits by columns, rows and the European row cut at 400 dpi
// (u = 16 pixels per millimetre): w = h = H = 40, pitch 48, line spacing 24.
#include <gtest/gtest.h>

#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/tests/block_tree.h"
#include "engine/layout/tests/region_fixture.h"

namespace {

using segtest::BlockRegion;
using segtest::BlockTree;
using segtest::Box;

TEST(BlockSplits, AHeadingOverTwoColumnsStaysWholeBesideTheColumnBlocks) {
  BlockRegion region(1400, 900);
  BlockTree tree(region.state());
  Outline* b = tree.block();
  tree.row(b, 100, 100, 18);  // the heading, 100 .. 955
  for (int i = 1; i < 6; ++i) {
    tree.row(b, 100, 100 + 64 * i, 8);  // left column, to 475
    tree.row(b, 580, 100 + 64 * i, 8);  // right column after a gutter of 104
  }
  tree.fit();
  // The line level holds one line per row: the two halves of a row are one line.
  for (Outline* line = b->children->next->next; line != b->children; line = line->next) {
    Outline* right = line->next;
    ASSERT_EQ(joinOutlineInto(*line, right), 1);
  }
  ASSERT_EQ(numberOfOutline(b->children), 6);

  ASSERT_EQ(splitBlocksAcrossLines(region.state(), kHorizontalLine), 1);
  ASSERT_EQ(numberOfOutline(region.state().outlines), 3);
  std::vector<std::vector<int>> shape;
  for (const Outline* blk : dorvane::listNodes(region.state().outlines)) {
    EXPECT_EQ(blk->kind, 0);
    shape.push_back(segtest::childCounts(blk->children));
  }
  EXPECT_EQ(shape[0], (std::vector<int>{18}));
  EXPECT_EQ(shape[1], (std::vector<int>(5, 8)));
  EXPECT_EQ(shape[2], (std::vector<int>(5, 8)));

  // Three text fields, the heading's first, lines by top and boxes by left.
  Fld* fields = nullptr;
  ASSERT_EQ(makeFldsFromBlocks(region.state(), &fields), 1);
  std::vector<std::vector<std::int32_t>> rects;
  for (const Fld* f : dorvane::listNodes(fields)) {
    EXPECT_EQ(f->attr.kind, kFldKindText);
    EXPECT_EQ(f->charHeight, 40);
    rects.push_back({f->x1, f->y1, f->x2, numberOfTextLines(f->lines)});
    std::int32_t top = -1;
    for (const TextLine* t : dorvane::listNodes(f->lines)) {
      EXPECT_GT(t->y1, top);
      top = t->y1;
      std::int32_t left = -1;
      for (const Recg* r : dorvane::listNodes(t->recg)) {
        EXPECT_GT(r->x1, left);
        left = r->x1;
      }
    }
  }
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (std::vector<std::int32_t>{100, 100, 955, 1}));
  EXPECT_EQ((std::vector<std::int32_t>{rects[1][0], rects[2][0]}), (std::vector<std::int32_t>{580, 100}));
  freeFldList(&fields);
}

TEST(BlockSplits, AColumnGapNearASideIsNeverUsed) {
  // Four lines: k characters, a white gap of 112, then characters to about
  // x = 1060; an x-separator at the gap keeps the distance rule out.
  for (const auto& [k, used] : {std::pair{2, false}, std::pair{4, true}}) {
    BlockRegion region(1400, 900);
    BlockTree tree(region.state());
    Outline* b = tree.block();
    const std::int32_t gapStart = 100 + k * 48 - 8;
    for (int i = 0; i < 4; ++i) {
      Outline* line = tree.row(b, 100, 100 + 64 * i, k);
      const std::int32_t x = gapStart + 112;
      for (std::int32_t c = x; c + 39 <= 1060; c += 48) {
        segtest::addNode(&line->children, {c, 100 + 64 * i, c + 39, 139 + 64 * i});
      }
    }
    tree.fit();
    region.state().xSeps[0] = {gapStart + 56, 0, gapStart + 56, 899, kSeparatorCandidate, 2};
    region.state().xSepCount = 1;
    Outline* gaps = nullptr;
    ASSERT_EQ(findColumnGapsInBlock(&gaps, *b, region.state(), 0), 1);
    EXPECT_EQ(numberOfOutline(gaps), used ? 1 : 0) << k;
    if (used) {
      EXPECT_EQ(gaps->next->x1, gapStart + 112 * 30 / 100);
    }
    freeOutlineList(&gaps);
  }
}

TEST(BlockSplits, RowsFarApartSplitAWideBlockOnly) {
  // Four lines, two and two, 500 rows of white between them; 10 characters
  // make 29.5 mm, 14 make 41.5 mm.
  for (const auto& [count, split] : {std::pair{10, false}, std::pair{14, true}}) {
    BlockRegion region(1400, 1000);
    BlockTree tree(region.state());
    Outline* b = tree.block();
    for (const std::int32_t y : {100, 164, 704, 768}) tree.row(b, 100, y, count);
    tree.fit();
    ASSERT_EQ(splitBlocksBetweenLines(region.state(), kHorizontalLine), 1);
    std::vector<std::vector<int>> shape;
    for (const Outline* blk : dorvane::listNodes(region.state().outlines)) {
      shape.push_back(segtest::childCounts(blk->children));
    }
    if (split) {
      EXPECT_EQ(shape, (std::vector<std::vector<int>>{{count, count}, {count, count}}));
    } else {
      EXPECT_EQ(shape.size(), 1u);
    }
  }
}

TEST(BlockSplits, RowCutsOfATallLine) {
  BlockRegion region(1000, 600);
  BlockTree tree(region.state());
  Outline* b = tree.block();
  // A line of two stacked rows and a tall character standing over both.
  Outline* line = tree.row(b, 100, 100, 4);
  for (int i = 0; i < 4; ++i) segtest::addNode(&line->children, {100 + i * 48, 164, 139 + i * 48, 203});
  segtest::addNode(&line->children, {400, 100, 439, 203});
  tree.fit();
  quvel::alloc::AllocArray<std::int32_t> profile, cuts;
  ASSERT_EQ(rowProfileOfLine(profile, *line), 1);
  ASSERT_EQ(profile.size(), 104u);
  EXPECT_EQ(profile[0], 200);
  EXPECT_EQ(profile[50], 40);
  ASSERT_EQ(findRowCuts(cuts, profile, *line, region.state()), 1);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0], 140);
  ASSERT_EQ(cutTallChars(region.state(), cuts, line->children), 1);
  EXPECT_EQ(numberOfOutline(line->children), 10);
  EXPECT_EQ(segtest::boxOf(line->children->prev->prev), (Box{400, 100, 439, 140}));
  EXPECT_EQ(segtest::boxOf(line->children->prev), (Box{400, 141, 439, 203}));

  // Solid characters over the whole height: no row under 35 % of the mean.
  BlockRegion solid(1000, 600);
  BlockTree t2(solid.state());
  Outline* tall = t2.row(t2.block(), 100, 100, 4, 40, 120, 48);
  t2.fit();
  ASSERT_EQ(rowProfileOfLine(profile, *tall), 1);
  EXPECT_EQ(findRowCuts(cuts, profile, *tall, solid.state()), 0);
  EXPECT_EQ(cuts.size(), 0u);
  ASSERT_EQ(cutTallChars(solid.state(), cuts, tall->children), 1);
  EXPECT_EQ(numberOfOutline(tall->children), 4);
}

}  // namespace

namespace {

TEST(BlockSplits, ABraceBeforeTwoRowsBecomesALineOfItsOwn) {
  BlockRegion region(1000, 600);
  BlockTree tree(region.state());
  Outline* b = tree.block();
  // A brace 90 high, then four characters over three 40 high.
  Outline* line = tree.row(b, 160, 100, 4);
  for (int i = 0; i < 3; ++i) segtest::addNode(&line->children, {160 + i * 48, 150, 199 + i * 48, 189});
  segtest::addNode(&line->children, {100, 100, 139, 189});
  Outline* plain = tree.oneLineBlock(100, 300, 8);  // one row: left alone
  tree.fit();
  ASSERT_EQ(splitBraceLines(region.state()), 1);
  EXPECT_EQ(segtest::childCounts(b->children), (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(segtest::boxOf(b->children->next), (Box{100, 100, 139, 189}));
  EXPECT_EQ(segtest::boxes(region.state().vVirtualSeps), (std::vector<Box>{{140, 100, 141, 189}}));
  EXPECT_EQ(region.state().vVirtualSeps->next->kind, 2);
  EXPECT_EQ(numberOfOutline(plain->children), 8);
}

}  // namespace
