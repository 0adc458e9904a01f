// The table test and its measures (empty bands, long ruled rows, the
// separator grid of a trial layout) and the decision on picture candidates,
// on regions of a 300 dpi page (u = 12 pixels per millimetre).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/layout/measures/band_measures.h"
#include "engine/layout/pipeline/picture_decision.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/pipeline/table_decision.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "engine/layout/tests/region_test_page.h"
#include "records/outline_lists.h"
#include "platform/alloc/alloc.h"

namespace {

using regiontest::addBox;
using regiontest::boxes;
using regiontest::RegionTest;
using Box = dorvane::test::Box;

// The discriminant against values worked out once from its two linear
// scores.
TEST(TableDiscriminant, MatchesTheFixedWeights) {
  struct Case {
    std::array<std::int32_t, 4> rows, columns;
    double d;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, -0.80963},
      {{4, 2, 1, 5}, {3, 1, 0, 4}, 1.14044},
      {{0, 0, 0, 1}, {0, 0, 0, 1}, -0.98828},
      {{2, 0, 0, 1}, {2, 2, 0, 3}, 1.33204},
  };
  for (const Case& c : cases) EXPECT_NEAR(tableDiscriminant(c.rows, c.columns), c.d, 1e-9);
}

class BandMeasures : public RegionTest {
 protected:
  BandMeasures() {
    state_.charWidth = 40;
    state_.charHeight = 40;
  }
  static constexpr quvel::Rect kRect{100, 100, 599, 399};  // 500 x 300
};

