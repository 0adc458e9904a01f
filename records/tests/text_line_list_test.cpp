/*
 * Tests creating, moving, copying, fitting and sorting of TextLine lists. Lines carry their number
 * in `language` and boxes in `attribute`, so an order is read back as a row of marks. Each test
 * declares its NoLeaks guard first, so that it is destroyed last and counts the blocks after
 * everything else has been freed. The out-of-memory test repeats one copy with a later allocation
 * failing each time, until a run gets through.
 */
#include "records/text_line_list.h"

#include <gtest/gtest.h>

#include "records/tests/record_test_util.h"

using namespace dorvane::test;

namespace {

// Lines numbered 0, 1, 2 ... through `language`.
TextLine* makeLines(const std::vector<Box>& rects) {
  return makeRectList(createTextLine, rects, [](TextLine* l, int i) { l->language = static_cast<std::int16_t>(i); });
}

std::vector<std::int16_t> lineMarks(const TextLine* list) {
  return listValues(list, [](const TextLine* l) { return l->language; });
}

TEST(TextLineList, CreateCountAndFreeWithBothBoxLists) {
  NoLeaks noLeaks;
  TextLine* list = nullptr;
  EXPECT_EQ(numberOfTextLines(list), 0);
  TextLine* line = createTextLine(&list);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->recg, nullptr);
  EXPECT_EQ(line->chosen, nullptr);
  line->recg = makeRecgList({{0, 0, 1, 1}});
  line->chosen = makeRecgList({{0, 0, 1, 1}, {2, 2, 3, 3}});
  createTextLine(&list);
  EXPECT_EQ(numberOfTextLines(list), 2);
  // The freed line was the first, so its predecessor is the sentinel, which is `list` itself.
  EXPECT_EQ(freeTextLineBp(line), list);  // frees both box lists
  EXPECT_EQ(numberOfTextLines(list), 1);
  EXPECT_EQ(freeTextLineBp(nullptr), nullptr);
  freeTextLineList(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(TextLineList, AddMovesLinesAndFreesTheSource) {
  NoLeaks noLeaks;
  TextLine* target = makeLines({{0, 0, 1, 1}});
  TextLine* source = makeLines({{0, 0, 1, 1}, {0, 0, 1, 1}});
  // In the circular list `next` of the sentinel is the first line and `prev` the last. The marks 5
  // and 6 tell the moved lines from the target's own 0.
  source->next->language = 5;
  source->prev->language = 6;
  EXPECT_EQ(addTextLineList(&source, &target), 1);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(lineMarks(target), (std::vector<std::int16_t>{0, 5, 6}));
  freeTextLineList(&target);
}

TEST(TextLineList, CopyTakesDataAndBothBoxListsWithoutAlternatives) {
  NoLeaks noLeaks;
  TextLine* source = makeLines({{1, 2, 3, 4}});
  TextLine* line = source->next;
  line->lineFeed = 1;
  line->lineRole = kLineRoleSmall;
  line->stdWidth = 31;
  line->lineMeanDistance = 700;
  line->recg = makeRecgList({{1, 2, 3, 4}, {5, 2, 7, 4}});
  line->chosen = makeRecgList({{1, 2, 7, 4}});
  line->recg->next->alternatives = allocRecg();  // not copied

  TextLine* copy = nullptr;
  // A null line counts as success and does not even create the sentinel of the target list.
  EXPECT_EQ(appendTextLineCopy(nullptr, &copy), 1);
  EXPECT_EQ(copy, nullptr);
  ASSERT_EQ(copyTextLineList(source, &copy), 1);
  ASSERT_EQ(numberOfTextLines(copy), 1);
  const TextLine* c = copy->next;
  EXPECT_EQ(c->x1, 1);
  EXPECT_EQ(c->y2, 4);
  EXPECT_EQ(c->lineFeed, 1);
  EXPECT_EQ(c->lineRole, kLineRoleSmall);
  EXPECT_EQ(c->stdWidth, 31);
  EXPECT_EQ(c->lineMeanDistance, 700);
  // Source and copy each free their own boxes at the end; a shared list would be freed twice.
  EXPECT_NE(c->recg, line->recg);
  EXPECT_EQ(recgMarks(c->recg), (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(recgMarks(c->chosen), (std::vector<std::int16_t>{0}));
  EXPECT_EQ(c->recg->next->alternatives, nullptr);

  // copyTextLineList frees what the target held.
  ASSERT_EQ(copyTextLineList(source, &copy), 1);
  EXPECT_EQ(numberOfTextLines(copy), 1);

  // Attached by hand, so freed by hand; the pointer is cleared so that freeing the box list cannot
  // meet a dangling one.
  freeRecg(line->recg->next->alternatives);
  line->recg->next->alternatives = nullptr;
  freeTextLineList(&source);
  freeTextLineList(&copy);
}

TEST(TextLineList, CopyOutOfMemoryLeavesOnlyCompleteLines) {
  NoLeaks noLeaks;
  TextLine* source = makeLines({{0, 0, 9, 9}, {0, 10, 9, 19}});
  for (TextLine* l = source->next; l != source; l = l->next) {
    l->recg = makeRecgList({{0, 0, 1, 1}, {2, 0, 3, 1}});
    l->chosen = makeRecgList({{0, 0, 3, 1}});
  }
  // `n` is the allocation that fails. If a copy needed 12 allocations, runs 1 to 12 would fail and
  // run 13 would end the loop.
  for (unsigned long n = 1;; ++n) {
    TextLine* target = nullptr;
    FailingRun run(n);
    const int result = copyTextLineList(source, &target);
    // Has to follow the copy directly: it switches the failure off again and counts the
    // allocations made since `run` was built.
    const bool failed = run.finish();
    if (!failed) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(numberOfTextLines(target), 2);
      freeTextLineList(&target);
      break;
    }
    EXPECT_EQ(result, -111) << n;
    // Every line left in the target is a whole copy.
    if (target != nullptr) {
      for (const TextLine* l = target->next; l != target; l = l->next) {
        EXPECT_EQ(numberOfRecgs(l->recg), 2) << n;
        EXPECT_EQ(numberOfRecgs(l->chosen), 1) << n;
      }
    }
    // Still null when the very first allocation failed.
    freeTextLineList(&target);
  }
  freeTextLineList(&source);
}

TEST(TextLineList, FitRectToBoxes) {
  NoLeaks noLeaks;
  EXPECT_EQ(fitTextLineRect(nullptr), 1);

  TextLine noList{};
  noList.x1 = 5;
  noList.x2 = 9;
  EXPECT_EQ(fitTextLineRect(&noList), 1);
  EXPECT_EQ(noList.x1, 5);  // no box list: unchanged
  EXPECT_EQ(noList.x2, 9);

  TextLine empty{};
  empty.x1 = 5;
  empty.y2 = 9;
  // Creates a sentinel and one box; freeing the box leaves a bare sentinel, a list that exists but
  // is empty.
  createRecg(&empty.recg);
  freeRecgBp(empty.recg->next);
  EXPECT_EQ(fitTextLineRect(&empty), 1);
  EXPECT_EQ(empty.recg, nullptr);  // the empty list is freed
  EXPECT_EQ(empty.x1, 0);
  EXPECT_EQ(empty.y2, 0);

  TextLine line{};
  // No single box gives the result: x1 comes from the second, y1 and x2 from the third, y2 from
  // the first.
  line.recg = makeRecgList({{10, 20, 15, 30}, {-3, 25, 12, 26}, {16, 18, 40, 28}});
  EXPECT_EQ(fitTextLineRect(&line), 1);
  EXPECT_EQ(line.x1, -3);
  EXPECT_EQ(line.y1, 18);
  EXPECT_EQ(line.x2, 40);
  EXPECT_EQ(line.y2, 30);
  freeRecgList(&line.recg);
}

TEST(TextLineList, SortsKeepEqualKeysInOrder) {
  NoLeaks noLeaks;
  TextLine* list = makeLines({{0, 5, 10, 9}, {0, 1, 30, 2}, {0, 5, 30, 9}, {0, 0, 10, 1}});
  EXPECT_EQ(sortTextLineByY(list), list);
  EXPECT_EQ(lineMarks(list), (std::vector<std::int16_t>{3, 1, 0, 2}));
  sortTextLineByRightDesc(list);
  EXPECT_EQ(lineMarks(list), (std::vector<std::int16_t>{1, 2, 3, 0}));
  EXPECT_EQ(sortTextLineByY(nullptr), nullptr);
  EXPECT_EQ(sortTextLineByRightDesc(nullptr), nullptr);
  freeTextLineList(&list);
}

}  // namespace
