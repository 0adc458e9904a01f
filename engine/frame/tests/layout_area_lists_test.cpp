// The area lists of the layout calls: attribute preparation, moving result
// fields to a position, and the area list handed back to the caller.

#include <gtest/gtest.h>

#include "engine/frame/layout_area_lists.h"
#include "engine/frame/tests/layout_test_util.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;
using dorvane::test::addArea;
using dorvane::test::AreaList;
using dorvane::test::listX1;

namespace {

// Only its address matters: the tests check that the attributes point to this very object.
const CharKindData kKinds{};

TEST(PrepareAreaAttributes, TableRuleAndCallerSwitches) {
  struct Case {
    std::uint8_t code;
    // Goes into tableColumns. Together with code 255, the value 1 marks an automatic table.
    std::int16_t column40;
    std::uint8_t callerTable, callerRows;
    std::int16_t callerColumns;
    std::uint8_t table, rows, columns;
  };
  const Case cases[] = {
      {255, 1, 0, 0, 0x0101, 1, 1, 0},  // automatic table, no caller table: rows from white gaps
      {255, 1, 1, 0, 0x0101, 1, 0, 0},  // automatic table, caller table: its row switch
      {255, 0, 1, 1, 0x0101, 1, 1, 1},  // automatic area: the caller's switches, low byte of 56-57
      {0, 1, 0, 1, 0x0200, 0, 1, 0},
  };
  for (const Case& c : cases) {
    AreaAttributes attr{};
    attr.code = c.code;
    attr.tableColumns = c.column40;
    attr.callerTable = c.callerTable;
    attr.callerFindRows = c.callerRows;
    // Only the low byte counts, and only outside automatic tables: 0x0101 gives 1 in the third
    // row, 0x0200 gives 0 in the last, and the first two rows get 0 in spite of 0x0101.
    attr.callerFindColumns = c.callerColumns;
    // A value no rule produces, so the check below can tell a reset to 0, expected for automatic
    // tables alone, from a field left untouched.
    attr.cellConnection = 7;
    prepareAreaAttributes(attr, &kKinds);
    EXPECT_EQ(attr.table, c.table);
    EXPECT_EQ(attr.findRows, c.rows);
    EXPECT_EQ(attr.findColumns, c.columns);
    EXPECT_EQ(attr.cellConnection, c.column40 == 1 && c.code == 255 ? 0 : 7);
    EXPECT_EQ(attr.charKindData, &kKinds);
  }
}

TEST(PrepareAreaAttributes, EuropeanFlagFromLanguage) {
  for (auto [language, european] : {std::pair{0, 0}, {1, 1}, {1001, 0}, {1002, 1}, {2000, 1}, {2001, 0}}) {
    AreaAttributes attr{};
    attr.language = static_cast<std::int16_t>(language);
    // Neither 0 nor 1, so the flag has to be written for every language, also where the answer is
    // 0.
    attr.european = 9;
    prepareAreaAttributes(attr, &kKinds);
    EXPECT_EQ(attr.european, european) << language;
  }
}

TEST(MoveFldsAt, PositionsCountResultFields) {
  struct Case {
    // The number of target fields that stay ahead of the moved ones, not counting the sentinel: 0
    // puts them in front and 1 puts them after the first. A negative position or one past the end
    // appends them.
    int position;
    std::vector<std::int32_t> order;
  };
  const Case cases[] = {{-1, {1, 2, 3, 10, 11}}, {0, {10, 11, 1, 2, 3}}, {1, {1, 10, 11, 2, 3}},
                        {3, {1, 2, 3, 10, 11}}, {9, {1, 2, 3, 10, 11}}};
  for (const Case& c : cases) {
    AreaList target, source;
    for (int x : {1, 2, 3}) addArea(&target.list, x, 0, x, 0);
    for (int x : {10, 11}) addArea(&source.list, x, 0, x, 0);
    ASSERT_EQ(moveFldsAt(&source.list, &target.list, c.position), 1);
    // The source gives up its sentinel along with its fields, so its list pointer must be null and
    // not point to an empty list.
    EXPECT_EQ(source.list, nullptr);
    EXPECT_EQ(listX1(target.list), c.order) << c.position;
  }
  AreaList target, source;
  addArea(&source.list, 5, 0, 5, 0);
  ASSERT_EQ(moveFldsAt(&source.list, &target.list, 2), 1);  // the target's sentinel is made
  EXPECT_EQ(listX1(target.list), std::vector<std::int32_t>{5});
}

TEST(CountFlds, NullAndUnlinkedLists) {
  EXPECT_EQ(countFlds(nullptr), 0);
  // Its links are null, unlike those of a sentinel, so counting has to stop before following them.
  Fld unlinked{};
  EXPECT_EQ(countFlds(&unlinked), 0);
  AreaList list;
  addArea(&list.list, 0, 0, 1, 1);
  EXPECT_EQ(countFlds(list.list), 1);
}

TEST(AddChildCuts, OverlapsWithExclusiveEdgesAndSkipsPictures) {
  AreaList areas, fields;
  Fld* area = addArea(&areas.list, 0, 0, 500, 500);
  addArea(&area->children, 90, 90, 120, 120);  // overlaps the field
  addArea(&area->children, 200, 10, 220, 50);  // touches the field's right edge only
  Fld* picture = addArea(&areas.list, 0, 0, 500, 500, kAreaCodePicture);
  // This child lies inside the field and would give a second cut if its parent were not a picture
  // area.
  addArea(&picture->children, 100, 100, 110, 110);
  Fld* field = addArea(&fields.list, 100, 100, 200, 200);
  ASSERT_EQ(addChildCuts(field, areas.list), 0);
  ASSERT_EQ(numberOfFlds(field->children), 1);
  // The cut is the child clipped to the field: 90 to 120 against 100 to 200 leaves 100 to 120 in
  // both directions.
  const Fld* cut = field->children->next;
  EXPECT_EQ((std::vector<std::int32_t>{cut->x1, cut->y1, cut->x2, cut->y2}),
            (std::vector<std::int32_t>{100, 100, 120, 120}));
}

TEST(MakeCallerAreaList, AreasForEachKindOfResultField) {
  AreaList results, caller, made;
  Fld* text = addArea(&results.list, 10, 10, 50, 20);
  text->attr.kind = kFldKindText;
  text->attr.language = 1;
  text->attr.recogLevel = 3;
  // Gives the text field a character list, so that the null recg of the area made from it shows
  // that recognition results are not passed on.
  createRecg(&text->recg);
  Fld* picture = addArea(&results.list, 60, 10, 90, 40);
  picture->attr.kind = kFldKindPicture;
  Fld* table = addArea(&results.list, 70000, 10, 70100, 40);  // x beyond 16 bits
  table->attr.kind = kFldKindTable;
  addArea(&table->children, 70010, 12, 70020, 14);
  Fld* cell = addArea(&table->cells, 1, 1, 2, 2);
  cell->attr.language = 1;
  cell->attr.recogLevel = 2;

  ASSERT_EQ(makeCallerAreaList(results.list, 1, caller.list, &made.list), 0);
  ASSERT_EQ(numberOfFlds(made.list), 3);
  const Fld* a = made.list->next;
  EXPECT_EQ(a->attr.code, kAreaCodeTextOnly);
  EXPECT_EQ(a->laidOut, 1);
  EXPECT_EQ(a->recg, nullptr);
  EXPECT_EQ(a->attr.european, 1);
  EXPECT_EQ(a->attr.outputSpaces, 1);
  EXPECT_EQ(a->attr.recogLevel, 1);
  EXPECT_EQ(text->attr.recogLevel, 1);  // the result field itself changes
  EXPECT_EQ(a->next->attr.code, kAreaCodePicture);
  const Fld* t = a->next->next;
  EXPECT_EQ(t->attr.code, kAreaCodeAuto);
  // The area's own x goes through 16 bits, so 70000 becomes 70000 - 65536 = 4464, while its child
  // further down keeps the full 70010.
  EXPECT_EQ(t->x1, static_cast<std::int16_t>(70000));
  // The table's cells stay with the result field; only its children come along to the new area.
  EXPECT_EQ(t->cells, nullptr);
  ASSERT_EQ(numberOfFlds(t->children), 1);
  EXPECT_EQ(t->children->next->x1, 70010);
  // The cells are not handed over, but the call still updates their attributes in the result list,
  // as it does with the text field's level.
  EXPECT_EQ(cell->attr.outputSpaces, 1);
  EXPECT_EQ(cell->attr.recogLevel, 1);

  AreaList noPictures;
  // With 0 as the second argument the picture field gets no area, which leaves the text and the
  // table.
  ASSERT_EQ(makeCallerAreaList(results.list, 0, caller.list, &noPictures.list), 0);
  EXPECT_EQ(numberOfFlds(noPictures.list), 2);
}

TEST(MakeCallerAreaList, AutomaticFieldTakesEnclosingAutoAreaAndItsCuts) {
  AreaList results, caller, made;
  Fld* field = addArea(&results.list, 100, 100, 200, 200, kAreaCodeAuto);
  field->attr.kind = kFldKindText;
  // Comes before the automatic area in the list, so taking the first enclosing area regardless of
  // its code would give 0 to 1000 below.
  addArea(&caller.list, 0, 0, 1000, 1000);  // encloses, but is not automatic
  Fld* enclosing = addArea(&caller.list, 50, 50, 300, 300, kAreaCodeAuto);
  addArea(&enclosing->children, 150, 150, 160, 160);
  caller.list->attr.code = kAreaCodeAuto;  // the sentinel asks for the cuts
  ASSERT_EQ(makeCallerAreaList(results.list, 1, caller.list, &made.list), 0);
  const Fld* area = made.list->next;
  // The new area has the caller's rectangle, 50 to 300, and not the field's narrower 100 to 200.
  EXPECT_EQ((std::vector<std::int32_t>{area->x1, area->y1, area->x2, area->y2}),
            (std::vector<std::int32_t>{50, 50, 300, 300}));
  EXPECT_EQ(numberOfFlds(area->children), 1);
}

TEST(MakeCallerAreaList, OutOfMemoryLeavesNoList) {
  AreaList results;
  for (int i = 0; i < 3; ++i) addArea(&results.list, i, 0, i + 5, 5)->attr.kind = kFldKindText;
  // Three areas and their sentinel make four nodes, so the failure is placed at each of the first
  // four allocations in turn.
  for (unsigned long nth = 1; nth <= 4; ++nth) {
    Fld* made = nullptr;
    // Set up after the result fields exist, so only allocations of the call under test are
    // counted; it ends with each round, before the next one starts.
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(makeCallerAreaList(results.list, 1, nullptr, &made), -111) << nth;
    EXPECT_EQ(made, nullptr);
  }
}

}  // namespace
