// Merges, splits, ruby marks and block directions of vertical writing, on
// blocks written straight into a region's state.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/trial_double.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "records/circular_list.h"
#include "records/keisen.h"
#include "records/outline_lists.h"
#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/tests/out_of_memory.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/segmentation/vertical_direction.h"
#include "engine/layout/segmentation/vertical_merges.h"
#include "engine/layout/segmentation/vertical_splits.h"

using segtest::Box;
using segtest::RegionFixture;
using segtest::addNode;

namespace {

// A fixed vertical region at 400 dpi (16 px / mm): characters 40 x 40,
// columns at a pitch of 64, characters at a pitch of 48 down a column.
struct VRegion : segtest::VerticalRegion {
  VRegion(std::int32_t w, std::int32_t h) : VerticalRegion(w, h) {
    state().columnWidth = 40;
    state().columnGap = 24;
  }
  LayoutState& s() { return state(); }
  // A new vertical block (direction byte 1) at the end of the list.
  Outline* block() {
    // The zero box is a placeholder. The block gets its real extent from fit(), so tests call that
    // after adding the lines and before the step under test.
    Outline* b = addNode(&s().outlines, {0, 0, 0, 0});
    b->aux = 1;
    return b;
  }
  // A line of `count` characters w x h down from (x, y) at `pitch`.
  Outline* vline(Outline* b, std::int32_t x, std::int32_t y, int count, std::int32_t w = 40, std::int32_t h = 40,
                 std::int32_t pitch = 48) {
    // The line starts as the single point (x, y) until fit() runs. Tests that add more characters
    // to it before then read l->x1, which already holds the column's left edge.
    Outline* l = addNode(&b->children, {x, y, x, y});
    // Boxes include both end pixels, hence the - 1. Five characters from y 100 start at 100, 148,
    // 196, 244 and 292, and the last one ends at 292 + 39 = 331.
    for (int i = 0; i < count; ++i) addNode(&l->children, {x, y + i * pitch, x + w - 1, y + i * pitch + h - 1});
    return l;
  }
  // Brings the boxes of blocks and lines into step with the characters below them. Adding
  // characters afterwards would leave those boxes stale until the next call.
  void fit() { fitBlocks(s().outlines); }
  int blocks() { return numberOfOutline(s().outlines); }
};

std::vector<int> lineCounts(const Outline* blocks) {
  std::vector<int> n;
  // The list is circular and its head carries no block, so the walk starts at head->next and ends
  // on returning to the head. An empty list gives an empty vector.
  for (const Outline* b = blocks->next; b != blocks; b = b->next) n.push_back(numberOfOutline(b->children));
  return n;
}

TEST(VerticalMerges, StackedBlocksJoinAcrossHalfAPitchUnlessARuledLineLiesBetween) {
  for (const bool rule : {false, true}) {
    VRegion r(3000, 2000);
    r.vline(r.block(), 1000, 100, 5);  // ends at y 331
    r.vline(r.block(), 1000, 356, 5);  // a gap of 24 px, half a pitch
    // The white rows run from 332 to 355, so a rule at y 343 lies in the middle of the gap, and
    // its span of 900 to 1200 covers the whole column at 1000 to 1039.
    if (rule) addNode(&r.s().hLines, {900, 343, 1200, 343}, 1);
    r.fit();
    ASSERT_EQ(joinStackedVBlocks(r.s()), 1);
    EXPECT_EQ(r.blocks(), rule ? 2 : 1) << "ruled line " << rule;
  }
}

TEST(VerticalMerges, NearBlocksOfAnAutomaticAreaJoinUnlessARuledLineLiesInTheUnion) {
  for (const bool rule : {false, true}) {
    VRegion r(3000, 2000);
    r.automatic();
    r.vline(r.block(), 2000, 100, 5);
    // This column ends at x 1099 and the other begins at 2000, which leaves 900 white columns. The
    // rule at x 1500 falls between them and reaches past both blocks above and below.
    r.vline(r.block(), 1060, 100, 5);  // 900 px apart
    if (rule) addNode(&r.s().vLines, {1500, 50, 1500, 600}, 2);
    r.fit();
    ASSERT_EQ(joinAllNearVBlocks(r.s()), 1);
    EXPECT_EQ(r.blocks(), rule ? 2 : 1) << "ruled line " << rule;
  }
}

TEST(VerticalMerges, LinesOfTallBlocksWithoutAWideCharacterAreDeleted) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  r.vline(b, 1100, 100, 5);
  // At 16 px per mm, 0.7 mm is 11.2 px, so a character 10 px wide falls just short of the limit.
  r.vline(b, 1000, 100, 5, 10, 40);  // 10 px: narrower than 0.7 mm
  Outline* low = r.block();
  // The same narrow character as above, but the block is 40 px high and 1.3 x 40 is 52. The height
  // of the block alone makes the difference, which is why both blocks end with one line.
  r.vline(low, 500, 100, 1, 10, 40);  // a block lower than 1.3 h keeps it
  r.fit();
  ASSERT_EQ(deleteNarrowVLines(r.s()), 1);
  EXPECT_EQ(lineCounts(r.s().outlines), (std::vector<int>{1, 1}));
  EXPECT_EQ(b->children->next->x1, 1100);
}

TEST(VerticalMerges, TheLoneLeftDotOfAColonOnItsSideJoinsItsTwinInsteadOfBeingDropped) {
  struct Case {
    const char* what;
    Box leftDot;   // a line of its own, narrower than 0.7 mm
    Box rightDot;  // the column's last character
    Box expected;  // the column's last character afterwards
  };
  const Box dot{1024, 292, 1033, 301};
  // The colon's dots are 10 px wide with 10 white columns between them. The second case widens
  // that to 34, more than two dot widths, the third lowers the left dot by 8 px, the fourth pairs
  // 8 x 8 with 14 x 16, and the last leaves no white column.
  const Case cases[] = {
      {"colon", {1004, 292, 1013, 301}, dot, {1004, 292, 1033, 301}},
      {"a dot two dots' widths and more away", {980, 292, 989, 301}, dot, dot},
      {"a dot below the level of the other", {1004, 300, 1013, 309}, dot, dot},
      {"a dot beside a larger mark", {1004, 292, 1011, 299}, {1024, 290, 1037, 305}, {1024, 290, 1037, 305}},
      {"two dots touching", {1014, 292, 1023, 301}, dot, dot},
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    Outline* b = r.block();
    Outline* column = r.vline(b, 1000, 100, 4);
    // The column's four full characters end at y 283, so the dot at y 292 becomes its fifth and
    // last one, the node that children->prev reaches.
    addNode(&column->children, c.rightDot);
    Outline* lone = addNode(&b->children, c.leftDot);
    addNode(&lone->children, c.leftDot);
    r.fit();
    ASSERT_EQ(deleteNarrowVLines(r.s()), 1) << c.what;
    // One line left means the lone dot's line is gone whether or not it was joined. The box
    // comparison further down tells the two outcomes apart.
    ASSERT_EQ(numberOfOutline(b->children), 1) << c.what;
    EXPECT_EQ(numberOfOutline(column->children), 5) << c.what;
    EXPECT_EQ(segtest::boxOf(column->children->prev), c.expected) << c.what;
  }
}

