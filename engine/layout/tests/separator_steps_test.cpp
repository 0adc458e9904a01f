// The separator step of both drivers on drawn regions, after the first
// segmentation steps have made their blocks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_preparation.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/rules/separator_candidates.h"
#include "engine/layout/rules/separator_steps.h"
#include "engine/layout/tests/out_of_memory.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

using segtest::addNode;
using segtest::Box;
using segtest::expectOutOfMemoryEverywhere;
using segtest::PageLists;
using segtest::RegionFixture;

// Position, ends across and kind of every separator of an array.
struct Sep {
  std::int32_t at, from, to;
  std::int16_t kind;
  friend bool operator==(const Sep&, const Sep&) = default;
};
std::vector<Sep> xSeps(const LayoutState& s) {
  std::vector<Sep> out;
  for (std::int32_t i = 0; i < s.xSepCount; ++i) out.push_back({s.xSeps[i].x1, s.xSeps[i].y1, s.xSeps[i].y2, s.xSeps[i].kind});
  return out;
}
std::vector<Sep> ySeps(const LayoutState& s) {
  std::vector<Sep> out;
  for (std::int32_t i = 0; i < s.ySepCount; ++i) out.push_back({s.ySeps[i].y1, s.ySeps[i].x1, s.ySeps[i].x2, s.ySeps[i].kind});
  return out;
}

// Blocks as the horizontal driver makes them before its separator step,
// and the text box over them (with the ruled lines in automatic areas).
void makeBlocks(RegionFixture& region) {
  LayoutState& s = region.state();
  ASSERT_EQ(groupOutlineBySizeBand(s, region.bandReach()), 1);
  ASSERT_EQ(prepareLinesH(s), 1);
  const bool automatic = s.attrs.code == kAreaCodeAuto;
  ASSERT_EQ(automatic ? makeBlocksAuto(s) : makeBlocksFixed(s), 1);
  ASSERT_EQ(joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps), 1);
  quvel::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const auto unite = [&box](Outline* list) {
    for (const Outline* o : dorvane::listNodes(list)) {
      box = {std::min(box.x1, o->x1), std::min(box.y1, o->y1), std::max(box.x2, o->x2), std::max(box.y2, o->y2)};
    }
  };
  unite(s.outlines);
  if (automatic) unite(s.hLines), unite(s.vLines);
  s.textRect = box;
}

// Two columns of six lines of twelve 40 x 40 characters (pitch 48, line
// pitch 64), the second 1200 pixels right of the first.
constexpr std::int32_t kL = 40;
constexpr std::int32_t kTop = 40;
constexpr std::int32_t kLineEnd = kL + 1200 + 11 * 48 + 39;
constexpr std::int32_t kBottom = kTop + 5 * 64 + 39;

void drawTwoColumns(RegionFixture& region) {
  region.chars(40, 40, 48, 64).column(kL, kTop, 6, 12).column(kL + 1200, kTop, 6, 12);
  makeBlocks(region);
}

TEST(SeparatorSteps, TwoColumnsOfAFixedAreaGiveColumnStartsAndTheRightEdge) {
  RegionFixture region(kLineEnd + 60, kBottom + 60);
  drawTwoColumns(region);
  ASSERT_EQ(numberOfOutline(region.state().outlines), 2);
  PageLists page;
  ASSERT_EQ(makeSeparatorsH(region.state(), page.layout), 1);

  const std::vector<Sep> expected{{kL - 1, kTop, kBottom, kSeparatorCandidate},
                                  {kL + 1199, kTop, kBottom, kSeparatorCandidate},
                                  {kLineEnd + 1, kTop, kBottom, kSeparatorCandidate}};
  EXPECT_EQ(xSeps(region.state()), expected);
  EXPECT_EQ(region.state().ySepCount, 0);
  EXPECT_EQ(page.layout.list[kLayoutVSeparators], nullptr);  // fixed areas write no separator fields

  // Three column starts asked for where two bins hold lines: two starts
  // and the right edge, as before.
  ASSERT_EQ(makeVSeparatorFromColumns(region.state(), 3), 1);
  EXPECT_EQ(xSeps(region.state()), expected);
}

// A ruled table: vertical lines at kTableX, horizontal ones at kTableY,
// 3 pixels thick; one word of three characters in each of the 2 x 3 cells.
constexpr std::int32_t kTableX[] = {40, 340, 640, 940};
constexpr std::int32_t kTableY[] = {40, 240, 440};

