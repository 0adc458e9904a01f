// The undo history: snapshots, undo and redo, and their failures.

#include <gtest/gtest.h>

#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/layout_history.h"
#include "engine/frame/tests/layout_test_util.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;
using dorvane::test::addArea;
using dorvane::test::AreaList;
using dorvane::test::LayoutTest;
using dorvane::test::listX1;

namespace {

// Snapshots of the current layout are stacked with the newest at index 0, and a position into that
// stack moves up on undo and down on redo. The tests build layouts whose x1 identifies them, save
// them, move through the history and read x1 back from the page state. Stack, position and current
// layout are all global page state, so the order of saves and undos within a test decides what is
// shown.
Fld*& results() { return pageState().curLayout.list[kLayoutFields]; }

// A layout of one field whose x1 tells the snapshots apart.
void showLayout(int x) {
  // The old fields are freed first, so that a snapshot holds just the field with the new x.
  freeLayoutFlds(&pageState().curLayout);
  addArea(&results(), x, 0, x + 10, 10)->attr.kind = kFldKindText;
}

using HistoryTest = LayoutTest;

TEST_F(HistoryTest, SaveHistoryCountsUpToTen) {
  std::vector<int> counts;
  // The result is the number of snapshots held, which stops at 10. An empty layout counts as a
  // snapshot too.
  for (int i = 0; i < 12; ++i) counts.push_back(SaveHistory());
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
}

TEST_F(HistoryTest, UndoAfterOneLayoutShowsTheEmptyPageAndRedoBringsItBack) {
  AreaAttributes defaults{};
  AreaList areas;
  ASSERT_EQ(GetLayout(nullptr, &defaults, &areas.list, nullptr, -1, 0), 1);
  // Argument 0 asks whether an undo is possible and 1 whether a redo is. One snapshot is enough
  // for an undo, because position 1, just past it, stands for the empty page.
  EXPECT_EQ(IsEnableHistory(0), 1);
  EXPECT_EQ(IsEnableHistory(1), 0);
  ASSERT_EQ(UndoLayout(&areas.list), 1);
  EXPECT_EQ(numberOfFlds(areas.list), 0);
  EXPECT_EQ(numberOfFlds(results()), 0);
  EXPECT_EQ(GetHistoryNo(), 1);
  EXPECT_EQ(IsEnableHistory(1), 1);
  EXPECT_EQ(IsEnableHistory(0), 0);
  ASSERT_EQ(RedoLayout(&areas.list), 1);
  EXPECT_EQ(numberOfFlds(areas.list), 1);
  EXPECT_EQ(numberOfFlds(results()), 1);
  EXPECT_EQ(GetHistoryNo(), 0);
  EXPECT_EQ(IsEnableHistory(2), 0);
  EXPECT_EQ(IsEnableHistory(0x10000), 1);  // taken as 16 bits: 0
}

TEST_F(HistoryTest, ElevenSnapshotsKeepTheNewestTen) {
  for (int x = 1; x <= 11; ++x) {
    showLayout(x);
    ASSERT_EQ(saveHistorySnapshot(0), 0);
  }
  EXPECT_EQ(pageState().historyCount, 10);
  AreaList areas;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(UndoLayout(&areas.list), 1);
  // Saving the eleventh snapshot dropped the one with x 1. Ten undos would lead to position 10,
  // but with a full history the position stops at 9, the snapshot with x 2, and the last call
  // still returns 1.
  EXPECT_EQ(GetHistoryNo(), 9);  // stays at the oldest
  EXPECT_EQ(listX1(results()), std::vector<std::int32_t>{2});
  EXPECT_EQ(IsEnableHistory(0), 0);
}

TEST_F(HistoryTest, CuttingAtTheShownStateKeepsTheUndoneOnes) {
  for (int x = 1; x <= 3; ++x) {
    showLayout(x);
    ASSERT_EQ(saveHistorySnapshot(0), 0);
  }
  AreaList areas;
  ASSERT_EQ(UndoLayout(&areas.list), 1);  // shows 2
  // Puts a copy of the shown state in front of the others without removing any. From newest to
  // oldest the history goes from 3, 2, 1 to 2, 3, 2, 1, and saving 4 makes five, which the undos
  // below walk through.
  ASSERT_EQ(saveHistorySnapshot(GetHistoryNo()), 0);
  showLayout(4);
  ASSERT_EQ(saveHistorySnapshot(0), 0);
  EXPECT_EQ(pageState().historyCount, 5);
  std::vector<std::int32_t> shown;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(UndoLayout(&areas.list), 1);
    shown.push_back(results() != nullptr ? results()->next->x1 : 0);
  }
  EXPECT_EQ(shown, (std::vector<std::int32_t>{2, 3, 2, 1}));
}

TEST_F(HistoryTest, FailedSnapshotLeavesTheHistoryAsItWas) {
  for (int x = 1; x <= 2; ++x) {
    showLayout(x);
    ASSERT_EQ(saveHistorySnapshot(0), 0);
  }
  showLayout(3);
  // The second field makes the copy larger, so that failures at the first, second and third
  // allocation all fall inside it.
  addArea(&results(), 30, 0, 40, 10);
  for (unsigned long nth = 1; nth <= 3; ++nth) {
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(SaveHistory(), -111) << nth;
  }
  EXPECT_EQ(pageState().historyCount, 2);
  EXPECT_EQ(listX1(pageState().layoutHistory[0].list[kLayoutFields]), std::vector<std::int32_t>{2});
  EXPECT_EQ(listX1(pageState().layoutHistory[1].list[kLayoutFields]), std::vector<std::int32_t>{1});
  // A partly made copy must not remain in the next free slot, nor may the older snapshots have
  // been shifted.
  EXPECT_EQ(pageState().layoutHistory[2].list[kLayoutFields], nullptr);
}

TEST_F(HistoryTest, FailedUndoLeavesLayoutPositionAndCallerList) {
  for (int x = 1; x <= 2; ++x) {
    showLayout(x);
    ASSERT_EQ(saveHistorySnapshot(0), 0);
  }
  AreaList areas;
  // The area at 99 matches no snapshot, and the pointer check below shows that the caller's list
  // was not replaced.
  addArea(&areas.list, 99, 0, 99, 0);
  Fld* const before = areas.list;
  for (unsigned long nth = 1; nth <= 3; ++nth) {
    short result;
    {
      // The failure is limited to the undo, so the checks can allocate freely.
      quvel::alloc::FailNthAllocation fail(nth);
      result = UndoLayout(&areas.list);
    }
    EXPECT_TRUE(result == -111 || result == 0) << nth;
    EXPECT_EQ(GetHistoryNo(), 0);
    EXPECT_EQ(listX1(results()), std::vector<std::int32_t>{2});
    EXPECT_EQ(areas.list, before);
  }
}

TEST_F(HistoryTest, ClearAndResetKeepOrEmptyIt) {
  showLayout(1);
  ASSERT_EQ(SaveHistory(), 1);
  ASSERT_EQ(resetPageState(), 1);
  EXPECT_EQ(pageState().historyCount, 1);  // the reset keeps the history
  EXPECT_EQ(ClearAllHistory(), 0);
  EXPECT_EQ(pageState().historyCount, 0);
  EXPECT_EQ(pageState().layoutHistory[0].list[kLayoutFields], nullptr);
}

}  // namespace
