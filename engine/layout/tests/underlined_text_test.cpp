#include <gtest/gtest.h>

#include <vector>

#include "engine/core/components.h"
#include "engine/layout/rules/region_keisen.h"
#include "engine/layout/tests/region_test_page.h"
#include "engine/layout/rules/underlined_text.h"

namespace {

using keisentest::makeKeisen;
using keisentest::OwnedLists;
using regiontest::Box;
using regiontest::boxes;
using regiontest::fieldBoxes;
using regiontest::OwnedLayout;

// A word of three T-shaped characters 3 mm wide standing on a solid
// underline of the word's length (rows 100-102): one component.
class UnderlinedText : public regiontest::RegionTest {
 protected:
  static constexpr std::int32_t kLeft = 200, kRight = 327;

  UnderlinedText() : lines_(makeKeisen({{kLeft, 101, kRight, 101}}), nullptr) {
    for (std::int32_t x : {200, 246, 292}) {
      fill(x, 60, x + 35, 64);
      fill(x + 16, 60, x + 19, 99);
    }
    fill(kLeft, 100, kRight, 102);
    state_.keisen = &lines_.lists;
    state_.charWidth = state_.charHeight = 36;
    EXPECT_EQ(extractOutlineList(&state_.outlines, page_.record(), state_.workRect, 1, 1, 1000000, 1), 1);
  }

  const quvel::Rect word_{kLeft, 60, kRight, 102};
  OwnedLists lines_;
  OwnedLayout out_;
};

TEST_F(UnderlinedText, MatchesOnlyASolidLineAlongTheWholeBottom) {
  const Keisen& line = *lines_.lists.horizontal->next;
  EXPECT_EQ(isSolidLine(page_.image(), line), 1);
  EXPECT_TRUE(isUnderlineOf(line, word_, state_));
  // 1.5 mm longer at one end: no match.
  Keisen longer = line;
  longer.x2 = kRight + 18;
  EXPECT_FALSE(isUnderlineOf(longer, word_, state_));
  // A dashed line is never solid.
  for (std::int32_t x = 400; x < 600; x += 16) fill(x, 300, x + 7, 301);
  Keisen dashed = line;
  dashed.x1 = 400, dashed.x2 = 599, dashed.y1 = dashed.y2 = 300;
  EXPECT_EQ(isSolidLine(page_.image(), dashed), 0);
}

// Japanese area: the characters come back without the line and replace the
// merged component; the word's box goes to the fifth list.
TEST_F(UnderlinedText, JapaneseWordsAreRestoredWithoutTheirLine) {
  ASSERT_EQ(boxes(state_.outlines), (std::vector<Box>{{kLeft, 60, kRight, 102}}));
  ASSERT_EQ(restoreUnderlinedOutline(state_, out_.flds), 1);
  EXPECT_EQ(boxes(state_.outlines), (std::vector<Box>{{200, 60, 235, 99}, {246, 60, 281, 99}, {292, 60, 327, 99}}));
  EXPECT_EQ(fieldBoxes(out_[kLayoutExtra]), (std::vector<Box>{{kLeft, 60, kRight, 102}}));
  EXPECT_TRUE(rcgBlack(217, 99));
  EXPECT_FALSE(rcgBlack(217, 100));
  EXPECT_FALSE(rcgBlack(240, 101));
  // The page's own lines are not touched.
  EXPECT_EQ(keisentest::flagsOf(lines_.lists.horizontal), (std::vector<int>{1}));
}

// European area: the component stays, marked, and the line makes no
// separator.
TEST_F(UnderlinedText, EuropeanWordsAreMarkedAndTheirLineWithdrawn) {
  state_.attrs.european = 1;
  OwnedLists copy;
  ASSERT_EQ(copyKeisenPair(&lines_.lists, copy.lists), 1);
  markKeisenActive(copy.lists);
  ASSERT_EQ(markUnderlinedEuropean(copy.lists, state_), 1);
  EXPECT_EQ(boxes(state_.outlines), (std::vector<Box>{{kLeft, 60, kRight, 102}}));
  EXPECT_EQ(state_.outlines->next->mark, kUnderlinedMark);
  ASSERT_EQ(makeKeisenSeparatorFlds(copy.lists, out_.flds, state_), 1);
  EXPECT_EQ(out_[kLayoutHSeparators], nullptr);
}

// A picture candidate no higher than the limit is underlined like a word;
// one more than 3 character heights high is not looked at.
TEST_F(UnderlinedText, PictureCandidatesWithinTheHeightLimitAreRestored) {
  freeOutlineList(&state_.outlines);
  for (const std::int32_t height : {36, 12}) {
    SCOPED_TRACE(height);
    freeLayoutFlds(&out_.flds);
    freeOutlineList(&state_.pictures);
    Outline* p = regiontest::addBox(&state_.pictures, {kLeft, 60, kRight, 102});
    p->kind = 101;
    state_.charHeight = height;
    ASSERT_EQ(restoreUnderlinedOutline(state_, out_.flds), 1);
    EXPECT_EQ(numberOfOutline(state_.pictures), height == 36 ? 0 : 1);
    EXPECT_EQ(numberOfFlds(out_[kLayoutExtra]), height == 36 ? 1 : 0);
  }
}

// The horizontal driver's step: a picture candidate holding the underline
// below a text line is restored into the line's characters.
TEST_F(UnderlinedText, PicturesHangingBelowALineAreRestoredIntoIt) {
  // The word as a line group whose children are its characters (without
  // the line), the underlined part as a picture candidate below it.
  freeOutlineList(&state_.outlines);
  Outline* line = regiontest::addBox(&state_.outlines, {kLeft, 60, kRight, 99});
  for (std::int32_t x : {200, 246, 292}) regiontest::addBox(&line->children, {x, 60, x + 35, 99});
  Outline* p = regiontest::addBox(&state_.pictures, {kLeft, 62, kRight, 102});
  p->kind = 101;
  ASSERT_EQ(restoreUnderlinedPictures(state_, out_.flds), 1);
  EXPECT_EQ(numberOfOutline(state_.pictures), 0);
  EXPECT_EQ(fieldBoxes(out_[kLayoutExtra]), (std::vector<Box>{{kLeft, 60, kRight, 102}}));
  EXPECT_EQ(numberOfOutline(line->children), 6);
  EXPECT_EQ(boxes(state_.outlines), (std::vector<Box>{{kLeft, 60, kRight, 99}}));
  EXPECT_FALSE(rcgBlack(240, 101));
}

}  // namespace
