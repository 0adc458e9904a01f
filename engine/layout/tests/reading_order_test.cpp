// Reading order of result fields, virtual separators and block directions.
#include <gtest/gtest.h>

#include "engine/layout/tests/result_fields.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/field_order.h"
#include "engine/layout/segmentation/reading_order.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using layouttest::addField;
using layouttest::Box;
using layouttest::FieldList;
using segtest::RegionFixture;

std::vector<Box> separators(Outline* list) { return list == nullptr ? std::vector<Box>{} : segtest::boxes(list); }

// Two fields filling the height of a 1000 x 200 work rectangle with a white
// band between them; the pitch is 40 + 10.
TEST(AddVirtualSeparators, AColumnBandNeedsMoreThan130PercentOfThePitch) {
  struct Case {
    std::int32_t band;
    std::vector<Box> expected;
  };
  for (const Case& c : {Case{60, {}}, Case{70, {{434, 0, 434, 199}}}}) {
    RegionFixture region(1000, 200);
    LayoutState& s = region.state();
    s.workRect = {0, 0, 999, 199};
    s.charWidth = 40, s.hGap = 10, s.lineGap = 30;
    FieldList f;
    addField(&f.list, {0, 0, 399, 199});
    addField(&f.list, {400 + c.band, 0, 999, 199});
    ASSERT_EQ(addVirtualSeparators(f.list, s), 1);
    EXPECT_EQ(separators(s.vVirtualSeps), c.expected) << c.band;
    EXPECT_EQ(separators(s.hVirtualSeps), std::vector<Box>{}) << c.band;
  }
}

// A white band three line gaps tall between two rows of fields gets a
// horizontal separator through its middle row unless a vertical ruled line
// runs through the band's middle three fifths.
TEST(AddVirtualSeparators, ARowBandOfThreeLineGapsUnlessARuleCrossesIt) {
  for (const bool rule : {false, true}) {
    RegionFixture region(1000, 400);
    LayoutState& s = region.state();
    s.workRect = {0, 0, 999, 399};
    s.charWidth = 40, s.hGap = 10, s.lineGap = 30;
    if (rule) region.vRule(500, 100, 300);
    FieldList f;
    addField(&f.list, {0, 0, 999, 199});
    addField(&f.list, {0, 290, 999, 399});
    ASSERT_EQ(addVirtualSeparators(f.list, s), 1);
    const std::vector<Box> expected = rule ? std::vector<Box>{} : std::vector<Box>{{0, 244, 999, 244}};
    EXPECT_EQ(separators(s.hVirtualSeps), expected) << rule;
  }
}

// Two fields side by side above a full-width one (fields come in top
// order) come out left, right, bottom; only the bottom one has its rows to
// itself.
TEST(OrderResultFlds, SideBySideThenFullWidth) {
  const Box left{0, 0, 400, 200}, right{500, 0, 999, 200}, bottom{0, 300, 999, 500};
  for (const std::vector<Box>& input : {std::vector<Box>{right, left, bottom}, std::vector<Box>{left, right, bottom}}) {
    RegionFixture region(1000, 600);
    FieldList f;
    for (const Box& b : input) addField(&f.list, b);
    ASSERT_EQ(orderResultFlds(&f.list, region.state()), 1);
    EXPECT_EQ(layouttest::fieldBoxes(f.list), (std::vector<Box>{left, right, bottom}));
    EXPECT_EQ(dorvane::test::listValues(f.list, [](const Fld* x) { return x->laidOut; }),
              (std::vector<std::int16_t>{0, 0, 1}));
    EXPECT_EQ(dorvane::test::listValues(f.list, [](const Fld* x) { return x->fieldNo; }),
              (std::vector<std::int32_t>{1, 2, 3}));
  }
}