TEST(VerticalMerges, AShortBlockJoinsTheBlockAboveItUnlessAPictureLiesInTheUnion) {
  for (const bool picture : {false, true}) {
    VRegion r(3000, 2000);
    r.vline(r.block(), 1000, 100, 5);  // ends at y 331
    // White rows 332 to 359 make 28, and 70 % of the pitch of 48 is 33.6, so the distance allows
    // the join and the picture candidate alone can prevent it.
    r.vline(r.block(), 1000, 360, 1);  // 28 px below: within 70 % of the pitch
    if (picture) addNode(&r.s().pictures, {1020, 300, 1300, 400}, 101);
    r.fit();
    ASSERT_EQ(joinShortVBlocks(r.s()), 1);
    EXPECT_EQ(r.blocks(), picture ? 2 : 1) << "picture " << picture;
  }
}

TEST(VerticalMerges, AHeadingPieceOfTwoLinesJoinsTheBlockUnderItWhateverTheTier) {
  for (const int pieceLines : {2, 1}) {
    VRegion r(3000, 2000);
    Outline* p = r.block();
    for (const std::int32_t x : {1128, 1064, 1000}) r.vline(p, x, 300, 12);
    Outline* k = r.block();
    // The piece's two characters end at y 247 and the block below starts at 300, which gives the
    // 52 white rows. With two lines it covers x 1056 to 1159, within the lower block's 1000 to
    // 1167.
    for (int i = 0; i < pieceLines; ++i) r.vline(k, 1120 - 64 * i, 160, 2);  // 52 px above
    r.fit();
    // The rectangle is 60 rows high and a sixth of that is 10, so a gap of 52 can't pass as an
    // ordinary one. The join seen with two lines must therefore come from the heading rule, and
    // the one-line piece stays apart.
    r.s().textRect = {0, 0, 2999, 59};  // a sixth of it is far too low for an ordinary join
    ASSERT_EQ(joinVBlocksInTier(r.s()), 1);
    EXPECT_EQ(r.blocks(), pieceLines == 2 ? 1 : 2) << pieceLines << " lines";
  }
}

TEST(VerticalMerges, BlocksCentredInOneCellJoinHoweverFarApart) {
  VRegion r(3000, 3000);
  // The first two blocks have their centres at about y 167 and 2067, both in the cell that ends at
  // 2400, although 1764 white rows separate them. The third has its centre near 2667, in the cell
  // starting at 2401.
  r.vline(r.block(), 2000, 100, 3);
  r.vline(r.block(), 200, 2000, 3);
  r.vline(r.block(), 2600, 2600, 3);  // in the other cell
  r.fit();
  // The grid has to be allocated before its two cells can be filled in. Together they cover the
  // area from top to bottom without a shared row.
  ASSERT_EQ(allocCellGrid(r.s(), 2, 1), 1);
  r.s().cellGrid[0] = {0, 0, 2900, 2400, 0};
  r.s().cellGrid[1] = {0, 2401, 2900, 2999, 0};
  ASSERT_EQ(joinVBlocksInCells(r.s()), 1);
  EXPECT_EQ(lineCounts(r.s().outlines), (std::vector<int>{2, 1}));
}

TEST(VerticalMerges, ALineOfDotsOfATallBlockIsDeleted) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  r.vline(b, 1100, 100, 9);
  r.vline(b, 1000, 100, 60, 4, 4, 7);  // 60 dots down 417 px: more than 6 x 8
  r.fit();
  ASSERT_EQ(deleteDotVLines(r.s()), 1);
  ASSERT_EQ(numberOfOutline(b->children), 1);
  EXPECT_EQ(b->children->next->x1, 1100);
}

TEST(VerticalMerges, TheAreaRectangleSwitchGivesTheAreaRectangle) {
  VRegion r(3000, 2000);
  r.vline(r.block(), 1000, 100, 5);
  r.fit();
  r.s().areaRect = {10, 20, 2900, 1900};
  r.attrs().useAreaRect = 1;
  ASSERT_EQ(findVTextBox(r.s()), 1);
  EXPECT_EQ(r.s().textRect.x1, 10);
  EXPECT_EQ(r.s().textRect.y2, 1900);
  // With the switch off, the second call must replace the area rectangle left by the first one.
  // The left edge then moves from 10 to 1000, where the single column starts.
  r.attrs().useAreaRect = 0;
  ASSERT_EQ(findVTextBox(r.s()), 1);
  EXPECT_EQ(r.s().textRect.x1, 1000);
}

TEST(VerticalMerges, SmallStackedBlocksOfLikeWidthJoinWithinTwoPitchesAndAHalf) {
  struct Case {
    const char* what;
    std::int32_t gap;       // white rows between the blocks
    std::int32_t width;     // of the lower block's characters
    int lines;              // per block
    bool rule;              // a horizontal ruled line in the gap
    int expected;
  };
  // Pitch Y 48: the gap + 1 must stay below 110.
  const Case cases[] = {
      {"near", 60, 40, 1, false, 1},           {"too far", 110, 40, 1, false, 2},
      {"narrower", 60, 24, 1, false, 2},       {"ruled line between", 60, 40, 1, true, 2},
      {"two lines each", 60, 40, 2, false, 1}, {"three lines each", 60, 40, 3, false, 2},
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    Outline* upper = r.block();
    Outline* lower = r.block();
    for (int i = 0; i < c.lines; ++i) {
      r.vline(upper, 1000 - 64 * i, 100, 4);  // ends at y 283
      r.vline(lower, 1000 - 64 * i, 284 + c.gap, 4, c.width, 40);
    }
    // For a gap of 60 the white rows are 284 to 343 and the rule lies at 314. It runs from x 900
    // to 1200 and so crosses the whole width of the column.
    if (c.rule) addNode(&r.s().hLines, {900, 284 + c.gap / 2, 1200, 284 + c.gap / 2}, 1);
    r.fit();
    ASSERT_EQ(joinSmallVBlocks(r.s()), 1);
    EXPECT_EQ(r.blocks(), c.expected) << c.what;
  }
}

