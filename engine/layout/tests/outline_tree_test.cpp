/*
 * Checks the operations on trees of Outline nodes, in which blocks hold lines and lines hold
 * characters, each level being a linked list. The tests build small trees by hand with addNode,
 * run one operation and compare the boxes, child counts or order that result. Nodes are moved
 * between lists rather than copied, so pointers taken while building are used again afterwards to
 * look at the survivors. Operations that can fail return 1 on success, and -111 when an allocation
 * fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "records/tests/record_test_util.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using segtest::addNode;
using segtest::Box;
using segtest::RegionFixture;

TEST(OutlineTree, KeepersFitBoxesAndDropEmptyNodes) {
  dorvane::test::NoLeaks noLeaks;
  Outline* blocks = nullptr;
  // The 0, 0, 1, 1 boxes are deliberately wrong. Fitting must replace them by the union of the
  // children, here 10, 15, 50, 40; if the old box were merely widened, left and top would stay 0.
  Outline* block = addNode(&blocks, {0, 0, 1, 1});
  Outline* line = addNode(&block->children, {0, 0, 1, 1});
  addNode(&line->children, {10, 20, 30, 40});
  addNode(&line->children, {35, 15, 50, 38});
  // Placed far away so that a line dropped too late would show: the block would then reach to 600.
  addNode(&block->children, {500, 500, 600, 600});  // a line without characters
  addNode(&blocks, {5, 5, 6, 6});                     // a block without lines
  fitBlocks(blocks);
  EXPECT_EQ(segtest::boxes(blocks), (std::vector<Box>{{10, 15, 50, 40}}));
  EXPECT_EQ(segtest::boxes(block->children), (std::vector<Box>{{10, 15, 50, 40}}));
  freeOutlineList(&blocks);
}

TEST(OutlineTree, SortLevels) {
  Outline* list = nullptr;
  Outline* lower = addNode(&list, {0, 50, 100, 90});
  addNode(&list, {0, 10, 100, 40});
  addNode(&lower->children, {0, 70, 9, 90});
  addNode(&lower->children, {0, 50, 9, 60});
  // Taken while this line, with top 70, is still first. Sorting the lines moves it to second
  // place, but the pointer goes on naming the same node.
  Outline* line = lower->children->next;
  addNode(&line->children, {30, 70, 39, 90});
  addNode(&line->children, {0, 70, 9, 90});
  // The second argument is the deepest level sorted. With 0 only the blocks change order, so the
  // lines still start with top 70; 1 adds the lines and 2 the characters, by left edge.
  sortOutlineTree(list, 0);
  EXPECT_EQ(list->next->y1, 10);
  EXPECT_EQ(lower->children->next->y1, 70);
  sortOutlineTree(list, 1);
  EXPECT_EQ(lower->children->next->y1, 50);
  EXPECT_EQ(line->children->next->x1, 30);
  sortOutlineTree(list, 2);
  EXPECT_EQ(line->children->next->x1, 0);
  freeOutlineList(&list);
}

TEST(OutlineTree, JoinMovesChildrenOrTheNodeItself) {
  dorvane::test::NoLeaks noLeaks;
  Outline* list = nullptr;
  Outline* a = addNode(&list, {0, 0, 10, 10});
  Outline* b = addNode(&list, {20, 0, 30, 12});
  Outline* c = addNode(&list, {40, 0, 50, 10});
  addNode(&a->children, {0, 0, 10, 10});
  addNode(&b->children, {20, 0, 30, 12});
  // Node b has a child, so that child moves over and b leaves the list; b must not be used after
  // this. The box of a grows to 0, 0, 30, 12.
  ASSERT_EQ(joinOutlineInto(*a, b), 1);
  ASSERT_EQ(joinOutlineInto(*a, c), 1);  // c has no children: it becomes one
  EXPECT_EQ(segtest::boxes(list), (std::vector<Box>{{0, 0, 50, 12}}));
  EXPECT_EQ(segtest::boxes(a->children), (std::vector<Box>{{0, 0, 10, 10}, {20, 0, 30, 12}, {40, 0, 50, 10}}));
  freeOutlineList(&list);
}

TEST(OutlineTree, AppendingFailsWithoutMovingTheNode) {
  Outline* from = nullptr;
  Outline* node = addNode(&from, {1, 2, 3, 4});
  Outline* to = nullptr;
  {
    // The first allocation fails while the target list does not exist yet. The node must still be
    // in its old list, so that the caller can try again or free it there.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(appendOutlineNode(node, &to), -111);
  }
  EXPECT_EQ(to, nullptr);
  EXPECT_EQ(numberOfOutline(from), 1);
  ASSERT_EQ(appendOutlineNode(node, &to), 1);
  EXPECT_EQ(numberOfOutline(from), 0);
  EXPECT_EQ(numberOfOutline(to), 1);
  // The list has no nodes left but is still freed, as moving the last node out does not release
  // the list itself.
  freeOutlineList(&from);
  freeOutlineList(&to);
}

TEST(OutlineTree, InnerElementsBlocksAndCharacters) {
  RegionFixture region(400, 400);
  LayoutState& s = region.state();
  // Elements: one inside another gives it its child.
  Outline* outer = addNode(&s.outlines, {0, 0, 100, 100});
  addNode(&outer->children, {0, 0, 100, 100});
  Outline* inner = addNode(&s.outlines, {10, 10, 20, 20});
  addNode(&inner->children, {10, 10, 20, 20});
  addNode(&s.outlines, {150, 0, 200, 50});
  ASSERT_EQ(absorbInnerOutline(s.outlines, kHorizontalLine), 1);
  // The inner element is gone and its child has joined the outer one's own, giving 2. The element
  // at x 150 lies outside and keeps its 0.
  EXPECT_EQ(segtest::childCounts(s.outlines), (std::vector<int>{2, 0}));

  // The same list taken as blocks: nothing lies inside another any more.
  ASSERT_EQ(absorbInnerBlocks(s, kHorizontalLine), 1);
  EXPECT_EQ(numberOfOutline(s.outlines), 2);

  // Blocks of vertical text: read right to left, the inner one absorbed.
  freeOutlineList(&s.outlines);
  outer = addNode(&s.outlines, {0, 0, 100, 100});
  addNode(&outer->children, {0, 0, 100, 100});
  addNode(&addNode(&s.outlines, {10, 10, 20, 20})->children, {10, 10, 20, 20});
  // Added last but expected first: vertical text is read from the right, and this block's right
  // edge is 200 against 100.
  Outline* right = addNode(&s.outlines, {150, 0, 200, 50});
  addNode(&right->children, {150, 0, 200, 50});
  ASSERT_EQ(absorbInnerBlocks(s, kVerticalLine), 1);
  ASSERT_EQ(numberOfOutline(s.outlines), 2);
  EXPECT_EQ(s.outlines->next, right);
  EXPECT_EQ(numberOfOutline(outer->children), 2);

  // Characters: the one inside another character of its line goes; with
  // the merge its mark 1 goes to the character holding it.
  freeOutlineList(&s.outlines);
  Outline* block = addNode(&s.outlines, {0, 0, 200, 50});
  Outline* line = addNode(&block->children, {0, 0, 200, 50});
  Outline* big = addNode(&line->children, {0, 0, 40, 40});
  addNode(&line->children, {10, 10, 20, 20})->mark = 1;
  addNode(&line->children, {60, 0, 100, 40});
  ASSERT_EQ(mergeInnerCharOutline(s), 1);
  EXPECT_EQ(numberOfOutline(line->children), 2);
  EXPECT_EQ(big->mark, 1);
  // With aux set, the merge skips the block, so the character added next stays although it lies
  // within 60, 0, 100, 40, and the count is 3.
  block->aux = 1;  // kept blocks are left alone
  addNode(&line->children, {65, 5, 70, 10});
  ASSERT_EQ(mergeInnerCharOutline(s), 1);
  EXPECT_EQ(numberOfOutline(line->children), 3);
  // Unlike the merge, this deletion does not spare a block with aux set: the same inner character
  // goes and 2 remain.
  ASSERT_EQ(deleteInnerChars(s), 1);
  EXPECT_EQ(numberOfOutline(line->children), 2);
}

}  // namespace
