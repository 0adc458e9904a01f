/*
 * Draws a synthetic page afresh for each test and compares the components that extraction finds
 * with the counts the drawing reported.
 */
#include <gtest/gtest.h>

#include "engine/core/components.h"
#include "engine/core/fixtures/synthetic_page.h"

namespace {

class PageComponents : public testing::Test {
 protected:
  void SetUp() override {
    drawn_ = pagetest::drawTextPage(page_);
    ASSERT_GT(drawn_.components, 0);
  }
  void TearDown() override { ClearCPictInfo(&page_); }

  CPICT_INFO page_;
  pagetest::PageContents drawn_;
  const quvel::Rect whole_{0, 0, pagetest::kA4Width - 1, pagetest::kA4Height - 1};
};

TEST_F(PageComponents, FindsEveryComponentOfAnA4Page) {
  Outline* list = nullptr;
  // Minimum 0 with keep 1 drops nothing and leaves the page unchanged, so the run groups below are
  // taken from the same pixels.
  ASSERT_EQ(extractOutlineList(&list, &page_, whole_, 1, 0, 1000000, 1), kComponentOk);
  EXPECT_EQ(numberOfOutline(list), drawn_.components);
  // The frame ends lowest, so it comes last.
  EXPECT_EQ(list->prev->y2, pagetest::kA4Height - 101);
  EXPECT_EQ(list->prev->x2 - list->prev->x1 + 1, pagetest::kA4Width - 200);
  freeOutlineList(&list);

  RunGroup* groups = nullptr;
  ASSERT_EQ(extractRunGroupList(&groups, &page_, whole_), kComponentOk);
  int n = 0;
  // The head of the ring holds no component, so counting starts after it.
  for (const RunGroup* g = groups->next; g != groups; g = g->next) ++n;
  EXPECT_EQ(n, drawn_.components);
  freeRunGroupList(&groups);
}

// Size is box width plus height: a dot's 5 + 5 = 10 falls just under the minimum of 11.
TEST_F(PageComponents, MinimumSizeDropsAndClearsTheDots) {
  Outline* list = nullptr;
  // The 5 x 5 dots have size 10; everything else is larger.
  ASSERT_EQ(extractOutlineList(&list, &page_, whole_, 1, 11, 1000000, 0), kComponentOk);
  EXPECT_EQ(numberOfOutline(list), drawn_.components - drawn_.smallDots);
  freeOutlineList(&list);
  // They were cleared from the page.
  ASSERT_EQ(extractOutlineList(&list, &page_, whole_, 1, 0, 1000000, 1), kComponentOk);
  // With minimum 0, any dot still on the page would be counted again.
  EXPECT_EQ(numberOfOutline(list), drawn_.components - drawn_.smallDots);
  freeOutlineList(&list);
}

}  // namespace