TEST(VerticalMerges, SideBySideBlocksJoinWithinReachOfOneTierWithNothingBetween) {
  struct Case {
    const char* what;
    std::int32_t gap;  // white columns between the blocks
    int k;
    std::int32_t sepY;  // a y-separator, 0 for none
    bool picture;       // a picture candidate in the union
    bool rule;          // a vertical ruled line between them
    int expected;
  };
  // The right block spans y 100 .. 571, the left one y 200 .. 487.
  const Case cases[] = {
      {"near", 24, 1, 0, false, false, 1},
      {"beyond one character", 60, 1, 0, false, false, 2},
      {"within three characters", 60, 3, 0, false, false, 1},
      {"separator through the right block", 24, 1, 150, false, false, 1},
      {"separator through the left block only", 24, 1, 400, false, false, 1},
      {"picture candidate", 24, 1, 0, true, false, 2},
      {"ruled line", 24, 1, 0, false, true, 2},
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    r.vline(r.block(), 1000, 100, 10);
    r.vline(r.block(), 1000 - 40 - c.gap, 200, 6);
    // The separator at y 150 passes above the left block, which starts at 200, and cuts the right
    // one; at y 400 it meets the left block as well. Neither position stops the join, unlike a
    // picture candidate or a vertical rule.
    if (c.sepY != 0) {
      r.s().ySeps[0] = {0, c.sepY, 2999, c.sepY, kSeparatorWhiteGap, 2};
      r.s().ySepCount = 1;
    }
    // The candidate overlaps the right block's edge at x 1000 and lies below the left block's last
    // character. It is inside the box around both blocks without touching the left one.
    if (c.picture) addNode(&r.s().pictures, {990, 500, 1010, 520}, 101);
    // With a gap of 24 the white columns are 976 to 999, and the rule stands at x 988 in their
    // middle.
    if (c.rule) addNode(&r.s().vLines, {1000 - c.gap / 2, 50, 1000 - c.gap / 2, 700}, 2);
    r.fit();
    ASSERT_EQ(joinVBlocksSideways(r.s(), c.k), 1);
    EXPECT_EQ(r.blocks(), c.expected) << c.what;
  }
}

TEST(VerticalMerges, NearBlocksSideBySideJoinUnlessALineLiesInTheUnion) {
  struct Case {
    const char* what;
    std::int32_t gap;
    int separator;  // 0 none, 1 virtual horizontal line, 2 horizontal frame line
    int expected;
  };
  const Case cases[] = {
      {"near", 24, 0, 1},
      {"wider than a character", 44, 0, 2},
      {"virtual horizontal line", 24, 1, 2},
      {"frame line", 24, 2, 2},
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    r.vline(r.block(), 1000, 100, 10);
    r.vline(r.block(), 1000 - 40 - c.gap, 200, 6);
    // The line crosses the white columns 976 to 999 at y 300, where both blocks have text, and
    // runs into each of them. Here a horizontal line inside the union is enough to keep the blocks
    // apart.
    if (c.separator == 1) addNode(&r.s().hVirtualSeps, {950, 300, 1040, 301}, 16);
    if (c.separator == 2) addNode(&r.s().hFrameLines, {950, 300, 1040, 302}, 1);
    r.fit();
    ASSERT_EQ(joinNearVBlocksSideways(r.s()), 1);
    EXPECT_EQ(r.blocks(), c.expected) << c.what;
  }
}

TEST(VerticalMerges, OverlappingBlocksJoinWhenTheUnionIsHardlyLarger) {
  struct Case {
    const char* what;
    Box second;  // one character making up the second block
    int expected;
  };
  // The first block is one column of ten characters: 1000 .. 1039 x 100 .. 571.
  const Case cases[] = {
      {"inside", {1005, 300, 1035, 339}, 1},
      {"sticking out below a little", {1000, 560, 1039, 599}, 1},
      {"overlapping a corner only", {1020, 550, 1219, 749}, 2},
      {"apart", {1100, 300, 1139, 339}, 2},
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    r.vline(r.block(), 1000, 100, 10);
    Outline* l = addNode(&r.block()->children, c.second);
    addNode(&l->children, c.second);
    r.fit();
    ASSERT_EQ(mergeOverlappedVBlocks(r.s()), 1);
    EXPECT_EQ(r.blocks(), c.expected) << c.what;
  }
}

TEST(VerticalMerges, AllBlocksJoinExceptAcrossARuledLine) {
  for (const bool rule : {false, true}) {
    VRegion r(3000, 2000);
    r.vline(r.block(), 2400, 100, 5);
    r.vline(r.block(), 2300, 1500, 5);
    r.vline(r.block(), 200, 900, 5);
    // The rule at x 1200 separates the block at 200 from the two at 2300 and 2400. Those two lie
    // on the same side of it and still join, hence the counts 2 and 1.
    if (rule) addNode(&r.s().vLines, {1200, 10, 1200, 1990}, 2);
    r.fit();
    ASSERT_EQ(joinAllVBlocks(r.s()), 1);
    EXPECT_EQ(lineCounts(r.s().outlines), rule ? (std::vector<int>{2, 1}) : (std::vector<int>{3})) << rule;
  }
}

// Draws a hollow character (a ring) at the box without listing it.
void drawChar(CPICT_INFO& image, const Box& b) {
  // The stroke is an eighth of the width and at least 1 px, so 40 px gives strokes of 5 and 24 px
  // gives strokes of 3. drawnLine repeats this formula to count pixels, so both must change
  // together.
  const std::int32_t s = std::max(1, (b[2] - b[0] + 1) / 8);
  const quvel::Rect sides[] = {{b[0], b[1], b[2], b[1] + s - 1},
                               {b[0], b[3] - s + 1, b[2], b[3]},
                               {b[0], b[1], b[0] + s - 1, b[3]},
                               {b[2] - s + 1, b[1], b[2], b[3]}};
  for (const quvel::Rect& r : sides) fillImageRect(&image, &r);
}