// Fields in diagonal position, sharing no rows: both marked 1, list order
// kept. With a vertical ruled line between them over both their rows, both
// stay 0 and the rule's vertical share puts the left, lower field first.
TEST(OrderResultFlds, DiagonalFieldsAndARuleBetweenThem) {
  const Box upperRight{600, 0, 999, 200}, lowerLeft{0, 300, 400, 500};
  {
    RegionFixture region(1000, 600);
    FieldList f;
    addField(&f.list, upperRight);
    addField(&f.list, lowerLeft);
    ASSERT_EQ(orderResultFlds(&f.list, region.state()), 1);
    EXPECT_EQ(layouttest::fieldBoxes(f.list), (std::vector<Box>{upperRight, lowerLeft}));
    EXPECT_EQ(dorvane::test::listValues(f.list, [](const Fld* x) { return x->laidOut; }),
              (std::vector<std::int16_t>{1, 1}));
  }
  for (const bool leftFirst : {false, true}) {
    RegionFixture region(1000, 600);
    region.vRule(500, 0, 599);
    FieldList f;
    addField(&f.list, leftFirst ? lowerLeft : upperRight);
    addField(&f.list, leftFirst ? upperRight : lowerLeft);
    ASSERT_EQ(orderResultFlds(&f.list, region.state()), 1);
    EXPECT_EQ(layouttest::fieldBoxes(f.list), (std::vector<Box>{lowerLeft, upperRight})) << leftFirst;
    EXPECT_EQ(dorvane::test::listValues(f.list, [](const Fld* x) { return x->laidOut; }),
              (std::vector<std::int16_t>{0, 0}));
  }
}

TEST(FoldSeparatorClass, Class8BecomesClass4) {
  FieldList h, v;
  for (const std::uint8_t flags : {0x09, 0x0B, 0x03, 0x25}) addField(&h.list, {0, 0, 9, 0}, flags);
  addField(&v.list, {0, 0, 0, 9}, 0x38);
  EXPECT_EQ(foldSeparatorClass(h.list, v.list), 1);
  EXPECT_EQ(dorvane::test::listValues(h.list, [](const Fld* s) { return int(s->attr.kind); }),
            (std::vector<int>{0x05, 0x05, 0x03, 0x25}));
  EXPECT_EQ(v.list->next->attr.kind, 0x34);
  EXPECT_EQ(foldSeparatorClass(nullptr, nullptr), 1);
}

TEST(MarkBlockDirections, AutomaticAndFixedAreasWithoutJudgement) {
  struct Case {
    std::uint8_t code, direction, aux;
  };
  for (const Case c : {Case{kAreaCodeAuto, 1, 1}, Case{kAreaCodeAuto, 3, 1}, Case{kAreaCodeAuto, 2, 0},
                       Case{0, 0, 0}, Case{0, 3, 0}}) {
    RegionFixture region(400, 400);
    region.attrs().code = c.code;
    region.attrs().direction = c.direction;
    for (int i = 0; i < 2; ++i) segtest::addNode(&region.state().outlines, {10, 10 + 100 * i, 90, 50 + 100 * i})->aux = 7;
    ASSERT_EQ(markBlockDirections(region.state()), 1);
    for (const Outline* b : dorvane::listNodes(region.state().outlines)) EXPECT_EQ(b->aux, c.aux) << int(c.code) << int(c.direction);
  }
}

// A mixed area (direction 2): each block is judged (one-line blocks wider
// than tall are horizontal by their shape), then blocks within 1.4
// character sizes of each other are joined.
TEST(MarkBlockDirections, MixedAreaJudgesEachBlockThenJoinsNearOnes) {
  for (const std::int32_t gap : {40, 100}) {
    RegionFixture region(1000, 600);
    LayoutState& s = region.state();
    s.charWidth = s.charHeight = 40;
    region.attrs().direction = kDirectionDecidedHorizontal;
    for (int b = 0; b < 2; ++b) {
      const std::int32_t y = 100 + b * (40 + gap);
      Outline* block = segtest::addNode(&s.outlines, {100, y, 339, y + 39});
      Outline* line = segtest::addNode(&block->children, {100, y, 339, y + 39});
      for (int i = 0; i < 5; ++i) segtest::addNode(&line->children, {100 + 48 * i, y, 139 + 48 * i, y + 39});
      block->aux = 7;
    }
    ASSERT_EQ(markBlockDirections(s), 1);
    EXPECT_EQ(numberOfOutline(s.outlines), gap == 40 ? 1 : 2) << gap;
    for (const Outline* b : dorvane::listNodes(s.outlines)) EXPECT_EQ(b->aux, 0) << gap;
  }
}

}  // namespace