// Empty row bands: too low ones drop out of both counts, high ones count
// in [1], and a high one crossed by a long rule in [2]. A component
// narrower than 7 % of the width leaves its rows empty.
TEST_F(BandMeasures, RowBandsAreFilteredByHeight) {
  struct Case {
    std::int32_t gap;  // empty rows between the two text blocks
    bool ruled;        // a rule across the gap
    std::array<std::int32_t, 3> expected;  // results [1], [2], [3]
  };
  const Case cases[] = {
      {2, false, {0, 0, 1}},   // 5 % of the character height: deleted at once
      {10, false, {0, 0, 2}},  // above 10 %, below 120 %
      {60, false, {1, 0, 2}},
      {60, true, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    freeOutlineList(&state_.outlines);
    freeOutlineList(&state_.hLines);
    addBox(&state_.outlines, {90, 90, 610, 249});
    addBox(&state_.outlines, {90, 250 + c.gap, 610, 410});
    addBox(&state_.outlines, {300, 250, 329, 250 + c.gap - 1});  // 30 pixels wide: below 7 %
    if (c.ruled) addBox(&state_.hLines, {100, 270, 599, 272});
    std::array<std::int32_t, 4> r{};
    ASSERT_EQ(measureRowBands(kRect, r, state_), 1);
    EXPECT_EQ((std::array<std::int32_t, 3>{r[1], r[2], r[3]}), c.expected);
  }
}

// Pieces of one rule within 2 mm of each other vertically add up.
TEST_F(BandMeasures, RulePiecesWithinTwoMillimetresMakeOneRow) {
  struct Case {
    std::int32_t drop;  // vertical offset of the second piece
    std::int32_t rows;
  };
  for (const Case c : {Case{12, 1}, Case{36, 0}}) {
    freeOutlineList(&state_.hLines);
    addBox(&state_.hLines, {100, 200, 324, 202});
    addBox(&state_.hLines, {325, 200 + c.drop, 549, 202 + c.drop});  // together 90 % of the width
    EXPECT_EQ(countLongHLineRows(kRect, state_), c.rows) << c.drop;
  }
  // A rule touching the rectangle's top edge is not inside it.
  freeOutlineList(&state_.hLines);
  addBox(&state_.hLines, {100, 100, 599, 102});
  EXPECT_EQ(countLongHLineRows(kRect, state_), 0);
}

// The column twin: a long rule, a wide empty band crossed by it, and a
// half-height rule that does not count.
TEST_F(BandMeasures, ColumnBandsCountRulesAndGaps) {
  addBox(&state_.vLines, {300, 100, 302, 399});
  addBox(&state_.vLines, {450, 100, 452, 250});
  addBox(&state_.outlines, {90, 90, 279, 410});
  addBox(&state_.outlines, {340, 90, 610, 410});  // a 60-pixel gap: 150 % of the character width
  std::array<std::int32_t, 4> r{};
  ASSERT_EQ(measureColumnBands(kRect, r, state_), 1);
  EXPECT_EQ(r, (std::array<std::int32_t, 4>{1, 1, 1, 2}));
}

// ---- The separator grid

class SeparatorGrid : public RegionTest {
 protected:
  struct Sep {
    std::int32_t at;
    std::int16_t kind;
  };
  // Row separators across x 0..600, column separators down y 0..600.
  void setSeparators(const std::vector<Sep>& rows, const std::vector<Sep>& columns) {
    state_.ySepCount = 0;
    for (const Sep& s : rows) state_.ySeps[state_.ySepCount++] = SeparatorItem{0, s.at, 600, s.at, s.kind, 0};
    state_.xSepCount = 0;
    for (const Sep& s : columns) state_.xSeps[state_.xSepCount++] = SeparatorItem{s.at, 0, s.at, 600, s.kind, 0};
  }
  void addCentre(std::int32_t x, std::int32_t y) { addBox(&state_.outlines, {x - 5, y - 5, x + 5, y + 5}); }
};

TEST_F(SeparatorGrid, CellModesChooseTheBoundingSeparators) {
  setSeparators({{0, kSeparatorRuledLine}, {100, kSeparatorWhiteGap}, {200, kSeparatorRuledLine}},
                {{0, kSeparatorBorder}, {300, kSeparatorWhiteGap}, {600, kSeparatorBorder}});
  addCentre(150, 50);
  GridCellCounts c{};
  ASSERT_EQ(countGridRowCells(c, state_, 1, 1), 1);
  EXPECT_EQ((std::array{c.fullBands, c.incompleteBands, c.occupiedCells, c.emptyCells}),
            (std::array<std::int32_t, 4>{0, 2, 1, 3}));
  ASSERT_EQ(countGridRowCells(c, state_, 0, 0), 1);
  EXPECT_EQ((std::array{c.fullBands, c.incompleteBands, c.occupiedCells, c.emptyCells}),
            (std::array<std::int32_t, 4>{1, 0, 1, 0}));
  ASSERT_EQ(countGridColumnCells(c, state_, 1, 1), 1);
  EXPECT_EQ((std::array{c.fullBands, c.incompleteBands, c.occupiedCells, c.emptyCells}),
            (std::array<std::int32_t, 4>{0, 2, 1, 3}));
}

// Ruled rows that bound about as many full bands need no row separation;
// white gaps outnumbering the rules ask for it. A vertical trial asks for
// rows only when it found no ruled row.
TEST_F(SeparatorGrid, RowFlagWeighsRulesAgainstFullBands) {
  struct Case {
    std::vector<Sep> rows;
    std::vector<std::int32_t> filledBandCentres;
    std::uint8_t direction;
    std::uint8_t rowFlag;
  };
  const std::int16_t r = kSeparatorRuledLine, w = kSeparatorWhiteGap;
  const std::vector<Case> cases = {
      {{{0, r}, {100, r}, {200, r}, {300, r}}, {50, 150, 250}, kDirectionHorizontal, 0},
      {{{0, r}, {40, w}, {80, w}, {100, r}, {140, w}, {180, w}, {200, r}, {240, w}, {280, w}, {300, r}},
       {20, 60},
       kDirectionHorizontal,
       1},
      {{{0, r}, {100, r}}, {}, kDirectionDecidedVertical, 0},
      {{{0, w}, {100, w}}, {50}, kDirectionVertical, 1},
  };
  for (const Case& c : cases) {
    freeOutlineList(&state_.outlines);
    setSeparators(c.rows, {{0, kSeparatorBorder}, {600, kSeparatorBorder}});
    for (const std::int32_t y : c.filledBandCentres) addCentre(300, y);
    state_.attrs.direction = c.direction;
    std::uint8_t rowFlag = 9, columnFlag = 9;
    judgeSeparatorGrid(state_, &rowFlag, &columnFlag);
    EXPECT_EQ(rowFlag, c.rowFlag) << c.rows.size();
    EXPECT_EQ(columnFlag, 0);  // no white column separator
  }
}

// The trial lays the widened rectangle out as an automatic table area with
// the segmentation driver and keeps its state for the judgement; the
// region's own state is untouched.
TEST_F(SeparatorGrid, TrialLayoutLeavesTheRegionsStateAlone) {
  for (int i = 0; i < 5; ++i) fill(200 + i * 50, 200, 235 + i * 50, 235);
  state_.attrs.direction = kDirectionDecidedHorizontal;
  state_.attrs.code = kAreaCodeText;
  state_.attrs.removeUnderlines = 1;
  addBox(&state_.outlines, {1, 1, 5, 5});
  const AreaAttributes before = state_.attrs;
  std::uint8_t rowFlag = 9, columnFlag = 9, direction = 0;
  ASSERT_EQ(measureSeparatorGrid({150, 150, 500, 300}, &rowFlag, &columnFlag, state_, &direction), 1);
  // The automatic trial area keeps direction 0; its white gaps between the
  // characters ask for columns.
  EXPECT_EQ(direction, kDirectionHorizontal);
  EXPECT_EQ(rowFlag, 0);
  EXPECT_EQ(columnFlag, 1);
  EXPECT_EQ(numberOfOutline(state_.outlines), 1);
  EXPECT_EQ(state_.attrs.code, before.code);
  EXPECT_EQ(state_.attrs.removeUnderlines, before.removeUnderlines);
}

// A trial state that cannot be made ends the measure with -111 and leaves
// nothing allocated.
TEST_F(SeparatorGrid, FailedTrialStateIsReported) {
  for (unsigned long nth : {1ul, 2ul}) {
    const std::size_t live = quvel::alloc::allocLiveBlocks();
    std::uint8_t rowFlag = 0, columnFlag = 0, direction = 0;
    int r = 0;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      r = measureSeparatorGrid({150, 150, 500, 300}, &rowFlag, &columnFlag, state_, &direction);
    }
    EXPECT_EQ(r, -111) << nth;
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live) << nth;
  }
}

