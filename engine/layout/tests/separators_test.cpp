// The separator operations one by one, on regions whose blocks and
// separators the tests set directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "engine/layout/rules/keisen_in_blocks.h"
#include "engine/layout/rules/keisen_separators.h"
#include "engine/layout/rules/separator_candidates.h"
#include "engine/layout/rules/separator_fields.h"
#include "engine/layout/rules/separator_items.h"
#include "engine/layout/rules/separator_pruning.h"
#include "engine/layout/rules/white_separators.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::addNode;
using segtest::Box;
using segtest::RegionFixture;

void setXSeps(LayoutState& s, const std::vector<SeparatorItem>& items) {
  s.xSepCount = 0;
  for (const SeparatorItem& i : items) s.xSeps[s.xSepCount++] = i;
}

// Kind and position of every x-separator (y-separator).
std::vector<std::pair<std::int16_t, std::int32_t>> xKinds(const LayoutState& s) {
  std::vector<std::pair<std::int16_t, std::int32_t>> out;
  for (std::int32_t i = 0; i < s.xSepCount; ++i) out.emplace_back(s.xSeps[i].kind, s.xSeps[i].x1);
  return out;
}
std::vector<std::pair<std::int16_t, std::int32_t>> yKinds(const LayoutState& s) {
  std::vector<std::pair<std::int16_t, std::int32_t>> out;
  for (std::int32_t i = 0; i < s.ySepCount; ++i) out.emplace_back(s.ySeps[i].kind, s.ySeps[i].y1);
  return out;
}

SeparatorItem xSep(std::int32_t x, std::int16_t kind, std::int16_t flag = 2) { return {x, 0, x, 399, kind, flag}; }

TEST(SeparatorPairs, WhichOfTwoCloseSeparatorsGoes) {
  using enum SeparatorPairChoice;
  struct Case {
    SeparatorItem left, right;
    SeparatorPairChoice expected;
  };
  const Case cases[] = {
      {xSep(0, kSeparatorCandidate), xSep(1, kSeparatorWhiteGap), kRemoveRight},
      {xSep(0, kSeparatorWhiteGap), xSep(1, kSeparatorRuledLine, 1), kRemoveLeft},
      {xSep(0, kSeparatorBorder), xSep(1, kSeparatorCandidate), kRemoveRight},
      {xSep(0, kSeparatorCandidate), xSep(1, kSeparatorBorder), kRemoveLeft},
      {xSep(0, kSeparatorBorder), xSep(1, kSeparatorRuledLine), kKeepBoth},
      {xSep(0, kSeparatorRuledLine, 0), xSep(1, kSeparatorRuledLine, 1), kRemoveLeft},
      {xSep(0, kSeparatorRuledLine, 1), xSep(1, kSeparatorRuledLine, 1), kKeepBoth},
      {xSep(0, kSeparatorRuledLine, 1), xSep(1, kSeparatorRuledLine, 0), kRemoveRight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseSeparatorToRemove(c.left, c.right), c.expected) << c.left.kind << "/" << c.right.kind;
  }
}