void drawTable(RegionFixture& region) {
  region.automatic().chars(40, 40, 48, 64);
  for (const std::int32_t y : kTableY) region.hRule(kTableX[0], kTableX[3] + 2, y);
  for (const std::int32_t x : kTableX) region.vRule(x, kTableY[0], kTableY[2] + 2);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) region.line(kTableX[col] + 80, kTableY[row] + 80, 3);
  }
  makeBlocks(region);
}

TEST(SeparatorSteps, RuledTableGivesRuledLineSeparatorsAndItsCells) {
  RegionFixture region(1000, 500);
  drawTable(region);
  LayoutState& s = region.state();
  ASSERT_EQ(numberOfOutline(s.outlines), 6);
  PageLists page;
  ASSERT_EQ(makeSeparatorsH(s, page.layout), 1);

  ASSERT_EQ(s.xSepCount, 4);
  ASSERT_EQ(s.ySepCount, 3);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(s.xSeps[j].kind, kSeparatorRuledLine);
    EXPECT_EQ(s.xSeps[j].x1, kTableX[j]);
    EXPECT_EQ(s.xSeps[j].x2, kTableX[j] + 2);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.ySeps[i].kind, kSeparatorRuledLine);
    EXPECT_EQ(s.ySeps[i].y1, kTableY[i]);
  }
  EXPECT_EQ(page.layout.list[kLayoutHSeparators], nullptr);
  EXPECT_EQ(page.layout.list[kLayoutVSeparators], nullptr);

  // Two rows of three cells whose corners lie on the ruled-line crossings.
  ASSERT_EQ(s.cellGridRows, 2);
  ASSERT_EQ(s.cellGridColumns, 3);
  std::vector<CellGridCell> rowByRow(s.cellGrid, s.cellGrid + 6);
  const auto within = [](std::int32_t v, std::int32_t line) { return v >= line && v <= line + 2; };
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      const CellGridCell& c = rowByRow[static_cast<std::size_t>(i * 3 + j)];
      EXPECT_TRUE(within(c.x1, kTableX[j]) && within(c.x2, kTableX[j + 1])) << i << "," << j;
      EXPECT_TRUE(within(c.y1, kTableY[i]) && within(c.y2, kTableY[i + 1])) << i << "," << j;
      EXPECT_EQ(c.value, 0);
    }
  }

  // The vertical driver's step: the same cells, rightmost column first,
  // each column top to bottom.
  ASSERT_EQ(makeSeparatorsV(s, page.layout), 1);
  EXPECT_EQ(s.xSepCount, 4);
  EXPECT_EQ(s.ySepCount, 3);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      const CellGridCell& v = s.cellGrid[(3 - 1 - j) * 2 + i];
      const CellGridCell& h = rowByRow[static_cast<std::size_t>(i * 3 + j)];
      EXPECT_TRUE(v.x1 == h.x1 && v.y1 == h.y1 && v.x2 == h.x2 && v.y2 == h.y2) << i << "," << j;
    }
  }
  EXPECT_EQ(page.layout.list[kLayoutHSeparators], nullptr);
}

// A ruled table of three columns and three rows whose first column holds
// text with a gap at the same place in every row: short words in the first
// and last rows, a word, a gap of three characters and one more character
// in the middle row (a character that did not print).
constexpr std::int32_t kGapTableX[] = {40, 560, 860, 1160};
constexpr std::int32_t kGapTableY[] = {40, 200, 360, 520};

// The inner column rules run down `innerRows` rows (none: a frame only).
void drawTableWithAGap(RegionFixture& region, int innerRows) {
  region.automatic().chars(40, 40, 48, 64);
  for (const std::int32_t y : kGapTableY) region.hRule(kGapTableX[0], kGapTableX[3] + 2, y);
  for (const std::int32_t x : {kGapTableX[0], kGapTableX[3]}) region.vRule(x, kGapTableY[0], kGapTableY[3] + 2);
  for (const std::int32_t x : {kGapTableX[1], kGapTableX[2]}) {
    if (innerRows > 0) region.vRule(x, kGapTableY[0], kGapTableY[innerRows] + 2);
  }
  for (int row = 0; row < 3; ++row) {
    const std::int32_t y = kGapTableY[row] + 60;
    region.line(kGapTableX[0] + 40, y, 3);
    if (row == 1) region.line(kGapTableX[0] + 40 + 6 * 48, y, 2);
    for (int col = 1; col < 3; ++col) region.line(kGapTableX[col] + 40, y, 3);
  }
  makeBlocks(region);
  region.state().attrs.findColumns = 1;
}