// ---- The table test and the decision on candidates

// A ruled grid of three rows and three columns over 100..700 x 100..500
// with four text lines of one character each in its second row.
class TableDecision : public RegionTest {
 protected:
  TableDecision() {
    state_.charWidth = 40;
    state_.charHeight = 40;
    drawGrid();
  }
  void drawGrid() {
    for (Outline** list : {&state_.hLines, &state_.vLines, &state_.outlines, &state_.pictures, &state_.tables})
      freeOutlineList(list);
    for (const std::int32_t y : {200, 300, 400}) addBox(&state_.hLines, {100, y, 700, y + 2});
    for (const std::int32_t x : {250, 400, 550}) addBox(&state_.vLines, {x, 100, x + 2, 500});
    for (const std::int32_t x : {170, 300, 430, 560}) {
      Outline* line = addBox(&state_.outlines, {x, 220, x + 50, 260});
      addBox(&line->children, {x, 220, x + 50, 260});
    }
    addBox(&state_.pictures, {100, 100, 700, 500}, 0, kPictureDetected)->kind = kPictureKind;
  }
  static constexpr quvel::Rect kGrid{100, 100, 700, 500};
};

TEST_F(TableDecision, RuledGridIsATableWithTheAreaStyle) {
  state_.attrs.table = 1;
  state_.attrs.findRows = 1;
  std::int16_t cls = 0, style = 0;
  std::uint8_t direction = 0;
  ASSERT_EQ(isTableRegion(&cls, &style, kGrid, state_, &direction), 1);
  EXPECT_EQ(cls, kRegionTable);
  EXPECT_EQ(style, kTableStyleRows);
  // Too small a rectangle, and one without rules, are no tables.
  ASSERT_EQ(isTableRegion(&cls, &style, {100, 100, 200, 500}, state_, &direction), 1);
  EXPECT_EQ(cls, kRegionNotTable);
  freeOutlineList(&state_.hLines);
  freeOutlineList(&state_.vLines);
  ASSERT_EQ(isTableRegion(&cls, &style, kGrid, state_, &direction), 1);
  EXPECT_EQ(cls, kRegionNotTable);
}