// A block of one column of drawn characters.
Outline* drawnVBlock(VRegion& r, std::int32_t x, std::int32_t y, int count) {
  Outline* b = r.block();
  Outline* l = r.vline(b, x, y, count);
  // vline only lists the characters and leaves the image white. Drawing from the listed nodes
  // keeps the image and the list at the same boxes, which matters to steps that look at pixels.
  for (const Outline* c : dorvane::listNodes(l->children)) drawChar(r.image(), segtest::boxOf(c));
  return b;
}

TEST(VerticalMerges, BlocksAtAPictureGoWhenSmallOrPictureLike) {
  VRegion r(3000, 2000);
  addNode(&r.s().pictures, {500, 500, 900, 900}, 101);
  // Two black rows alternate with two white ones, from y 500 to 701. The block at 520 to 680 laid
  // over them later has stripes for content instead of a character.
  for (std::int32_t y = 500; y <= 700; y += 4) {  // stripes over the candidate's upper left part
    const quvel::Rect row{500, y, 700, y + 1};
    fillImageRect(&r.image(), &row);
  }
  // columnWidth / 2 = 20: a 15 x 15 block two pixels right of the picture
  // lies within it grown by 20 and is no larger than 20.
  const auto single = [&](const Box& box) {
    // The block, its line and its character share one box. The returned pointer lets the test
    // check later which nodes survived.
    Outline* b = r.block();
    addNode(&addNode(&b->children, box)->children, box);
    return b;
  };
  single({903, 600, 917, 614});
  // The same 15 x 15 size as the speck before it, but it starts at x 960, while the candidate
  // grown by 20 ends at 920. Its size alone is no reason to delete it.
  Outline* farSpeck = single({960, 600, 974, 614});
  single({520, 520, 680, 680});                   // the stripes
  Outline* text = drawnVBlock(r, 800, 520, 8);  // a column inside the candidate
  r.fit();
  ASSERT_EQ(deleteVBlocksNearPictures(r.s()), 1);
  std::vector<Outline*> kept;
  // The survivors are compared by address, so the list must still hold the very nodes that were
  // added, in their old order. Pointers to deleted blocks are not followed.
  for (Outline* b : dorvane::listNodes(r.s().outlines)) kept.push_back(b);
  EXPECT_EQ(kept, (std::vector<Outline*>{farSpeck, text}));
}

TEST(VerticalMerges, SmallBlocksStrictlyInsideAPictureGo) {
  struct Case {
    const char* what;
    Box block;
    std::int16_t mark;
    bool kept;
  };
  // A side of 30 px is below the character size of 40 and a side of 200 is far above it; one short
  // side is enough for deletion. A left edge at x 500 coincides with the candidate's own edge and
  // so is not strictly inside.
  const Case cases[] = {
      {"narrow inside", {600, 600, 629, 799}, 0, false},
      {"low inside", {600, 600, 799, 629}, 0, false},
      {"large inside", {600, 600, 799, 799}, 0, true},
      {"touching the edge", {500, 600, 529, 799}, 0, true},
      {"picture marked 552", {600, 600, 629, 799}, 552, true},
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    addNode(&r.s().pictures, {500, 500, 900, 900}, 101)->mark = c.mark;
    Outline* b = r.block();
    addNode(&addNode(&b->children, c.block)->children, c.block);
    r.fit();
    ASSERT_EQ(deleteVBlocksInPictures(r.s()), 1);
    EXPECT_EQ(r.blocks(), c.kept ? 1 : 0) << c.what;
  }
}

TEST(VerticalMerges, ThinLinesOfTallBlocksGoWhenPictureLike) {
  VRegion r(3000, 2000);
  // The classifier calls a solid bar 4 px high a picture, one 4 px wide not.
  const Box rule{700, 300, 1099, 303}, bar{1050, 100, 1053, 571}, lowRule{2000, 100, 2399, 103};
  for (const Box& b : {rule, bar, lowRule}) {
    const quvel::Rect q{b[0], b[1], b[2], b[3]};
    fillImageRect(&r.image(), &q);
  }
  const auto thinLine = [](Outline* block, const Box& b) { addNode(&addNode(&block->children, b)->children, b); };
  Outline* tall = drawnVBlock(r, 1100, 100, 10);
  // The rule reaches left to x 700 and the bar to 1050. Once the rule is deleted, the tall block's
  // box has to shrink to start at 1050, which the last check confirms.
  thinLine(tall, rule);
  thinLine(tall, bar);
  thinLine(r.block(), lowRule);  // a block lower than 1.3 characters is left alone
  r.fit();
  ASSERT_EQ(deleteThinPictureVLines(r.s()), 1);
  EXPECT_EQ(lineCounts(r.s().outlines), (std::vector<int>{2, 1}));
  EXPECT_EQ(segtest::boxOf(tall), (Box{1050, 100, 1139, 571}));
}

TEST(VerticalSplits, ATallBlockWithAHeadingOverBothTiersIsCutBelowTheHeading) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  r.vline(b, 1400, 100, 21);  // the heading: 100 .. 1099
  for (int i = 0; i < 5; ++i) {
    Outline* l = r.vline(b, 1300 - 64 * i, 100, 8);  // upper tier: 100 .. 475
    // The lower tier starts at y 724 and ends at 1099, level with the heading's last character.
    // Rows 476 to 723 stay white in these five lines while the heading line runs on beside them.
    for (int k = 0; k < 8; ++k) addNode(&l->children, {l->x1, 724 + 48 * k, l->x1 + 39, 763 + 48 * k});
  }
  r.fit();
  ASSERT_EQ(splitBlocksAcrossLines(r.s(), kVerticalLine), 1);
  // Sorting leaves the order of the new blocks out of the check. What counts is that the long line
  // stands alone and that each tier keeps its five lines.
  std::vector<int> counts = lineCounts(r.s().outlines);
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<int>{1, 5, 5}));
}

TEST(VerticalSplits, AWideCentralGapCutsABlockIntoTwoBlocksOfThreeLines) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  // The groups cover x 1800 to 1967 and 1000 to 1167. That leaves 632 white columns between them,
  // against 24 between neighbouring lines of one group.
  for (const std::int32_t x : {1928, 1864, 1800, 1128, 1064, 1000}) r.vline(b, x, 100, 12);
  r.fit();
  ASSERT_EQ(splitBlocksBetweenLines(r.s(), kVerticalLine), 1);
  ASSERT_EQ(lineCounts(r.s().outlines), (std::vector<int>{3, 3}));
  EXPECT_EQ(r.s().outlines->next->x1, 1800);  // right to left
  EXPECT_EQ(r.s().outlines->next->kind, 0);
}

