#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/components.h"
#include "engine/layout/rules/dotted_separators.h"
#include "engine/layout/pipeline/layout_main.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/fixtures/mixed_page.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "engine/layout/tests/region_test_page.h"
#include "records/circular_list.h"
#include "records/text_line_list.h"

namespace {

using keisentest::linesOf;
using keisentest::OwnedLists;
using regiontest::Box;
using regiontest::boxes;
using regiontest::fieldBoxes;
using regiontest::OwnedLayout;

Fld* addArea(Fld** list, const Box& b, std::uint8_t code, std::uint8_t kind = 0) {
  Fld* f = createFld(list);
  f->x1 = b[0], f->y1 = b[1], f->x2 = b[2], f->y2 = b[3];
  f->attr.code = code;
  f->attr.kind = kind;
  return f;
}

class LayoutMain : public regiontest::RegionTest {
 protected:
  int layout(std::int16_t keep = 0) {
    return layoutFldList(&flds_.flds, page_.record(), rcg_.record(), nullptr, keep, nullptr, reader_.context());
  }
  OwnedLayout flds_;
  // The segmentation's judgements read every box well.
  layouttest::FakeRecogniser reader_;
};

// Caller separators go by their shape: wider than high to [2], otherwise
// (a square too) to [3]; their flag byte keeps only the bits of 0xE4 and
// gains 0x04, and the separator measurement takes the double-line bit 0x20
// of a caller's separator away. Pictures become picture fields; excluded
// areas nothing. The area list is consumed.
TEST_F(LayoutMain, AreasAreTreatedByTheirCode) {
  addArea(&flds_[kLayoutAreas], {10, 10, 109, 109}, kAreaCodeSeparator, 0xFF);
  addArea(&flds_[kLayoutAreas], {10, 200, 110, 299}, kAreaCodeSeparator, 0x13);
  addArea(&flds_[kLayoutAreas], {300, 300, 400, 400}, kAreaCodePicture);
  addArea(&flds_[kLayoutAreas], {500, 300, 600, 400}, kAreaCodeExcluded);
  ASSERT_EQ(layout(), 1);
  EXPECT_EQ(flds_[kLayoutAreas], nullptr);
  ASSERT_EQ(fieldBoxes(flds_[kLayoutVSeparators]), (std::vector<Box>{{10, 10, 109, 109}}));
  ASSERT_EQ(fieldBoxes(flds_[kLayoutHSeparators]), (std::vector<Box>{{10, 200, 110, 299}}));
  EXPECT_EQ(flds_[kLayoutVSeparators]->next->attr.kind, 0xC4);
  EXPECT_EQ(flds_[kLayoutHSeparators]->next->attr.kind, 0x04);
  ASSERT_EQ(fieldBoxes(flds_[kLayoutFields]), (std::vector<Box>{{300, 300, 400, 400}}));
  EXPECT_EQ(flds_[kLayoutFields]->next->attr.kind, kFldKindPicture);
  EXPECT_EQ(flds_[kLayoutFields]->next->attr.code, kAreaCodePicture);
}

TEST_F(LayoutMain, OnlyExcludedAreasGiveNothing) {
  addArea(&flds_[kLayoutAreas], {0, 0, 50, 50}, kAreaCodeExcluded);
  ASSERT_EQ(layout(), 1);
  for (int i = 0; i < kLayoutLists; ++i) EXPECT_EQ(flds_[i], nullptr) << i;
}

// Separators of the caller and of earlier areas start every later area,
// except those made from found lines (0x02); copies lose 0x02 and 0x08.
TEST_F(LayoutMain, SeparatorCopiesStartTheNextArea) {
  OwnedLayout target;
  addArea(&flds_[kLayoutHSeparators], {0, 5, 90, 5}, 0, kSeparatorFromArrays | kSeparatorClass8 | kSeparatorDotted);
  addArea(&flds_[kLayoutHSeparators], {0, 9, 90, 9}, 0, kSeparatorClass2);
  addArea(&flds_[kLayoutVSeparators], {7, 0, 7, 90}, 0, kSeparatorClass4);
  ASSERT_EQ(copySeparatorFlds(&flds_.flds, &target.flds), 1);
  ASSERT_EQ(fieldBoxes(target[kLayoutHSeparators]), (std::vector<Box>{{0, 5, 90, 5}}));
  EXPECT_EQ(target[kLayoutHSeparators]->next->attr.kind, kSeparatorFromArrays | kSeparatorClass4 | kSeparatorDotted);
  EXPECT_EQ(numberOfFlds(target[kLayoutVSeparators]), 1);
}

// The text lines of text fields and of table cells reach the recognition
// image; pictures and cells with byte 34 do not; restored underline areas
// keep what the recognition image held.
TEST_F(LayoutMain, TextLinesAreCopiedIntoTheRecognitionImage) {
  fill(0, 0, kWidth - 1, kHeight - 1);
  const auto addLine = [](Fld* f, const Box& b) {
    TextLine* l = createTextLine(&f->lines);
    l->x1 = b[0], l->y1 = b[1], l->x2 = b[2], l->y2 = b[3];
  };
  addLine(addArea(&flds_[kLayoutFields], {10, 10, 100, 30}, 0, kFldKindText), {10, 10, 100, 30});
  addLine(addArea(&flds_[kLayoutFields], {10, 50, 100, 70}, 0, kFldKindPicture), {10, 50, 100, 70});
  Fld* table = addArea(&flds_[kLayoutFields], {200, 10, 400, 100}, 0, kFldKindTable);
  addLine(addArea(&table->cells, {200, 10, 300, 50}, 0, kFldKindCellText), {210, 20, 290, 40});
  Fld* skipped = addArea(&table->cells, {300, 10, 400, 50}, 0, kFldKindCellText);
  skipped->attr.removeTouchingRules = 1;
  addLine(skipped, {310, 20, 390, 40});
  addArea(&flds_[kLayoutExtra], {20, 15, 40, 25}, 0);
  ASSERT_EQ(copyTextLinesToRcgImage(&flds_.flds, page_.record(), rcg_.record()), 1);
  EXPECT_TRUE(rcgBlack(10, 10));
  EXPECT_TRUE(rcgBlack(100, 30));
  EXPECT_FALSE(rcgBlack(30, 20));  // the restored area keeps its white
  EXPECT_FALSE(rcgBlack(50, 60));
  EXPECT_TRUE(rcgBlack(250, 30));
  EXPECT_FALSE(rcgBlack(350, 30));
}

// The separator areas with a failing allocation: -111 and every list freed.
TEST_F(LayoutMain, MemoryFailureFreesEveryList) {
  for (unsigned long nth = 1; nth < 6; ++nth) {
    addArea(&flds_[kLayoutAreas], {10, 10, 109, 109}, kAreaCodeSeparator);
    addArea(&flds_[kLayoutAreas], {10, 200, 110, 299}, kAreaCodeSeparator);
    quvel::alloc::FailNthAllocation fail(nth);
    const int r = layout();
    if (r == -111) {
      for (int i = 0; i < kLayoutLists; ++i) EXPECT_EQ(flds_[i], nullptr) << nth;
    }
    freeLayoutFlds(&flds_.flds);
  }
}

// A table area whose ruled lines touch its characters: after the removal
// the area's components are those of the recognition image, each once.
TEST_F(LayoutMain, TouchingLinesRemovalLeavesEachComponentOnce) {
  for (std::int32_t y : {100, 200, 300}) fill(100, y, 700, y + 2);
  for (std::int32_t x : {100, 400, 700}) fill(x, 100, x + 2, 302);
  for (std::int32_t x : {150, 250, 450, 550}) {
    fill(x, 180, x + 30, 183);
    fill(x + 14, 180, x + 17, 222);  // runs through the row line
    fill(x, 240, x + 30, 270);
  }
  state_.attrs.code = kAreaCodeAuto;
  state_.attrs.table = 1;
  state_.attrs.removeTouchingRules = 1;
  ASSERT_EQ(extractOutlineList(&state_.outlines, page_.record(), state_.workRect, 1, 4, 1000000, 0), 1);
  ASSERT_EQ(removeTouchingLines(state_), 1);
  Outline* fresh = nullptr;
  ASSERT_EQ(extractOutlineList(&fresh, rcg_.record(), state_.workRect, 1, 4, 1000000, 1), 1);
  std::vector<Box> now = boxes(state_.outlines), expected = boxes(fresh);
  freeOutlineList(&fresh);
  std::sort(now.begin(), now.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(now, expected);
  EXPECT_EQ(std::set<Box>(now.begin(), now.end()).size(), now.size());
  EXPECT_EQ(now.size(), 8u);
  EXPECT_FALSE(rcgBlack(300, 101));
  EXPECT_FALSE(rcgBlack(150, 201));
  EXPECT_TRUE(rcgBlack(165, 201));
}

class RegionPipeline : public LayoutMain {
 protected:
  RegionPipeline() {
    state_.page = reader_.context();
    for (int i = 0; i < 5; ++i) fill(100 + i * 50, 100, 135 + i * 50, 135);
  }
  int run(AreaAttributes& attrs, std::int16_t keep, CPICT_INFO* closed = nullptr) {
    const quvel::Rect rects[2] = {{0, 0, kWidth - 1, kHeight - 1}, {0, 0, kWidth - 1, kHeight - 1}};
    return layoutArea(rects, &flds_.flds, page_.record(), rcg_.record(), nullptr, &attrs, nullptr, nullptr, keep,
                      state_, closed);
  }
};

// The driver of the direction lays the area's characters out as one line of
// text; the state is cleared after the run unless it is to be kept.
TEST_F(RegionPipeline, TheDriverLaysTheCharactersOut) {
  AreaAttributes attrs{};
  ASSERT_EQ(run(attrs, kPipelineNormal), 1);
  const Fld* fields = flds_[kLayoutFields];
  ASSERT_EQ(numberOfFlds(fields), 1);
  EXPECT_EQ(fields->next->attr.kind, kFldKindText);
  EXPECT_EQ(numberOfTextLines(fields->next->lines), 1);
  EXPECT_EQ(state_.outlines, nullptr);
  freeLayoutFlds(&flds_.flds);
  ASSERT_EQ(run(attrs, kPipelineKeepState), 1);
  EXPECT_NE(state_.outlines, nullptr);
}

// The closed image lends its pixels while the components are found; the
// image has its own again afterwards, and its specks that the closed image
// lacks are gone.
TEST_F(RegionPipeline, TheImageGetsItsOwnPixelsBack) {
  keisentest::TestPage closed(kWidth, kHeight, regiontest::kDpi);
  for (int i = 0; i < 5; ++i) closed.fill(98 + i * 50, 98, 137 + i * 50, 137);
  fill(900, 700, 900, 700);
  std::uint8_t* own = page_.image().pixels;
  AreaAttributes attrs{};
  ASSERT_EQ(run(attrs, kPipelineKeepState, closed.record()), 1);
  EXPECT_EQ(page_.image().pixels, own);
  EXPECT_FALSE(bitIsSet(bitRow(page_.image(), 700), 900));
}

// Every allocation of a layout of a caller's text area (dotted rule, an
// underlined word, ruled lines) failing in turn: -111 or success, and
// nothing is left behind.
TEST_F(RegionPipeline, EveryMemoryFailureIsReportedAndCleanedUp) {
  for (int i = 0; i < 8; ++i) mixedpage::drawDot(page_.image(), 100 + i * 24, 300);
  fill(100, 400, 135, 440);
  fill(150, 400, 185, 440);
  fill(100, 440, 185, 442);
  fill(100, 600, 900, 602);
  OwnedLists lines(keisentest::makeKeisen({{100, 441, 185, 441}, {100, 601, 900, 601}}), nullptr);
  const auto addTextArea = [&] {
    Fld* area = addArea(&flds_[kLayoutAreas], {50, 50, 1000, 700}, kAreaCodeText);
    area->attr.hDottedLines = 1;
    area->attr.removeUnderlines = 1;
  };
  const auto layoutOnce = [&] {
    return layoutFldList(&flds_.flds, page_.record(), rcg_.record(), &lines.lists, 0, nullptr, reader_.context());
  };
  addTextArea();
  const unsigned long before = quvel::alloc::allocCount();
  ASSERT_EQ(layoutOnce(), 1);
  const unsigned long count = quvel::alloc::allocCount() - before;
  // The dotted rule, the underline and the long line.
  EXPECT_EQ(dorvane::test::listValues(flds_[kLayoutHSeparators], [](const Fld* f) { return int{f->attr.kind}; }),
            (std::vector<int>{kDottedSeparatorFlags, kSeparatorClass2, kSeparatorClass2}));
  ASSERT_EQ(numberOfFlds(flds_[kLayoutExtra]), 1);        // the underlined word
  freeLayoutFlds(&flds_.flds);
  for (unsigned long nth = 1; nth <= count; ++nth) {
    dorvane::test::NoLeaks noLeaks;
    addTextArea();
    int r = 0;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      r = layoutOnce();
    }
    freeLayoutFlds(&flds_.flds);
    ASSERT_TRUE(r == 1 || r == -111) << nth;
  }
}

// Void ruled lines: with rows only, the white gap between the two rows of
// text and the borders above and below them become horizontal lines across
// the text, and no vertical line is made.
TEST_F(RegionPipeline, VoidRuledLinesComeFromTheRowSeparators) {
  for (int i = 0; i < 5; ++i) fill(100 + i * 50, 260, 135 + i * 50, 295);
  OwnedLists out;
  ASSERT_EQ(makeVoidKeisen(&out.lists, {0, 0, 599, 399}, nullptr, 1, 0, kDirectionHorizontal, page_.record(),
                           nullptr, reader_.context()),
            1);
  EXPECT_EQ(linesOf(out.lists.horizontal),
            (std::vector<keisentest::Line>{{100, 99, 335, 99}, {100, 197, 335, 197}, {100, 296, 335, 296}}));
  EXPECT_EQ(keisentest::flagsOf(out.lists.horizontal),
            (std::vector<int>{kSeparatorBorder, kSeparatorWhiteGap, kSeparatorBorder}));
  EXPECT_EQ(out.lists.vertical, nullptr);
}

}  // namespace