// Two long rules and nothing else score below 0 (D = -0.387): no table in
// a caller's area; an automatic area takes every rectangle large enough as
// a table, with rules or without.
TEST_F(TableDecision, AutomaticAreasTakeEveryRectangleAsATable) {
  struct Case {
    std::uint8_t code;
    bool rules;
    std::int16_t cls;
  };
  const Case cases[] = {{kAreaCodeText, true, kRegionNotTable},
                        {kAreaCodeAuto, true, kRegionTable},
                        {kAreaCodeAuto, false, kRegionTable}};
  state_.attrs.table = 1;
  for (const Case& c : cases) {
    for (Outline** list : {&state_.hLines, &state_.vLines, &state_.outlines}) freeOutlineList(list);
    if (c.rules) {
      addBox(&state_.hLines, {100, 300, 700, 302});
      addBox(&state_.vLines, {400, 100, 402, 500});
    }
    state_.attrs.code = c.code;
    std::int16_t cls = 0, style = 0;
    std::uint8_t direction = 0;
    ASSERT_EQ(isTableRegion(&cls, &style, kGrid, state_, &direction), 1);
    EXPECT_EQ(cls, c.cls) << static_cast<int>(c.code) << " " << c.rules;
  }
  // Too small for a table even there.
  std::int16_t cls = 0, style = 0;
  std::uint8_t direction = 0;
  ASSERT_EQ(isTableRegion(&cls, &style, {100, 100, 200, 500}, state_, &direction), 1);
  EXPECT_EQ(cls, kRegionNotTable);
}

// A candidate over the grid whose characters read well becomes a table
// region in a text area, taking the grid's characters and rules with it;
// in an area of another code it is only dropped.
TEST_F(TableDecision, TableCandidateBecomesATableRegionInTextAreasOnly) {
  layouttest::FakeRecogniser recogniser;
  state_.page = recogniser.context();
  for (const std::uint8_t code : std::array<std::uint8_t, 2>{kAreaCodeText, 1}) {
    SCOPED_TRACE(static_cast<int>(code));
    state_.attrs.code = code;
    state_.attrs.table = 1;
    state_.attrs.findColumns = 1;
    state_.attrs.direction = kDirectionDecidedHorizontal;
    drawGrid();
    ASSERT_EQ(decidePictureCandidates(state_), 1);
    EXPECT_EQ(numberOfOutline(state_.pictures), 0);
    if (code == kAreaCodeText) {
      ASSERT_EQ(boxes(state_.tables), (std::vector<Box>{{100, 100, 700, 500}}));
      EXPECT_EQ(state_.tables->next->mark, kTableStyleColumns);
      EXPECT_EQ(state_.tables->next->aux, kDirectionDecidedHorizontal);
      EXPECT_EQ(numberOfOutline(state_.outlines), 0);
      EXPECT_EQ(numberOfOutline(state_.hLines), 0);
    } else {
      EXPECT_EQ(numberOfOutline(state_.tables), 0);
    }
  }
}

// Every allocation of a table decision failing in turn: -111 or success.
TEST_F(TableDecision, MemoryFailuresAreReported) {
  layouttest::FakeRecogniser recogniser;
  state_.page = recogniser.context();
  state_.attrs.code = kAreaCodeText;
  state_.attrs.table = 1;
  for (unsigned long nth = 1; nth < 40; ++nth) {
    drawGrid();
    int r = 0;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      r = decidePictureCandidates(state_);
    }
    ASSERT_TRUE(r == 1 || r == -111) << nth;
    if (r == 1 && numberOfOutline(state_.tables) == 1) break;
  }
}

class PictureDecision : public RegionTest {};

