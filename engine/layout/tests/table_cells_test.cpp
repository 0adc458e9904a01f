// Cell borders and merged cells of finished tables.
#include <gtest/gtest.h>

#include "engine/core/fixtures/layout_main_function.h"
#include "engine/layout/tests/result_fields.h"
#include "engine/layout/segmentation/table_cells.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using layouttest::addField;
using layouttest::addLine;
using layouttest::Box;
using layouttest::FieldList;

TEST(BorderWord, ClassBitsTakeTheFirstOfTheirOrder) {
  struct Case {
    std::uint8_t flags;
    std::int16_t word;
  };
  for (const Case c : {Case{0x01, 0}, Case{0x03, 0x01}, Case{0x07, 0x01}, Case{0x05, 0x02}, Case{0x0C, 0x02},
                       Case{0x09, 0x04}, Case{0x31, 0x18}, Case{0x23, 0x11}})
    EXPECT_EQ(borderWordOf(c.flags), c.word) << int(c.flags);
}

// A table of cells 100 x 100 pixels from (100, 100), given by
// (row, column) and the border words top, right, bottom, left.
struct CellSpec {
  std::int32_t row;
  std::int32_t column;
  std::array<std::int16_t, 4> border;
};

Fld* addTable(Fld** list, const std::vector<CellSpec>& cells, std::uint8_t direction = 0) {
  Fld* table = addField(list, {100, 100, 399, 399}, kFldKindTable, direction);
  for (const CellSpec& s : cells) {
    const std::int32_t x = 100 + 100 * (s.column - 1), y = 100 + 100 * (s.row - 1);
    Fld* c = addField(&table->cells, {x, y, x + 99, y + 99}, kFldKindCellText, direction);
    c->fieldNo = s.row;
    c->column = s.column;
    c->cellX = x, c->cellY = y, c->cellWidth = c->cellHeight = 100;
    for (int i = 0; i < 4; ++i) c->border[i] = s.border[i];
  }
  return table;
}

std::vector<std::int16_t> groups(const Fld* table) {
  return dorvane::test::listValues(table->cells, [](const Fld* c) { return c->mergeGroup; });
}

constexpr std::array<std::int16_t, 4> kOpen{1, 0, 1, 0};  // ruled top and bottom only

TEST(GroupMergedCells, CellsOfOneRowWithMatchingBordersJoinOneGroup) {
  FieldList f;
  Fld* table = addTable(&f.list, {{1, 1, kOpen}, {1, 2, kOpen}, {1, 3, kOpen}});
  table->cells->next->next->mergeGroup = 7;  // stale numbers are cleared
  EXPECT_EQ(groupMergedCells(f.list, nullptr), 1);
  EXPECT_EQ(groups(table), (std::vector<std::int16_t>{1, 1, 1}));
}

TEST(GroupMergedCells, TextOfAGroupGoesToItsFirstCell) {
  FieldList f;
  Fld* table = addTable(&f.list, {{1, 1, kOpen}, {1, 2, kOpen}});
  Fld* first = table->cells->next;
  Fld* second = first->next;
  addLine(first, {{110, 140, 129, 159}});
  addLine(second, {{210, 142, 229, 161}});
  second->attr.direction = 0;
  EXPECT_EQ(groupMergedCells(f.list, nullptr), 1);
  EXPECT_EQ(second->lines, nullptr);
  ASSERT_EQ(numberOfTextLines(first->lines), 1);  // the two lines share their rows: one line
  EXPECT_EQ(numberOfRecgs(first->lines->next->recg), 2);
}

TEST(GroupMergedCells, OutOfMemoryWhileGatheringTextGivesMinus111) {
  for (unsigned long n = 1;; ++n) {
    const dorvane::test::NoLeaks noLeaks;
    FieldList f;
    Fld* table = addTable(&f.list, {{1, 1, kOpen}, {1, 2, kOpen}, {1, 3, kOpen}});
    addLine(table->cells->next->next, {{210, 140, 229, 159}});
    addLine(table->cells->next->next->next, {{310, 142, 329, 161}});
    dorvane::test::FailingRun run(n);
    const int result = groupMergedCells(f.list, nullptr);
    const bool failed = run.finish();
    EXPECT_EQ(result, failed ? -111 : 1) << n;
    EXPECT_EQ(groups(table), (std::vector<std::int16_t>{1, 1, 1})) << n;
    if (!failed) break;
  }
}