TEST(VerticalSplits, ANarrowLineBesideAWiderBaseIsRubyAndAloneAtTheEndIsNarrow) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  // The ruby covers x 1050 to 1065, 10 white columns to the right of the base, which ends at 1039.
  // The later line of the same character size ends at 915, 84 columns away from the base, so it
  // counts as narrow and not as ruby.
  Outline* ruby = r.vline(b, 1050, 110, 4, 16, 16, 24);
  r.vline(b, 1000, 100, 5);  // the base, just left of the ruby
  Outline* last = r.vline(b, 900, 100, 3, 16, 16, 24);
  r.fit();
  ASSERT_EQ(markRubyVLines(r.s()), 1);
  EXPECT_EQ(ruby->aux2, 2);
  EXPECT_EQ(last->aux2, 1);
  // Lines were added from right to left, so the second node after the head is the base. A line of
  // full-sized characters must keep the value 0.
  EXPECT_EQ(b->children->next->next->aux2, 0);
}

TEST(VerticalSplits, RubyRemovalDeletesTheRubyLineOfAFixedArea) {
  VRegion r(3000, 2000);
  // With this switch on, the call that otherwise writes 2 into the ruby line's aux2 takes the line
  // out of the block, and the base alone remains.
  r.attrs().removeSmallLines = 1;
  Outline* b = r.block();
  r.vline(b, 1050, 110, 4, 16, 16, 24);
  r.vline(b, 1000, 100, 5);
  r.fit();
  ASSERT_EQ(markRubyVLines(r.s()), 1);
  EXPECT_EQ(numberOfOutline(b->children), 1);
}

TEST(VerticalSplits, AWideFirstCharacterOverTwoSubColumnsBecomesAHeadingLine) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  Outline* line = addNode(&b->children, {0, 0, 0, 0});
  addNode(&line->children, {1000, 100, 1079, 139});  // twice as wide
  // The sub-columns cover x 1050 to 1079 and 1000 to 1029, with 20 white columns between them. The
  // heading character above spans both, 1000 to 1079, and ends 20 rows before they start.
  for (int i = 0; i < 6; ++i) addNode(&line->children, {1050, 160 + 48 * i, 1079, 199 + 48 * i});
  for (int i = 0; i < 5; ++i) addNode(&line->children, {1000, 160 + 48 * i, 1029, 199 + 48 * i});
  Outline* other = r.vline(b, 900, 100, 12);
  r.fit();
  ASSERT_EQ(splitHeadingVLines(r.s()), 1);
  EXPECT_EQ(lineCounts(r.s().outlines), (std::vector<int>{4}));
  // The original line node stays in place as the heading and keeps just its first character. Two
  // new lines follow it, so the pointer `line` remains valid and `other` moves back to fourth
  // place.
  EXPECT_EQ(numberOfOutline(line->children), 1);
  EXPECT_EQ(line->y2, 139);
  EXPECT_EQ(numberOfOutline(line->next->children), 6);  // the right sub-column first
  EXPECT_EQ(numberOfOutline(line->next->next->children), 5);
  EXPECT_EQ(line->next->next->next, other);
  ASSERT_EQ(numberOfOutline(r.s().hVirtualSeps), 1);
  const Outline* rule = r.s().hVirtualSeps->next;
  // The virtual line takes the two rows right below the heading, whose last row is 139, and has
  // the heading's full width.
  EXPECT_EQ((Box{rule->x1, rule->y1, rule->x2, rule->y2}), (Box{1000, 140, 1079, 141}));
  EXPECT_EQ(rule->kind, 1);
}

TEST(VerticalSplits, ABlockIsCutAtAWhiteRowNearACellTop) {
  for (const std::int32_t cellTop : {560, 1200}) {
    VRegion r(3000, 2000);
    r.automatic();
    Outline* b = r.block();
    for (const std::int32_t x : {1000, 936}) {
      Outline* l = r.vline(b, x, 100, 8);  // 100 .. 475
      // The second group starts at y 600 after the first ends at 475. A cell top at 560 falls into
      // this white band and leads to a cut, while 1200 lies below the block's last row, 783.
      for (int k = 0; k < 4; ++k) addNode(&l->children, {x, 600 + 48 * k, x + 39, 639 + 48 * k});
    }
    r.fit();
    ASSERT_EQ(allocCellGrid(r.s(), 2, 1), 1);
    r.s().cellGrid[0] = {0, 0, 2900, cellTop - 1, 0};
    r.s().cellGrid[1] = {0, cellTop, 2900, 1999, 0};
    r.s().ySepCount = r.s().xSepCount = 2;
    ASSERT_EQ(splitBlocksAtCells(r.s(), kVerticalLine), 1);
    EXPECT_EQ(r.blocks(), cellTop == 560 ? 2 : 1) << "cell top " << cellTop;
    if (cellTop == 560) {
      EXPECT_EQ(r.s().outlines->next->y2, 475);
    }
  }
}

TEST(VerticalDirection, ShapeAloneDecidesOneCharacterAndShortWideLines) {
  struct Case {
    std::uint8_t state;
    int count;
    std::int32_t w, h;
    std::uint8_t expected;
  };
  // A one-character block follows the region; a one-line block wider than
  // tall in a horizontal region is horizontal without statistics.
  for (const Case& c : {Case{kDirectionDecidedVertical, 1, 40, 40, 1}, Case{kDirectionDecidedHorizontal, 1, 40, 40, 0},
                        Case{kDirectionDecidedHorizontal, 5, 40, 40, 0}}) {
    VRegion r(3000, 2000);
    r.attrs().direction = c.state;
    Outline* b = r.block();
    Outline* l = addNode(&b->children, {0, 0, 0, 0});
    for (int i = 0; i < c.count; ++i) addNode(&l->children, {100 + 48 * i, 100, 100 + 48 * i + c.w - 1, 100 + c.h - 1});
    r.fit();
    // 7 is neither of the two directions, so the check fails if the decision leaves the byte
    // unwritten. Other direction tests use the same trick.
    b->aux = 7;
    ASSERT_EQ(decideVBlockDirection(*b, r.s()), 1);
    EXPECT_EQ(b->aux, c.expected) << "state " << int(c.state) << " count " << c.count;
  }
}