// A candidate wider than 80 % of the page never stays a picture; a smaller
// one stays and takes the rules centred in it.
TEST_F(PictureDecision, PageWideCandidatesAreDropped) {
  state_.attrs.code = kAreaCodeText;
  addBox(&state_.pictures, {50, 50, 449, 249}, 0, kPictureDetected)->kind = kPictureKind;
  addBox(&state_.pictures, {100, 300, 1099, 700}, 0, kPictureDetected)->kind = kPictureKind;  // 1000 > 960
  addBox(&state_.hLines, {100, 148, 400, 150});
  addBox(&state_.hLines, {500, 148, 800, 150});
  ASSERT_EQ(decidePictureCandidates(state_), 1);
  EXPECT_EQ(boxes(state_.pictures), (std::vector<Box>{{50, 50, 449, 249}}));
  EXPECT_EQ(state_.pictures->next->kind, kPictureKind);
  EXPECT_EQ(boxes(state_.hLines), (std::vector<Box>{{500, 148, 800, 150}}));
}

// A frame of four rules around six lines of characters: with a thin frame
// (its own pixels no more than the frame's eight-pixel ring) and a
// text-like inside it goes, so that its text is segmented; with more ink
// of its own it stays a picture that may hold text.
TEST_F(PictureDecision, ThinFrameAroundTextIsDropped) {
  layouttest::FakeRecogniser recogniser;
  state_.page = recogniser.context();
  state_.attrs.code = kAreaCodeText;
  state_.charWidth = state_.charHeight = 35;
  fill(100, 100, 700, 103);
  fill(100, 497, 700, 500);
  fill(100, 100, 103, 500);
  fill(697, 100, 700, 500);
  for (int r = 0; r < 6; ++r) {
    const int y = 130 + r * 60;
    Outline* line = addBox(&state_.outlines, {130, y, 655, y + 34}, 12 * 388);
    for (int c = 0; c < 12; ++c) {
      const int x = 130 + c * 45;
      fill(x, y, x + 30, y + 3);
      fill(x + 13, y, x + 16, y + 34);
      fill(x, y + 31, x + 30, y + 34);
      addBox(&line->children, {x, y, x + 30, y + 34}, 388);
    }
  }
  addBox(&state_.hLines, {100, 100, 700, 103});
  addBox(&state_.hLines, {100, 497, 700, 500});
  addBox(&state_.vLines, {100, 100, 103, 500});
  addBox(&state_.vLines, {697, 100, 700, 500});
  struct Case {
    std::int32_t ownPixels;
    int pictures;
  };
  for (const Case c : {Case{8000, 0}, Case{60000, 1}}) {
    freeOutlineList(&state_.pictures);
    addBox(&state_.pictures, {100, 100, 700, 500}, c.ownPixels, kPictureDetected)->kind = kPictureKind;
    ASSERT_EQ(decidePictureCandidates(state_), 1);
    ASSERT_EQ(numberOfOutline(state_.pictures), c.pictures) << c.ownPixels;
    if (c.pictures == 1) {
      EXPECT_EQ(state_.pictures->next->kind, kPictureWithTextKind);
    }
    EXPECT_EQ(numberOfOutline(state_.outlines), 6);
  }
}

// Tables 4 mm apart merge into one; 6 mm apart they stay two.
TEST_F(PictureDecision, NearTablesMerge) {
  struct Case {
    std::int32_t gapMm;
    std::vector<Box> tables;
  };
  const Case cases[] = {
      {4, {{100, 100, 548, 300}}},
      {6, {{100, 100, 300, 300}, {372, 100, 572, 300}}},
  };
  for (const Case& c : cases) {
    freeOutlineList(&state_.pictures);
    freeOutlineList(&state_.tables);
    addBox(&state_.pictures, {900, 600, 1000, 700}, 0, kPictureConfirmed)->kind = kPictureKind;
    addBox(&state_.tables, {100, 100, 300, 300}, 0, kTableStyleBoth)->kind = 103;
    const std::int32_t x = 300 + c.gapMm * 12;
    addBox(&state_.tables, {x, 100, x + 200, 300}, 0, kTableStyleRows)->kind = 103;
    ASSERT_EQ(decidePictureCandidates(state_), 1);
    EXPECT_EQ(boxes(state_.tables), c.tables) << c.gapMm;
    EXPECT_EQ(state_.tables->next->mark, kTableStyleBoth);
    EXPECT_EQ(numberOfOutline(state_.pictures), 1);
  }
}

}  // namespace
