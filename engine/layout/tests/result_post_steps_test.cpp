// The clean-ups and the caption merge of an area's result fields.
#include <gtest/gtest.h>

#include "engine/layout/regions/caption_merge.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/regions/result_cleanup.h"
#include "engine/layout/tests/result_fields.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using layouttest::addField;
using layouttest::addLine;
using layouttest::Box;
using layouttest::FieldList;
using layouttest::fieldBoxes;
using layouttest::lineBoxes;

TEST(AvgCharGapOfLine, CountsOnlyGapsOfZeroOrMore) {
  FieldList f;
  Fld* field = addField(&f.list, {0, 0, 200, 20});
  struct Case {
    std::vector<Box> boxes;
    int direction;
    int count;
    std::uint32_t mean;
  };
  const Case cases[] = {
      {{{0, 0, 9, 9}}, 0, 0, 0x7FFFFFFF},                                    // one box: no gap
      {{{0, 0, 9, 9}, {5, 0, 14, 9}}, 0, 0, 0x7FFFFFFF},                     // overlapping boxes only
      {{{0, 0, 9, 9}, {12, 0, 19, 9}, {25, 0, 30, 9}}, 0, 2, 4},            // gaps 3 and 6 -> 9 / 2
      {{{0, 0, 9, 9}, {15, 0, 19, 9}, {18, 0, 30, 9}}, 0, 1, 6},            // the -1 gap does not count
      {{{0, 0, 9, 9}, {0, 14, 9, 20}}, 1, 1, 5},                             // vertical: next.y1 - prev.y2
  };
  for (const Case& c : cases) {
    TextLine* line = addLine(field, c.boxes);
    std::uint32_t mean = 1;
    EXPECT_EQ(avgCharGapOfLine(line, c.direction, &mean), c.count) << c.boxes.size();
    EXPECT_EQ(mean, c.mean) << c.boxes.size();
  }
  TextLine* bare = createTextLine(&field->lines);
  std::uint32_t mean = 1;
  EXPECT_EQ(avgCharGapOfLine(bare, 0, &mean), -1);
  EXPECT_EQ(mean, 0u);
}

TEST(RemoveOverlappingTextLines, IdenticalSecondFieldLosesEveryLineAndGoes) {
  dorvane::test::NoLeaks noLeaks;
  FieldList f;
  for (int i = 0; i < 2; ++i) {
    Fld* field = addField(&f.list, {10, 10, 109, 49});
    addLine(field, {{10, 10, 29, 29}, {40, 10, 59, 29}});
    addLine(field, {{10, 30, 29, 49}, {40, 30, 59, 49}});
  }
  Fld* first = f.list->next;
  EXPECT_EQ(removeOverlappingTextLines(&f.list), 1);
  ASSERT_EQ(numberOfFlds(f.list), 1);
  EXPECT_EQ(f.list->next, first);
  EXPECT_EQ(numberOfTextLines(first->lines), 2);
}

// A line of Q overlapping a line of R: Q's single-box line loses its box
// when R's line counts a gap; a single-box line of R removes nothing.
TEST(RemoveOverlappingTextLines, RepeatedBoxesGoFromTheLooserLine) {
  {
    FieldList f;
    Fld* r = addField(&f.list, {0, 0, 99, 19});
    addLine(r, {{0, 0, 19, 19}, {30, 0, 49, 19}});
    Fld* q = addField(&f.list, {25, 5, 120, 40});
    const Box qLine{25, 5, 120, 40};  // not inside R's line
    addLine(q, {{31, 1, 48, 18}}, &qLine);
    Fld* keep = addField(&f.list, {25, 5, 120, 40});
    addLine(keep, {{100, 30, 120, 40}});
    EXPECT_EQ(removeOverlappingTextLines(&f.list), 1);
    // q emptied and deleted; the field that repeats nothing keeps its line.
    ASSERT_EQ(numberOfFlds(f.list), 2);
    EXPECT_EQ(f.list->next->next, keep);
    EXPECT_EQ(numberOfTextLines(keep->lines), 1);
  }
  {
    FieldList f;
    Fld* r = addField(&f.list, {0, 0, 49, 19});
    addLine(r, {{0, 0, 49, 19}});
    Fld* q = addField(&f.list, {20, 5, 100, 25});
    addLine(q, {{20, 5, 30, 15}, {40, 5, 100, 25}});
    EXPECT_EQ(removeOverlappingTextLines(&f.list), 1);
    ASSERT_EQ(numberOfFlds(f.list), 2);
    EXPECT_EQ(numberOfRecgs(q->lines->next->recg), 2);
  }
}