// Moves the region's drawn characters into one block of one line.
Outline* wrapDrawnChars(LayoutState& s) {
  // The old list is detached and the state's pointer cleared first, so that addNode starts a new
  // list instead of adding the block to the flat characters.
  Outline* chars = s.outlines;
  s.outlines = nullptr;
  Outline* b = addNode(&s.outlines, {0, 0, 0, 0});
  Outline* l = addNode(&b->children, {0, 0, 0, 0});
  while (chars->next != chars) EXPECT_EQ(appendOutlineNode(chars->next, &l->children), 1);
  // The loop relies on each append taking the node out of the old list, which ends when its head
  // points to itself. The head is then the one node left to free.
  freeOutlineList(&chars);
  fitBlocks(s.outlines);
  return b;
}

TEST(VerticalDirection, RowsOnACleanBaselineFartherApartDownThanAcrossAreHorizontal) {
  VRegion r(3000, 2000);
  r.chars(40, 40, 46, 120);
  // White space is 46 - 40 = 6 px across and 120 - 40 = 80 px down. The characters are much closer
  // along the rows, so the block comes out horizontal inside a vertical region.
  r.column(400, 100, 4, 12);  // four rows of twelve, rows 120 px apart
  Outline* b = wrapDrawnChars(r.s());
  b->aux = 7;
  ASSERT_EQ(decideVBlockDirection(*b, r.s()), 1);
  EXPECT_EQ(b->aux, 0);
}

TEST(VerticalDirection, AutomaticAreasFollowTheRegionAndOtherFixedAreasAreVertical) {
  VRegion r(3000, 2000);
  r.automatic();
  r.vline(r.block(), 1000, 100, 5);
  r.fit();
  // block() starts the byte at 1, so the 0 expected here must have been written. The second call
  // then has to turn the same block back to 1, which shows that earlier directions don't stick.
  r.attrs().direction = kDirectionHorizontal;
  ASSERT_EQ(setVBlockDirections(r.s()), 1);
  EXPECT_EQ(r.s().outlines->next->aux, 0);
  r.attrs().direction = kDirectionDecidedVertical;
  ASSERT_EQ(setVBlockDirections(r.s()), 1);
  EXPECT_EQ(r.s().outlines->next->aux, 1);
}

TEST(VerticalDirection, SmallOrHorizontalBlocksInsideAHorizontalBlockAreDeleted) {
  VRegion r(3000, 2000);
  Outline* outer = r.block();
  r.vline(outer, 100, 100, 12);
  r.vline(outer, 900, 100, 12);
  Outline* inner = r.block();
  // The outer block's two columns lie far apart and its box spans x 100 to 939 and y 100 to 667.
  // This single character stands in the white space between them, inside that box.
  r.vline(inner, 500, 300, 1);
  r.fit();
  outer->aux = 0;
  inner->aux = 1;  // vertical, but small
  ASSERT_EQ(deleteInnerHorizontalPieces(r.s()), 1);
  EXPECT_EQ(r.blocks(), 1);
}

TEST(VerticalSplits, AContainedCharacterGoesAndLeavesItsMark) {
  VRegion r(3000, 2000);
  Outline* b = r.block();
  Outline* l = r.vline(b, 100, 100, 2);
  // The small box lies inside the first character, 100 to 139 both ways. It is deleted, but its
  // mark must pass to the character that contains it.
  addNode(&l->children, {110, 110, 120, 120})->mark = 1;
  r.fit();
  ASSERT_EQ(deleteContainedVChars(r.s()), 1);
  ASSERT_EQ(numberOfOutline(l->children), 2);
  EXPECT_EQ(l->children->next->mark, 1);
}

TEST(VerticalDirection, HorizontalPiecesNearEachOtherJoin) {
  VRegion r(3000, 2000);
  Outline* a = r.block();
  r.vline(a, 100, 100, 1);
  Outline* c = r.block();
  r.vline(c, 180, 100, 1);  // 39 px apart, within 1.4 w
  Outline* far = r.block();
  r.vline(far, 900, 100, 1);
  r.fit();
  // block() marks new blocks as vertical, so the three must be set to horizontal here. The limit
  // of 1.4 x 40 = 56 px takes in the neighbour at x 180 but not the block at 900.
  a->aux = c->aux = far->aux = 0;
  ASSERT_EQ(joinHorizontalPieces(r.s()), 1);
  EXPECT_EQ(r.blocks(), 2);
}

// What the faked region pipeline lays out: one text field whose lines are
// 40 px across and as long as given, per trial (none: no field).
std::vector<int> rowLengths, columnLengths;
// Gets one entry per trial run, in order, and lives as long as the program. A test must clear it
// before counting runs, or entries of earlier cases are counted too.
std::vector<AreaAttributes> trialAttrs;

int fakeLayoutArea(const quvel::Rect*, LayoutFlds* out, CPICT_INFO*, CPICT_INFO*, KeisenLists*, AreaAttributes* attrs,
                   Fld*, Recg*, std::int16_t, LayoutState&, CPICT_INFO*) {
  trialAttrs.push_back(*attrs);
  const bool vertical = attrs->direction == kDirectionVertical;
  const std::vector<int>& sizes = vertical ? columnLengths : rowLengths;
  // No sizes stands for a trial that succeeds but finds no text field, which is different from a
  // failure reported as -111.
  if (sizes.empty()) return 1;
  Fld* f = createFld(&out->list[kLayoutFields]);
  if (f == nullptr) return -111;
  f->attr.kind = kFldKindText;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    TextLine* l = createTextLine(&f->lines);
    if (l == nullptr) return -111;
    // Lines are 1000 px long and sizes[i] px thick. A second column of size 40 covers x 100 to 139
    // and y 100 to 1099; as a row it would cover x 100 to 1099 and y 100 to 139.
    l->x1 = l->y1 = 100 * static_cast<std::int32_t>(i);
    l->x2 = l->x1 + (vertical ? sizes[i] - 1 : 999);
    l->y2 = l->y1 + (vertical ? 999 : sizes[i] - 1);
  }
  return 1;
}