std::vector<std::int16_t> xKinds(const LayoutState& s) {
  std::vector<std::int16_t> out;
  for (std::int32_t i = 0; i < s.xSepCount; ++i) out.push_back(s.xSeps[i].kind);
  return out;
}

TEST(SeparatorSteps, AGapInsideARuledColumnSplitsNoCell) {
  struct Case {
    const char* name;
    int innerRows;
    std::uint8_t table;
    std::vector<std::int16_t> kinds;
  };
  // Without the table's rules the second word starts a column of its own.
  constexpr std::int16_t R = kSeparatorRuledLine, C = kSeparatorCandidate;
  const Case cases[] = {
      {"a table ruling its columns", 3, 1, {R, R, R, R}},
      {"ruled columns outside a table", 3, 0, {R, C, R, R, R}},
      {"a frame without column rules", 0, 1, {R, C, C, C, R}},
      {"column rules down two rows of three", 2, 1, {R, C, R, R, R}},
  };
  for (const Case& c : cases) {
    RegionFixture region(1300, 600);
    drawTableWithAGap(region, c.innerRows);
    LayoutState& s = region.state();
    s.attrs.table = c.table;
    PageLists page;
    ASSERT_EQ(makeSeparatorsH(s, page.layout), 1) << c.name;
    EXPECT_EQ(xKinds(s), c.kinds) << c.name;
  }
}

// A vertical page: two tiers of columns (lines of twelve characters
// running down), the tops of the first tier at 40 and 50, of the second
// at 720 and 730.
void drawTiers(RegionFixture& region) {
  VLayoutThresholdInit();
  normalizeVLayoutThreshold(1, 400);
  region.chars(40, 40, 48, 64);
  LayoutState& s = region.state();
  s.attrs.direction = kDirectionVertical;
  const std::int32_t length = 12 * 48 - 8;
  for (const std::int32_t tierTop : {40, 720}) {
    Outline* block = addNode(&s.outlines, {472, tierTop, 639, tierTop + 10 + length - 1});
    for (int c = 0; c < 3; ++c) {
      const std::int32_t x = 600 - c * 64, top = tierTop + (c == 1 ? 10 : 0);
      addNode(&block->children, {x, top, x + 39, top + length - 1});
    }
  }
  s.textRect = {472, 40, 639, 730 + length - 1};
}

TEST(SeparatorSteps, TiersOfAVerticalPageGiveRowSeparators) {
  RegionFixture region(700, 1400);
  drawTiers(region);
  LayoutState& s = region.state();
  ASSERT_EQ(makeHSeparatorFromTiers(s, 0), 1);
  const std::int32_t lowestEnd = 730 + 12 * 48 - 8 - 1;
  const std::vector<Sep> expected{{39, 472, 639, kSeparatorCandidate},
                                  {719, 472, 639, kSeparatorCandidate},
                                  {lowestEnd + 1, 472, 639, kSeparatorCandidate}};
  EXPECT_EQ(ySeps(s), expected);

  // The vertical driver in a fixed area: tier separators only.
  PageLists page;
  s.xSepCount = 5;
  ASSERT_EQ(makeSeparatorsV(s, page.layout), 1);
  EXPECT_EQ(ySeps(s), expected);
  EXPECT_EQ(s.xSepCount, 0);
  EXPECT_EQ(s.cellGrid, nullptr);
}

TEST(SeparatorSteps, EveryFailedAllocationEndsTheStepWithOutOfMemory) {
  // Two columns of an automatic area with both switches on: candidates,
  // white gaps, separator fields and the grid all allocate.
  struct PageRegion : RegionFixture {
    using RegionFixture::RegionFixture;
    PageLists page;
  };
  const auto build = [](PageRegion& region) {
    region.automatic();
    drawTwoColumns(region);
    region.attrs().findColumns = region.attrs().findRows = 1;
  };
  const auto step = [](PageRegion& region) { return makeSeparatorsH(region.state(), region.page.layout); };
  // Column starts, white rows and borders: both kinds of separator field.
  const auto bothKinds = [](PageRegion& region) {
    EXPECT_GT(numberOfFlds(region.page.layout.list[kLayoutHSeparators]), 0);
    EXPECT_GT(numberOfFlds(region.page.layout.list[kLayoutVSeparators]), 0);
    EXPECT_NE(region.state().cellGrid, nullptr);
  };
  expectOutOfMemoryEverywhere<PageRegion>(kLineEnd + 60, kBottom + 60, build, step, 4, bothKinds);
}

}  // namespace