TEST(GroupMergedCells, NoGroupsWhereTheTableForbidsThemOrRulesSeparate) {
  struct Case {
    const char* what;
    std::vector<CellSpec> cells;
    std::uint8_t findRows, findColumns, noMerge;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {"bytes 20 and 21 set", {{1, 1, kOpen}, {1, 2, kOpen}}, 1, 1, 0, {0, 0}},
      {"byte 23 set", {{1, 1, kOpen}, {1, 2, kOpen}}, 0, 0, 1, {0, 0}},
      {"ruled between the columns", {{1, 1, {1, 1, 1, 0}}, {1, 2, {1, 0, 1, 1}}}, 0, 0, 0, {0, 0}},
      {"tops differ", {{1, 1, {1, 0, 1, 0}}, {1, 2, {2, 0, 1, 0}}}, 0, 0, 0, {0, 0}},
      // Stacked cells whose facing sides both carry bit 0 never merge.
      {"ruled between the rows", {{1, 1, {0, 0, 1, 0}}, {2, 1, {1, 0, 0, 0}}}, 0, 0, 0, {0, 0}},
      {"stacked, open", {{1, 1, {1, 1, 0, 1}}, {2, 1, {0, 1, 1, 1}}}, 0, 0, 0, {1, 1}},
      {"stacked, rows searched", {{1, 1, {1, 1, 0, 1}}, {2, 1, {0, 1, 1, 1}}}, 1, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    FieldList f;
    Fld* table = addTable(&f.list, c.cells);
    table->attr.findRows = c.findRows;
    table->attr.findColumns = c.findColumns;
    table->attr.cellConnection = c.noMerge;
    EXPECT_EQ(groupMergedCells(f.list, nullptr), 1) << c.what;
    EXPECT_EQ(groups(table), c.expected) << c.what;
  }
}

// Cell (1, 2) joins (1, 1); (2, 1) stands below with a ruled top, so the
// group keeps two cells. In a vertical table the group dissolves when two
// of its cells hold text.
TEST(GroupMergedCells, VerticalTableDropsGroupsWithTextInSeveralCells) {
  for (const std::uint8_t direction : {std::uint8_t{0}, std::uint8_t{1}}) {
    FieldList f;
    // Direction 1 joins along columns when right and left words match.
    Fld* table = addTable(&f.list, {{1, 1, {0, 1, 0, 1}}, {1, 2, {0, 1, 0, 1}}}, direction);
    if (direction == 0) {
      for (Fld* c = table->cells->next; c != table->cells; c = c->next) c->border[0] = c->border[2] = 1;
      for (Fld* c = table->cells->next; c != table->cells; c = c->next) c->border[1] = c->border[3] = 0;
    }
    addLine(table->cells->next, {{110, 110, 130, 130}});
    addLine(table->cells->next->next, {{210, 110, 230, 130}});
    EXPECT_EQ(groupMergedCells(f.list, nullptr), 1);
    EXPECT_EQ(groups(table), (direction == 1 ? std::vector<std::int16_t>{0, 0} : std::vector<std::int16_t>{1, 1}))
        << int(direction);
  }
}

// A one-row table with horizontal separators above and below and a vertical
// one between its two cells; the page is 300 dpi (margin 23, reach 180).
class CellBorders : public ::testing::Test {
 protected:
  void SetUp() override { imgtest::make(image.p, 600, 600, 1, [](int, int) { return 0u; }, 300); }

  Fld* addSeparator(Fld** list, const Box& b, std::uint8_t flags, std::int16_t thickness = 3) {
    Fld* s = addField(list, b, flags);
    s->lineThickness = thickness;
    return s;
  }

  imgtest::Pict image;
};

TEST_F(CellBorders, OneRowTableTakesTheSeparatorsAroundIt) {
  FieldList fields, h, v;
  Fld* table = addTable(&fields.list, {{1, 1, {}}, {1, 2, {}}});
  table->y2 = 199;
  table->x2 = 299;
  addSeparator(&h.list, {90, 40, 310, 40}, 0x01 | 0x04);   // far above the table: misses its rectangle
  addSeparator(&h.list, {90, 100, 310, 100}, 0x01 | 0x02, 2);
  addSeparator(&h.list, {90, 150, 310, 150}, 0x02);         // not over a table: never counts
  addSeparator(&h.list, {90, 199, 310, 199}, 0x01 | 0x08 | 0x20, 4);
  addSeparator(&v.list, {200, 90, 200, 210}, 0x01 | 0x04, 1);
  EXPECT_EQ(setTableCellBorders(fields.list, h.list, v.list, image.get()), 1);
  const Fld* left = table->cells->next;
  const Fld* right = left->next;
  EXPECT_EQ((std::array<std::int16_t, 4>{left->border[0], left->border[1], left->border[2], left->border[3]}),
            (std::array<std::int16_t, 4>{0x01, 0x02, 0x14, 0}));
  EXPECT_EQ((std::array<std::int16_t, 4>{right->border[0], right->border[1], right->border[2], right->border[3]}),
            (std::array<std::int16_t, 4>{0x01, 0, 0x14, 0x02}));
  EXPECT_EQ(left->borderThickness[0], 2);
  EXPECT_EQ(left->borderThickness[2], 4);
  EXPECT_EQ(left->borderThickness[1], 1);
}

TEST_F(CellBorders, DottedSeparatorsBorderOnlyWhereTheTableAcceptsThem) {
  for (const std::uint8_t accept : {std::uint8_t{0}, std::uint8_t{1}}) {
    FieldList fields, h;
    Fld* table = addTable(&fields.list, {{1, 1, {}}});
    table->x2 = table->y2 = 199;
    table->attr.hDottedSeparators = accept;
    addSeparator(&h.list, {90, 100, 210, 100}, 0x01 | 0x02 | 0x10);
    EXPECT_EQ(setTableCellBorders(fields.list, h.list, nullptr, image.get()), 1);
    EXPECT_EQ(table->cells->next->border[0], accept == 1 ? 0x09 : 0) << int(accept);
  }
}

// The layout main faked: it records the left edge of every area it is
// given and answers `result`, with no fields.
struct FakeRelayout {
  int result = 1;
  std::vector<std::int32_t> areas;
};
FakeRelayout relayouts;

int recordLayout(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
  relayouts.areas.push_back(flds->list[kLayoutAreas]->next->x1);
  freeFldList(&flds->list[kLayoutAreas]);
  return relayouts.result;
}

class TableRelayout : public ::testing::Test {
 protected:
  void SetUp() override {
    relayouts = FakeRelayout{};
    state.page.layoutMain = &layout;
  }

  // A cell of character size 20 x 20 with one line `lineWidth` wide.
  static void addCell(Fld* table, const Box& b, std::int32_t lineWidth) {
    Fld* c = addField(&table->cells, b, kFldKindCellText);
    c->charWidth = c->charHeight = 20;
    addLine(c, {{b[0], b[1], b[0] + lineWidth - 1, b[1] + 19}});
  }

  dorvane::testing::LayoutMainFunction layout{recordLayout};
  LayoutState state{};
};

// Tall (at least two character heights), near the table's left edge (right
// side within four character widths) and with lines at most 1.5 characters
// wide: only such cells are laid out again.
TEST_F(TableRelayout, OnlyTallNarrowCellsAtTheLeftEdgeAreLaidOutAgain) {
  FieldList f;
  Fld* table = addField(&f.list, {100, 100, 600, 400}, kFldKindTable);
  addCell(table, {100, 100, 179, 139}, 20);  // 40 tall: laid out again
  addCell(table, {101, 150, 180, 188}, 20);  // 39 tall
  addCell(table, {102, 200, 180, 300}, 31);  // a line too wide
  addCell(table, {103, 310, 190, 400}, 30);  // reaches past 100 + 80
  addCell(table, {104, 310, 180, 400}, 30);
  addField(&table->cells, {105, 310, 180, 400}, kFldKindCellText)->charWidth = 20;  // no lines
  EXPECT_EQ(relayoutNarrowLeftCells(f.list, state), 1);
  EXPECT_EQ(relayouts.areas, (std::vector<std::int32_t>{100, 104}));

  relayouts = FakeRelayout{-111, {}};
  EXPECT_EQ(relayoutNarrowLeftCells(f.list, state), -111);
  EXPECT_EQ(relayouts.areas, std::vector<std::int32_t>{100});
}

TEST_F(TableRelayout, EveryTableIsLaidOutAgainAndOutOfMemoryStops) {
  for (const int result : {1, -111}) {
    relayouts = FakeRelayout{result, {}};
    LayoutFlds page{};
    addField(&page.list[kLayoutFields], {10, 0, 99, 99}, kFldKindTable);
    addField(&page.list[kLayoutFields], {200, 0, 299, 99}, kFldKindText);
    addField(&page.list[kLayoutFields], {300, 0, 399, 99}, kFldKindTable);
    EXPECT_EQ(relayoutTableFlds(&page, state), result);
    const std::vector<std::int32_t> expected = result == 1 ? std::vector<std::int32_t>{10, 300} : std::vector<std::int32_t>{10};
    EXPECT_EQ(relayouts.areas, expected);
    freeLayoutFlds(&page);
  }
}

}  // namespace