// Q keeps a box that no box of R covers: its line and the field shrink to
// the boxes left.
TEST(RemoveOverlappingTextLines, LineAndFieldRefittedToTheBoxesLeft) {
  FieldList f;
  Fld* r = addField(&f.list, {0, 0, 99, 19});
  addLine(r, {{0, 0, 19, 19}, {25, 0, 44, 19}, {50, 0, 69, 19}});
  Fld* q = addField(&f.list, {0, 0, 150, 30});
  addLine(q, {{26, 2, 43, 18}, {130, 2, 150, 30}});
  EXPECT_EQ(removeOverlappingTextLines(&f.list), 1);
  ASSERT_EQ(numberOfFlds(f.list), 2);
  EXPECT_EQ(lineBoxes(q), (std::vector<Box>{{130, 2, 150, 30}}));
  EXPECT_EQ(fieldBoxes(f.list)[1], (Box{130, 2, 150, 30}));
}

TEST(RemoveOverlappingTextLines, EmptyListIsFreed) {
  Fld* list = nullptr;
  freeFldBp(createFld(&list));  // a bare sentinel
  EXPECT_EQ(removeOverlappingTextLines(&list), 1);
  EXPECT_EQ(list, nullptr);
}

// An all-black page: the classifier calls every rectangle a picture.
class PictureSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    imgtest::make(image.p, 800, 800, 1, [](int, int) { return 1u; }, 400);
    ASSERT_EQ(initLayoutState(state), 1);
    state.image = image.get();
    state.charWidth = state.charHeight = 40;
    state.lineGap = state.columnGap = 20;
    state.innerAreaRect = {0, 0, 799, 799};
  }
  void TearDown() override { freeLayoutState(state); }

  imgtest::Pict image;
  LayoutState state{};
};

TEST_F(PictureSteps, OnlyASurePictureOfKind101Swallows) {
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  ASSERT_EQ(classifyAreaKind(kind, image.get(), {100, 100, 399, 399}, p1, p2, PageContext{}), 1);
  ASSERT_EQ(kind, kFldKindPicture);
  ASSERT_GE(p1, 0.7);
  for (const std::uint8_t pictureKind : {std::uint8_t{kFldKindPicture}, std::uint8_t{104}}) {
    FieldList f;
    addField(&f.list, {100, 100, 399, 399}, pictureKind);
    addField(&f.list, {150, 150, 200, 200}, kFldKindText);
    addField(&f.list, {300, 300, 399, 399}, kFldKindTable);
    addField(&f.list, {350, 350, 450, 450}, kFldKindText);  // reaches out
    EXPECT_EQ(deleteFldsInsidePicture(state, &f.list), 1);
    EXPECT_EQ(numberOfFlds(f.list), pictureKind == kFldKindPicture ? 2 : 4) << int(pictureKind);
  }
}

struct CaptionCase {
  const char* what;
  Box text;
  std::int16_t charSize;
  std::int16_t charGap;
  bool merged;
};