TEST(VerticalDirection, TheTrialScoresTheSpreadOfLineSizesAndTiesGoVertical) {
  layouttest::TrialDouble trials;
  trials.layout = fakeLayoutArea;
  VRegion r(3000, 2000);
  r.s().trialLayout = &trials;
  struct Case {
    std::vector<int> rows, columns;
    std::int16_t expected;
  };
  // Score sd x n: rows 40, 40, 40 give 0; columns 40, 60, 80 give 60.
  const Case cases[] = {
      {{40, 40, 40}, {40, 60, 80}, kDirectionDecidedHorizontal},
      {{40, 60, 80}, {40, 40, 40}, kDirectionDecidedVertical},
      {{40, 60, 80}, {40, 60, 80}, kDirectionDecidedVertical},
      {{40, 60, 80}, {}, kDirectionDecidedHorizontal},
      {{}, {40, 40, 40}, kDirectionDecidedHorizontal},
  };
  for (const Case& c : cases) {
    rowLengths = c.rows;
    columnLengths = c.columns;
    trialAttrs.clear();
    // -1 differs from both expected directions, so a decision that returns 1 without storing a
    // result is noticed.
    std::int16_t direction = -1;
    ASSERT_EQ(decideDirectionByTrial(&direction, {0, 0, 999, 999}, 1, r.s()), 1);
    EXPECT_EQ(direction, c.expected);
  }
  // The rows are tried first. When that run yields no field, the answer is horizontal at once and
  // the columns are never laid out, so a single set of attributes is recorded.
  ASSERT_EQ(trialAttrs.size(), 1u);  // the last case stops after the first run
  const AreaAttributes& a = trialAttrs[0];
  EXPECT_EQ(a.code, kAreaCodeTextOnly);
  EXPECT_EQ(a.oneField, 1);
  EXPECT_EQ(a.removeSmallLines, 1);
  EXPECT_EQ(a.direction, kDirectionHorizontal);
  EXPECT_EQ(a.ignoreDottedSeparators + a.checkSmallText + a.splitAtIndent + a.splitAtRole + a.removeTouchingRules, 0);
  EXPECT_EQ(a.hDottedSeparators + a.vDottedSeparators + a.hDottedLines + a.vDottedLines + a.removeUnderlines, 5);

  // A layout that reports out of memory must end the decision with the same code and not count as
  // a trial without a field.
  trials.layout = [](const quvel::Rect*, LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, AreaAttributes*, Fld*,
                      Recg*, std::int16_t, LayoutState&, CPICT_INFO*) { return -111; };
  std::int16_t direction = 0;
  EXPECT_EQ(decideDirectionByTrial(&direction, {0, 0, 999, 999}, 1, r.s()), -111);
}

// Columns of characters broken into upright pieces (thin print of a fax)
// show wider gaps across than down: a large block that the gap ratio would
// turn against its vertical region is laid out both ways, and the trial
// decides; a block of the region's own direction keeps the ratio's word.
TEST(VerticalDirection, ABlockTheGapRatioTurnsAgainstItsRegionIsDecidedByTrial) {
  layouttest::TrialDouble trials;
  trials.layout = fakeLayoutArea;
  struct Case {
    std::uint8_t state;
    std::vector<int> rows, columns;
    std::uint8_t expected;
    std::size_t trialRuns;
  };
  // The drawn rows have gaps of 6 px across and 80 px down, so the ratio says horizontal each
  // time. In the third case the sizes would favour columns, yet the block stays horizontal because
  // no trial runs.
  const Case cases[] = {
      {kDirectionDecidedVertical, {40, 60, 80}, {40, 40, 40}, 1, 2},    // columns lay out evenly
      {kDirectionDecidedVertical, {40, 40, 40}, {40, 60, 80}, 0, 2},    // rows do
      {kDirectionDecidedHorizontal, {40, 60, 80}, {40, 40, 40}, 0, 0},  // the region agrees: no trial
  };
  for (const Case& c : cases) {
    VRegion r(3000, 2000);
    // The state keeps a plain pointer. The double is declared before the loop and so outlives each
    // region that refers to it.
    r.s().trialLayout = &trials;
    r.attrs().direction = c.state;
    r.chars(40, 40, 46, 120);
    r.column(400, 100, 4, 12);  // four rows of twelve, rows 120 px apart
    Outline* b = wrapDrawnChars(r.s());
    b->aux = 7;
    rowLengths = c.rows;
    columnLengths = c.columns;
    trialAttrs.clear();
    ASSERT_EQ(decideVBlockDirection(*b, r.s()), 1);
    EXPECT_EQ(b->aux, c.expected) << "state " << int(c.state);
    EXPECT_EQ(trialAttrs.size(), c.trialRuns);
  }
}

// Runs `steps` on a fresh region 3000 x 2000 built by `build`, then again
// failing each of its allocations in turn.
template <class Build, class Steps>
void expectOutOfMemoryEverywhere(Build build, Steps steps) {
  segtest::expectOutOfMemoryEverywhere<VRegion>(3000, 2000, build, steps, 3);
}

TEST(VerticalSplits, EveryFailedAllocationEndsTheSplitsWithOutOfMemory) {
  const auto build = [](VRegion& r) {
    // Each of the three blocks gives work to one split: this one is cut between its tiers, the
    // next at its wide central gap, and the last has a wide character over two sub-columns.
    // Failures can thus hit the allocations of each step.
    Outline* b = r.block();
    r.vline(b, 2400, 100, 21);
    for (int i = 0; i < 5; ++i) {
      Outline* l = r.vline(b, 2300 - 64 * i, 100, 8);
      for (int k = 0; k < 8; ++k) addNode(&l->children, {l->x1, 724 + 48 * k, l->x1 + 39, 763 + 48 * k});
    }
    Outline* c = r.block();
    for (const std::int32_t x : {1928, 1864, 1800, 1128, 1064, 1000}) r.vline(c, x, 100, 12);
    Outline* h = r.block();
    Outline* line = addNode(&h->children, {0, 0, 0, 0});
    addNode(&line->children, {500, 100, 579, 139});
    for (int i = 0; i < 6; ++i) addNode(&line->children, {550, 160 + 48 * i, 579, 199 + 48 * i});
    for (int i = 0; i < 5; ++i) addNode(&line->children, {500, 160 + 48 * i, 529, 199 + 48 * i});
    r.fit();
  };
  expectOutOfMemoryEverywhere(build, [](VRegion& r) {
    // The steps run in order and the || stops at the first one that fails, so no later split works
    // on blocks left half done.
    if (splitBlocksAcrossLines(r.s(), kVerticalLine) != 1 || splitBlocksBetweenLines(r.s(), kVerticalLine) != 1) return -111;
    return splitHeadingVLines(r.s());
  });
}

TEST(VerticalDirection, EveryFailedAllocationEndsTheDecisionWithOutOfMemory) {
  const auto build = [](VRegion& r) {
    r.chars(40, 40, 46, 120);
    r.column(400, 100, 4, 12);
    wrapDrawnChars(r.s());
  };
  expectOutOfMemoryEverywhere(build, [](VRegion& r) { return decideVBlockDirection(*r.s().outlines->next, r.s()); });
}

