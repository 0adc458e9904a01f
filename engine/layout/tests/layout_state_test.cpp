/*
 * Walks a layout record through its life: init supplies zeroed separator arrays, clear drops the
 * lists and grid the record owns, reset also zeroes the contents but keeps the two arrays, and
 * free lets the arrays go as well. Calls that allocate answer 1 on success and -111 when memory
 * runs out. The leak checker is declared before the record, so it is destroyed last and sees the
 * state after the final release. The closing test clips rectangles to an image.
 */
#include "engine/layout/measures/layout_state.h"

#include <gtest/gtest.h>

#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/tests/record_test_util.h"
#include "platform/alloc/alloc.h"

using dorvane::test::NoLeaks;

namespace {

// Reads kSeparatorCapacity entries whatever the separator count says, so a stale entry beyond the
// count is caught too. The pointer must not be null.
bool allZero(const SeparatorItem* items) {
  for (int i = 0; i < kSeparatorCapacity; ++i) {
    const SeparatorItem& s = items[i];
    if (s.x1 != 0 || s.y1 != 0 || s.x2 != 0 || s.y2 != 0 || s.kind != 0 || s.flag != 0) return false;
  }
  return true;
}

// A record that holds something of every kind it owns or borrows.
void fill(LayoutState& state, CPICT_INFO& image, KeisenLists& keisen) {
  state.workRect = {1, 2, 3, 4};
  state.charWidth = 40;
  state.lineGap = 7;
  state.attrs.code = kAreaCodeAuto;
  state.origAttrs.direction = kDirectionUndecided;
  state.ySeps[0] = {0, 10, 100, 10, kSeparatorBorder, 1};
  state.ySepCount = 1;
  // Slot 2999 goes with a count of 3000, so the arrays from init must be at least that long. A
  // value this far in shows whether reset zeroes beyond the first entries.
  state.xSeps[2999] = {50, 0, 50, 100, kSeparatorWhiteGap, 2};
  state.xSepCount = 3000;
  state.image = &image;
  state.rcgImage = &image;
  state.keisen = &keisen;
  createFld(&state.excludedFlds);
  createRecg(&state.ownRecgs);
  ASSERT_EQ(allocCellGrid(state, 2, 3), 1);
}

TEST(LayoutState, InitAllocatesZeroedArraysAndFreeReleasesThemTwiceSafely) {
  NoLeaks noLeaks;
  LayoutState state;
  state.charWidth = 12;  // whatever was there before is zeroed
  ASSERT_EQ(initLayoutState(state), 1);
  ASSERT_NE(state.ySeps, nullptr);
  ASSERT_NE(state.xSeps, nullptr);
  EXPECT_TRUE(allZero(state.ySeps));
  EXPECT_TRUE(allZero(state.xSeps));
  EXPECT_EQ(state.charWidth, 0);
  EXPECT_EQ(state.ySepCount, 0);
  EXPECT_EQ(state.outlines, nullptr);
  freeLayoutState(state);
  EXPECT_EQ(state.ySeps, nullptr);
  EXPECT_EQ(state.xSeps, nullptr);
  // The first call left both pointers null, and a second call must accept that.
  freeLayoutState(state);
}

TEST(LayoutState, InitReportsOutOfMemoryAndHoldsNoArray) {
  // With 1 the first allocation fails; with 2 the first succeeds and init has to give it back
  // itself, since both pointers must be null afterwards.
  for (unsigned long nth : {1UL, 2UL}) {
    NoLeaks noLeaks;
    LayoutState state{};
    {
      quvel::alloc::FailNthAllocation fail(nth);
      EXPECT_EQ(initLayoutState(state), -111) << "allocation " << nth;
    }
    EXPECT_EQ(state.ySeps, nullptr) << "allocation " << nth;
    EXPECT_EQ(state.xSeps, nullptr) << "allocation " << nth;
    freeLayoutState(state);
  }
}

TEST(LayoutState, ClearReleasesOwnedListsAndKeepsTheRest) {
  NoLeaks noLeaks;
  LayoutState state;
  ASSERT_EQ(initLayoutState(state), 1);
  {
    NoLeaks nothingReleased;
    clearLayoutState(state);  // a fresh record owns nothing yet
  }
  CPICT_INFO image{};
  KeisenLists keisen{};
  fill(state, image, keisen);
  SeparatorItem* ySeps = state.ySeps;
  clearLayoutState(state);
  EXPECT_EQ(state.excludedFlds, nullptr);
  EXPECT_EQ(state.ownRecgs, nullptr);
  EXPECT_EQ(state.cellGrid, nullptr);
  EXPECT_EQ(state.cellGridRows, 0);
  EXPECT_EQ(state.ySeps, ySeps);
  EXPECT_EQ(state.ySepCount, 1);
  EXPECT_EQ(state.ySeps[0].kind, kSeparatorBorder);
  EXPECT_EQ(state.xSepCount, 3000);
  EXPECT_EQ(state.charWidth, 40);
  EXPECT_EQ(state.attrs.code, kAreaCodeAuto);
  EXPECT_EQ(state.image, &image);
  EXPECT_EQ(state.keisen, &keisen);
  freeLayoutState(state);
}

TEST(LayoutState, ResetZeroesEverythingButKeepsTheArrays) {
  NoLeaks noLeaks;
  LayoutState state;
  ASSERT_EQ(initLayoutState(state), 1);
  CPICT_INFO image{};
  KeisenLists keisen{};
  fill(state, image, keisen);
  SeparatorItem* ySeps = state.ySeps;
  SeparatorItem* xSeps = state.xSeps;
  resetLayoutState(state);  // also releases what the record still owned
  EXPECT_EQ(state.ySeps, ySeps);
  EXPECT_EQ(state.xSeps, xSeps);
  EXPECT_TRUE(allZero(state.ySeps));
  EXPECT_TRUE(allZero(state.xSeps));
  EXPECT_EQ(state.ySepCount, 0);
  EXPECT_EQ(state.xSepCount, 0);
  EXPECT_EQ(state.workRect, quvel::Rect{});
  EXPECT_EQ(state.charWidth, 0);
  EXPECT_EQ(state.attrs, AreaAttributes{});
  EXPECT_EQ(state.image, nullptr);
  EXPECT_EQ(state.keisen, nullptr);
  EXPECT_EQ(state.excludedFlds, nullptr);
  EXPECT_EQ(state.cellGrid, nullptr);
  freeLayoutState(state);
}

TEST(LayoutState, CellGridIsReplacedAndReleasedWithItsOwnSize) {
  NoLeaks noLeaks;
  LayoutState state;
  ASSERT_EQ(initLayoutState(state), 1);
  ASSERT_EQ(allocCellGrid(state, 2, 3), 1);
  state.cellGrid[5].value = 9;
  // The counts move on; the grid is still released with the size it was made with.
  state.ySepCount = 10;
  // Counts of 10 and 1 no longer match the 2 by 3 grid, so a release that took its size from them
  // would get it wrong.
  state.xSepCount = 1;
  ASSERT_EQ(allocCellGrid(state, 4, 1), 1);
  EXPECT_EQ(state.cellGridRows, 4);
  EXPECT_EQ(state.cellGridColumns, 1);
  EXPECT_EQ(state.cellGrid[3].value, 0);
  {
    // The old 4 by 1 grid does not survive a failed replacement: the pointer ends null and the row
    // count zero.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(allocCellGrid(state, 3, 3), -111);
  }
  EXPECT_EQ(state.cellGrid, nullptr);
  EXPECT_EQ(state.cellGridRows, 0);
  EXPECT_EQ(allocCellGrid(state, 0, 5), 1);  // fewer than two separators: no grid
  EXPECT_EQ(state.cellGrid, nullptr);
  freeLayoutState(state);
}

TEST(LayoutState, ScopedStateReleasesOnExit) {
  NoLeaks noLeaks;
  ScopedLayoutState state;
  ASSERT_EQ(state.init(), 1);
  // The record owns this list, and the wrapper releases it on leaving the scope, so no free call
  // follows.
  createFld(&state->excludedFlds);
  EXPECT_NE((*state).ySeps, nullptr);
}

TEST(ClipRectToImage, ClampsToThePaddedRowWidthAndHeight) {
  CPICT_INFO image{};
  image.width = 1001;
  // 126 bytes hold 1008 pixels at one bit each, so the largest x is 1007, inside the row's
  // padding, although the width is 1001. The largest y is 499, the height minus one.
  image.bytesPerRow = 126;
  image.height = 500;
  struct Case {
    quvel::Rect in;
    quvel::Rect out;
  };
  const Case cases[] = {
      {{0, 0, 1000, 499}, {0, 0, 1000, 499}},
      {{-5, -1, 2000, 800}, {0, 0, 1007, 499}},
      {{10, 20, 1007, 499}, {10, 20, 1007, 499}},
      {{10, 20, 1008, 500}, {10, 20, 1007, 499}},
  };
  for (const Case& c : cases) {
    quvel::Rect r = c.in;
    EXPECT_EQ(&clipRectToImage(r, image), &r);
    EXPECT_EQ(r, c.out);
  }
}

}  // namespace