// A small picture (below 20 character sizes) and one text field.
TEST_F(PictureSteps, CaptionOfASmallPicture) {
  const CaptionCase cases[] = {
      {"small type just below", {100, 330, 300, 350}, 20, 0, true},
      {"small type beside", {330, 150, 360, 250}, 20, 0, true},
      {"too far below", {100, 345, 300, 365}, 20, 0, false},
      {"body-size type", {100, 330, 300, 350}, 40, 0, false},
      {"body-size type, tight spacing", {100, 330, 300, 350}, 40, 10, true},
      {"larger than the picture", {50, 0, 500, 320}, 20, 0, false},
  };
  for (const CaptionCase& c : cases) {
    FieldList f;
    addField(&f.list, {100, 100, 299, 299}, kFldKindPicture);
    Fld* t = addField(&f.list, c.text);
    t->charWidth = t->charHeight = c.charSize;
    t->charGap = c.charGap;
    EXPECT_EQ(mergeCaptionFlds(state, &f.list), 1) << c.what;
    if (c.merged) {
      Box u{std::min(100, c.text[0]), std::min(100, c.text[1]), std::max(299, c.text[2]), std::max(299, c.text[3])};
      EXPECT_EQ(fieldBoxes(f.list), (std::vector<Box>{u})) << c.what;
    } else {
      EXPECT_EQ(numberOfFlds(f.list), 2) << c.what;
      EXPECT_EQ(fieldBoxes(f.list)[0], (Box{100, 100, 299, 299})) << c.what;
    }
  }
}

TEST_F(PictureSteps, PicturePiecesWithinOneCharacterJoin) {
  FieldList f;
  addField(&f.list, {100, 100, 299, 299}, kFldKindPicture);
  addField(&f.list, {300, 120, 335, 200}, 104);                 // within cw right of it
  addField(&f.list, {100, 300, 200, 345}, kFldKindPicture);     // 6 px beyond ch below
  addField(&f.list, {500, 500, 520, 520}, kFldKindTable);       // never merged
  EXPECT_EQ(mergeCaptionFlds(state, &f.list), 1);
  EXPECT_EQ(fieldBoxes(f.list), (std::vector<Box>{{100, 100, 335, 299}, {100, 300, 200, 345}, {500, 500, 520, 520}}));
}

// A large picture (at least 20 character heights) takes a text field lying
// inside it without classification.
TEST_F(PictureSteps, TextInsideALargePictureJoinsWithoutClassification) {
  LayoutState blank = state;
  blank.image = nullptr;  // any classification would fail
  blank.innerAreaRect = {300, 300, 400, 400};
  FieldList f;
  addField(&f.list, {0, 0, 899, 899}, kFldKindPicture);
  Fld* t = addField(&f.list, {400, 400, 500, 420});
  t->charWidth = t->charHeight = 20;
  EXPECT_EQ(mergeCaptionFlds(blank, &f.list), 1);
  EXPECT_EQ(fieldBoxes(f.list), (std::vector<Box>{{0, 0, 899, 899}}));
}

// A very large picture (over 40 character widths and half the inner
// rectangle) reaching beyond the inner rectangle sends a caption outside it
// to the classifier; the black page makes both pictures, so the caption
// joins. A classification that runs out of memory ends the step with -111.
TEST_F(PictureSteps, CaptionOfAVeryLargePictureIsClassified) {
  imgtest::make(image.p, 1000, 1000, 1, [](int, int) { return 1u; }, 400);
  state.image = image.get();
  state.charWidth = state.charHeight = 20;
  state.innerAreaRect = {100, 100, 800, 700};
  for (unsigned long n = 1;; ++n) {
    FieldList f;
    addField(&f.list, {0, 0, 899, 809}, kFldKindPicture);
    Fld* t = addField(&f.list, {100, 825, 300, 845});
    t->charWidth = t->charHeight = 10;
    dorvane::test::FailingRun run(n);
    const int result = mergeCaptionFlds(state, &f.list);
    const bool failed = run.finish();
    if (failed) {
      EXPECT_EQ(result, -111) << n;
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(fieldBoxes(f.list), (std::vector<Box>{{0, 0, 899, 845}}));
    EXPECT_GT(n, 1u) << "the classifier did not run";
    break;
  }
}

}  // namespace