// Moves the drawn characters (flat components, in drawing order) into
// blocks: counts[i] characters per line, lines per block as grouped.
void treeOfDrawnChars(LayoutState& s, const std::vector<std::vector<int>>& blocks) {
  // Characters are taken from the front of the flat list, so the counts must follow the order of
  // drawing and add up to no more than were drawn. Characters left over are freed with the old
  // head.
  Outline* chars = s.outlines;
  s.outlines = nullptr;
  for (const std::vector<int>& lines : blocks) {
    Outline* b = addNode(&s.outlines, {0, 0, 0, 0});
    for (const int count : lines) {
      Outline* l = addNode(&b->children, {0, 0, 0, 0});
      for (int i = 0; i < count; ++i) EXPECT_EQ(appendOutlineNode(chars->next, &l->children), 1);
    }
  }
  freeOutlineList(&chars);
  fitBlocks(s.outlines);
}

TEST(VerticalDirection, ACaptionOfDigitsUnderColumnsIsHorizontalAndTheColumnsVertical) {
  VRegion r(3000, 2000);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 10; ++k) r.character(1400 - 64 * i, 100 + 48 * k);
  // The new size holds for the characters drawn after it. Digits have 4 px between them across in
  // a single row, while the columns before have 24 px across and 8 px down.
  r.chars(24, 40, 28, 48);
  for (int k = 0; k < 8; ++k) r.character(1100 + 28 * k, 700);
  treeOfDrawnChars(r.s(), {{10, 10, 10, 10}, {8}});
  ASSERT_EQ(setVBlockDirections(r.s()), 1);
  std::vector<int> directions;
  for (const Outline* b = r.s().outlines->next; b != r.s().outlines; b = b->next) directions.push_back(b->aux);
  EXPECT_EQ(directions, (std::vector<int>{1, 0}));
}

}  // namespace

namespace {

// A line of drawn characters (rings; dots up to 4 px solid) with their
// pixel counts, appended to the block.
Outline* drawnLine(VRegion& r, Outline* block, const std::vector<Box>& chars) {
  // The first character's box serves as the line's box until fit() runs, so the vector must not be
  // empty.
  Outline* l = addNode(&block->children, chars.front());
  for (const Box& b : chars) {
    Outline* c = addNode(&l->children, b);
    const std::int32_t w = b[2] - b[0] + 1, h = b[3] - b[1] + 1;
    if (w <= 4) {
      const quvel::Rect all{b[0], b[1], b[2], b[3]};
      fillImageRect(&r.image(), &all);
      c->pixelCount = w * h;
    } else {
      drawChar(r.image(), b);
      const std::int32_t s = std::max(1, w / 8);
      // The count is the full box minus the hollow inside. A 40 x 40 ring with strokes of 5 gives
      // 1600 - 30 x 30 = 700. The max with 0 makes a box too low for a hollow count as solid.
      c->pixelCount = w * h - std::max(0, w - 2 * s) * std::max(0, h - 2 * s);
    }
  }
  return l;
}

std::vector<Box> columnOf(std::int32_t x, std::int32_t y, int count, std::int32_t w = 40, std::int32_t h = 40,
                          std::int32_t pitch = 48) {
  std::vector<Box> out;
  // Uses the same spacing as VRegion::vline but returns the boxes, so that a heading can be put in
  // front or the characters drawn.
  for (int i = 0; i < count; ++i) out.push_back({x, y + i * pitch, x + w - 1, y + i * pitch + h - 1});
  return out;
}

// Runs four steps in turn on one region, each on what the last one left. The blocks must keep
// their identity throughout, as the test goes on using the pointers taken while building.
TEST(VerticalRegion, CaptionRubyHeadingAndDotsOfAVerticalRegion) {
  VRegion r(3000, 2000);
  Outline* columns = r.block();
  for (const std::int32_t x : {2400, 2336, 2272, 2208}) drawnLine(r, columns, columnOf(x, 100, 10));
  drawnLine(r, columns, columnOf(2150, 100, 60, 4, 4, 7));  // dots down 417 px
  Outline* caption = r.block();
  std::vector<Box> digits;
  for (int k = 0; k < 8; ++k) digits.push_back({2200 + 28 * k, 700, 2223 + 28 * k, 739});
  drawnLine(r, caption, digits);
  Outline* rubyBlock = r.block();
  Outline* ruby = drawnLine(r, rubyBlock, columnOf(1650, 110, 8, 16, 16, 24));
  drawnLine(r, rubyBlock, columnOf(1600, 100, 10));
  Outline* headed = r.block();
  std::vector<Box> heading{{1000, 100, 1079, 139}};  // twice as wide as the rest
  for (const Box& b : columnOf(1050, 160, 6, 30)) heading.push_back(b);
  for (const Box& b : columnOf(1000, 160, 5, 30)) heading.push_back(b);
  Outline* headingLine = drawnLine(r, headed, heading);
  drawnLine(r, headed, columnOf(900, 100, 12));
  r.fit();
  for (Outline* b : dorvane::listNodes(r.s().outlines)) b->aux = 7;

  // The dot line is still part of the first block here, and its 60 small characters must not keep
  // the four text columns from making the block vertical.
  ASSERT_EQ(setVBlockDirections(r.s()), 1);
  ASSERT_EQ(r.blocks(), 4);
  EXPECT_EQ(columns->aux, 1);
  EXPECT_EQ(caption->aux, 0);
  EXPECT_EQ(rubyBlock->aux, 1);
  EXPECT_EQ(headed->aux, 1);

  ASSERT_EQ(markRubyVLines(r.s()), 1);
  EXPECT_EQ(ruby->aux2, 2);

  ASSERT_EQ(splitHeadingVLines(r.s()), 1);
  EXPECT_EQ(numberOfOutline(headingLine->children), 1);
  // The heading's sub-columns become lines of the same block, right one first, and the untouched
  // column of 12 stays last.
  EXPECT_EQ(segtest::childCounts(headed->children), (std::vector<int>{1, 6, 5, 12}));
  ASSERT_EQ(numberOfOutline(r.s().hVirtualSeps), 1);
  EXPECT_EQ(segtest::boxOf(r.s().hVirtualSeps->next), (Box{1000, 140, 1079, 141}));

  // The dots are the fifth line of the first block. Removing them must leave the four text columns
  // complete, with ten characters each.
  ASSERT_EQ(deleteDotVLines(r.s()), 1);
  EXPECT_EQ(segtest::childCounts(columns->children), (std::vector<int>{10, 10, 10, 10}));
}

}  // namespace