namespace {

// An automatic area whose characters stand as far apart across as down:
// only the trial layouts decide its writing direction. The layout main hands
// the region pipeline's trials to its work state, so its fields are those of
// a run with the pipeline's trials, not of a run without them.
TEST_F(LayoutMain, TheLayoutMainHandsThePipelinesTrialsDown) {
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) fill(200 + col * 50, 150 + row * 50, 235 + col * 50, 185 + row * 50);
  const quvel::Rect area{150, 100, 650, 600};
  const auto directionsOf = [](const Fld* list) {
    std::vector<int> d;
    // Direction and kind of each field, as direction x 1000 + kind.
    for (const Fld* f : dorvane::listNodes(list)) d.push_back(f->attr.direction * 1000 + f->attr.kind);
    return d;
  };
  const auto runArea = [&](const TrialLayout* trials) {
    OwnedLayout out;
    AreaAttributes attrs{};
    attrs.code = kAreaCodeAuto;
    attrs.direction = kDirectionUndecided;
    const quvel::Rect rects[2] = {area, area};
    state_.page = reader_.context();
    state_.trialLayout = trials;
    EXPECT_EQ(layoutArea(rects, &out.flds, page_.record(), rcg_.record(), nullptr, &attrs, nullptr, nullptr, 0,
                         state_, nullptr),
              1);
    return directionsOf(out[kLayoutFields]);
  };
  // Without trials the direction stays undecided (4); the pipeline's trial
  // layouts decide it (0, written across).
  const PipelineTrials pipeline;
  const std::vector<int> withTrials = runArea(&pipeline);
  EXPECT_EQ(withTrials, (std::vector<int>{kFldKindTable}));
  EXPECT_EQ(runArea(nullptr), (std::vector<int>{kDirectionUndecided * 1000 + kFldKindTable}));

  Fld* a = addArea(&flds_[kLayoutAreas], {area.x1, area.y1, area.x2, area.y2}, kAreaCodeAuto);
  a->attr.direction = kDirectionUndecided;
  ASSERT_EQ(layout(), 1);
  EXPECT_EQ(directionsOf(flds_[kLayoutFields]), withTrials);
}

}  // namespace