TEST(ColumnCandidates, TheCountsDecideHowManyColumnsStart) {
  // Lines ten characters wide (a fixed area's least) starting at x = 100,
  // 500 and 900, as many as the case gives: the column starts found, one
  // pixel left of each, then the right edge.
  struct Case {
    std::vector<int> counts;
    std::vector<std::int32_t> starts;
  };
  const Case cases[] = {
      {{10, 4, 2}, {99, 499, 899}},  // 4 >= 0.3 x 10, 2 >= 0.3 x 4
      {{10, 2}, {99}},               // 2 < 0.3 x 10
      {{40, 30, 1}, {99, 499}},      // the share of 1 is under 5 %
  };
  for (const Case& c : cases) {
    RegionFixture region(1800, 3000);
    LayoutState& s = region.state();
    region.chars(40, 40, 48, 64);
    Outline* block = addNode(&s.outlines, {100, 100, 1299, 2999});
    std::int32_t y = 100;
    for (std::size_t k = 0; k < c.counts.size(); ++k) {
      const std::int32_t x = 100 + 400 * static_cast<std::int32_t>(k);
      for (int i = 0; i < c.counts[k]; ++i, y += 30) addNode(&block->children, {x, y, x + 399, y + 19});
    }
    s.textRect = {100, 100, 1699, 2999};
    ASSERT_EQ(makeVSeparatorFromColumns(s, 0), 1);
    ASSERT_EQ(s.xSepCount, static_cast<std::int32_t>(c.starts.size()) + 1) << c.counts.size();
    for (std::size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(s.xSeps[i].x1, c.starts[i]);
  }
}

TEST(WhiteSeparators, CloseSeparatorsWithNoBlockBetweenAreThinned) {
  // Blocks at x 100-400 and 600-900 leave one white gap, centred at 500;
  // pitch 50 makes the pruning distance 40. Each case adds a separator
  // 3 pixels from it, with borders at both ends.
  struct Case {
    const char* name;
    SeparatorItem near;
    std::vector<std::pair<std::int16_t, std::int32_t>> left;
  };
  const Case cases[] = {
      {"two white gaps: the right one goes", xSep(503, kSeparatorWhiteGap), {{40, 0}, {10, 500}, {40, 999}}},
      {"given ruled line on the left", xSep(497, kSeparatorRuledLine, 1), {{40, 0}, {30, 497}, {40, 999}}},
      {"given ruled line on the right", xSep(503, kSeparatorRuledLine, 1), {{40, 0}, {30, 503}, {40, 999}}},
  };
  for (const Case& c : cases) {
    RegionFixture region(1000, 400);
    LayoutState& s = region.state();
    region.chars(40, 40, 50, 64);
    addNode(&s.outlines, {100, 100, 400, 300});
    addNode(&s.outlines, {600, 100, 900, 300});
    s.textRect = {0, 0, 999, 399};
    setXSeps(s, {xSep(0, kSeparatorBorder), c.near, xSep(999, kSeparatorBorder)});
    ASSERT_EQ(addVWhiteSeparator(s), 1);
    EXPECT_EQ(xKinds(s), c.left) << c.name;
  }
}

TEST(WhiteSeparators, WhiteRunsOfTheBlockProjection) {
  RegionFixture region(1000, 400);
  LayoutState& s = region.state();
  region.chars(40, 40, 48, 64);
  addNode(&s.outlines, {100, 100, 400, 300});
  addNode(&s.outlines, {600, 100, 900, 300});
  Outline* runs = nullptr;
  // Columns: blocks narrowed by 2 pixels on each side.
  ASSERT_EQ(findWhiteColumnsInBox(&runs, s, {0, 0, 999, 399}), 1);
  EXPECT_EQ(segtest::boxes(runs), (std::vector<Box>{{0, 0, 101, 399}, {399, 0, 601, 399}, {899, 0, 999, 399}}));
  freeOutlineList(&runs);
  // Rows: blocks shortened by 8 pixels at the top and the bottom.
  ASSERT_EQ(findWhiteRowsInBox(&runs, s, {0, 0, 999, 399}), 1);
  EXPECT_EQ(segtest::boxes(runs), (std::vector<Box>{{0, 0, 999, 107}, {0, 293, 999, 399}}));
  freeOutlineList(&runs);
}

TEST(KeisenSeparators, OneSeparatorGetsABorderOnTheFarSide) {
  // No blocks; the text box 100-900 x 40-360; lines long enough on their own.
  struct Case {
    const char* name;
    bool rows;
    std::int32_t at;
    std::int32_t areaWidth;
    std::vector<std::pair<std::int16_t, std::int32_t>> expected;
  };
  const Case cases[] = {
      {"column left of the centre", false, 300, 1000, {{30, 300}, {40, 900}}},
      {"column right of the centre", false, 700, 1000, {{40, 100}, {30, 700}}},
      {"row in the lower half", true, 300, 1000, {{40, 40}, {30, 300}}},
      // 90 pixels: shorter than 7 mm but longer than 80 % of a 100-pixel area.
      {"short row of a narrow area", true, 300, 100, {{40, 40}, {30, 300}}},
      {"short row of a wide area", true, 300, 1000, {{40, 40}, {40, 360}}},
  };
  for (const Case& c : cases) {
    RegionFixture region(1000, 400);
    LayoutState& s = region.state();
    region.chars(40, 40, 48, 64);
    s.textRect = {100, 40, 900, 360};
    s.areaRect = {0, 0, c.areaWidth - 1, 399};
    const bool shortRow = c.name[0] == 's';
    if (c.rows) {
      s.attrs.findColumns = 1;  // no crossing line needed
      region.hRule(shortRow ? 400 : 100, shortRow ? 489 : 900, c.at);
      ASSERT_EQ(makeHSeparatorFromKeisen(s), 1);
      EXPECT_EQ(yKinds(s), c.expected) << c.name;
    } else {
      region.vRule(c.at, 50, 350);
      ASSERT_EQ(makeVSeparatorFromKeisen(s), 1);
      EXPECT_EQ(xKinds(s), c.expected) << c.name;
    }
  }
}

TEST(KeisenSeparators, ShortLinesCountOnlyWhereTheyMeetAnotherRuledLine) {
  // A vertical line of 60 % of the text box's height: skipped on its own,
  // kept where a horizontal ruled line passes within 3 mm of it.
  for (const bool crossed : {false, true}) {
    RegionFixture region(1000, 500);
    LayoutState& s = region.state();
    region.chars(40, 40, 48, 64);
    s.textRect = {100, 40, 900, 440};
    region.vRule(500, 100, 340);
    if (crossed) region.hRule(300, 700, 370);
    ASSERT_EQ(makeVSeparatorFromKeisen(s), 1);
    const auto kinds = xKinds(s);
    const bool found = std::find(kinds.begin(), kinds.end(), std::pair<std::int16_t, std::int32_t>(kSeparatorRuledLine, 500)) != kinds.end();
    EXPECT_EQ(found, crossed);
  }
}

TEST(SeparatorFields, EveryArrayedSeparatorButRuledLinesAndBordersBecomesAField) {
  RegionFixture region(1000, 400);
  LayoutState& s = region.state();
  s.origAttrs.language = 7;
  s.origAttrs.callerFindColumns = 0x0102;
  s.ySeps[0] = {0, 50, 999, 50, kSeparatorWhiteGap, 0};
  s.ySeps[1] = {0, 60, 999, 62, kSeparatorRuledLine, 2};
  s.ySeps[2] = {0, 399, 999, 399, kSeparatorBorder, 2};
  s.ySepCount = 3;
  setXSeps(s, {xSep(10, kSeparatorCandidate, 1), xSep(20, kSeparatorWhiteGap, 2), xSep(30, kSeparatorBorder)});
  LayoutFlds layout{};
  ASSERT_EQ(storeSeparatorFlds(s, layout), 1);

  ASSERT_EQ(numberOfFlds(layout.list[kLayoutHSeparators]), 1);
  const Fld* h = layout.list[kLayoutHSeparators]->next;
  EXPECT_TRUE(h->x1 == 0 && h->y1 == 50 && h->x2 == 999 && h->y2 == 50);
  EXPECT_EQ(h->attr.kind, 3);  // flag 0
  EXPECT_EQ(h->laidOut, 1);
  EXPECT_EQ(h->fieldNo, 1);
  EXPECT_EQ(h->column, -1);
  EXPECT_EQ(h->attr.language, 7);
  EXPECT_EQ(h->attr.callerFindColumns, 0x0102);
  EXPECT_EQ(h->lines, nullptr);
  EXPECT_EQ(h->recg, nullptr);

  std::vector<std::pair<std::int32_t, int>> vertical;
  for (const Fld* f : dorvane::listNodes(layout.list[kLayoutVSeparators])) {
    EXPECT_EQ(f->laidOut, 2);
    vertical.emplace_back(f->x1, f->attr.kind);
  }
  EXPECT_EQ(vertical, (std::vector<std::pair<std::int32_t, int>>{{10, 5}, {20, 9}}));
  freeLayoutFlds(&layout);

  // Ruled lines and borders only: no field at all.
  s.ySepCount = 0;
  setXSeps(s, {xSep(10, kSeparatorRuledLine), xSep(30, kSeparatorBorder)});
  ASSERT_EQ(storeSeparatorFlds(s, layout), 1);
  EXPECT_EQ(layout.list[kLayoutHSeparators], nullptr);
  EXPECT_EQ(layout.list[kLayoutVSeparators], nullptr);
}

TEST(SeparatorPruning, CandidatesThroughBlocksGo) {
  // Blocks 100-500 wide: x = 300 runs through their middle (180-420),
  // x = 150 only through their edges. Two blocks over one row gap.
  struct Case {
    const char* name;
    std::int32_t ySeps;
    std::int16_t flag;
    std::vector<std::pair<std::int16_t, std::int32_t>> left;
  };
  const Case cases[] = {
      {"one y-separator: nothing goes", 1, 2, {{40, 0}, {20, 150}, {20, 300}, {40, 999}}},
      {"through the middle", 2, 2, {{40, 0}, {20, 150}, {40, 999}}},
      {"given separators stay", 2, 1, {{40, 0}, {20, 150}, {20, 300}, {40, 999}}},
  };
  for (const Case& c : cases) {
    RegionFixture region(1000, 400);
    LayoutState& s = region.state();
    addNode(&s.outlines, {100, 50, 500, 150});
    addNode(&s.outlines, {100, 250, 500, 350});
    s.ySepCount = c.ySeps;
    setXSeps(s, {xSep(0, kSeparatorBorder), xSep(150, kSeparatorCandidate, c.flag), xSep(300, kSeparatorCandidate, c.flag),
                 xSep(999, kSeparatorBorder)});
    ASSERT_EQ(deleteVSeparatorCrossingLines(s), 1);
    EXPECT_EQ(xKinds(s), c.left) << c.name;
  }
}

TEST(SeparatorPruning, RuledLinesMakeNeighboursRedundant) {
  // A candidate at 520 beside a ruled line at 540, no block centre between.
  RegionFixture region(1000, 400);
  LayoutState& s = region.state();
  s.textRect = {0, 0, 999, 399};
  addNode(&s.outlines, {100, 100, 400, 300});
  addNode(&s.outlines, {600, 100, 900, 300});
  const std::vector<SeparatorItem> seps{xSep(0, kSeparatorBorder), xSep(520, kSeparatorCandidate),
                                        xSep(540, kSeparatorRuledLine), xSep(999, kSeparatorBorder)};
  setXSeps(s, seps);
  ASSERT_EQ(deleteRedundantVSeparator(s), 1);
  EXPECT_EQ(xKinds(s), (std::vector<std::pair<std::int16_t, std::int32_t>>{{40, 0}, {30, 540}, {40, 999}}));

  // With the area rectangle as text box nothing goes; borders come where
  // the outer separators stand more than 1 mm (16 px) inside it.
  s.attrs.useAreaRect = 1;
  setXSeps(s, {xSep(20, kSeparatorCandidate), xSep(520, kSeparatorCandidate), xSep(984, kSeparatorRuledLine)});
  ASSERT_EQ(deleteRedundantVSeparator(s), 1);
  EXPECT_EQ(xKinds(s), (std::vector<std::pair<std::int16_t, std::int32_t>>{
                           {40, 0}, {20, 20}, {20, 520}, {30, 984}}));
}

TEST(KeisenInBlocks, RuledLinesStrictlyInsideATextBlockGo) {
  // Block 100-900 x 100-300; a line inside it goes, one on its border stays.
  RegionFixture region(1000, 400);
  LayoutState& s = region.state();
  addNode(&s.outlines, {100, 100, 900, 300});
  region.hRule(200, 800, 200).hRule(100, 800, 250).vRule(500, 150, 250).vRule(500, 150, 300);
  ASSERT_EQ(deleteKeisenInBlock(s), 1);
  EXPECT_EQ(segtest::boxes(s.hLines), (std::vector<Box>{{100, 250, 800, 252}}));
  EXPECT_EQ(segtest::boxes(s.vLines), (std::vector<Box>{{500, 150, 502, 300}}));
}

}  // namespace
