// One field laid out again, with the layout main faked in the page
// context.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/fixtures/layout_main_function.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/field_relayout.h"

namespace {

// What the fake layout answers, and the area it was given.
struct FakeLayout {
  // Any value but 1 is returned before fields or separators are made, though the area list is
  // already freed by then.
  int result = 1;
  int fields = 0;         // result fields, at x = 1000, 2000, ...
  int hSeparators = 0;
  bool cells = false;     // the first field gets two cells, the second with a line
  // A copy of the first area's attributes, taken before the area is freed, so the tests can check
  // which requests reached the layout.
  AreaAttributes seen{};
};
// Kept at file scope because the fake is a plain function whose parameters carry no fixture. SetUp
// resets it for each test.
FakeLayout fake;

int fakeLayoutFldList(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
  // The list head is not a field, so the first area is its next node. The caller must supply at
  // least one area.
  fake.seen = flds->list[kLayoutAreas]->next->attr;
  freeFldList(&flds->list[kLayoutAreas]);
  if (fake.result != 1) return fake.result;
  for (int i = 0; i < fake.fields; ++i) {
    Fld* f = createFld(&flds->list[kLayoutFields]);
    f->x1 = 1000 * (i + 1);
    if (i == 0 && fake.cells) {
      // The cell at x = 1 has no line and the one at x = 2 has one, so picking the first cell with
      // text differs from picking the first cell.
      createFld(&f->cells)->x1 = 1;
      Fld* c = createFld(&f->cells);
      c->x1 = 2;
      createTextLine(&c->lines);
    }
  }
  for (int i = 0; i < fake.hSeparators; ++i) createFld(&flds->list[kLayoutHSeparators])->y1 = 10 * i;
  return 1;
}

class FieldRelayout : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakeLayout{};
    // The page context keeps only a pointer to the layout member, which is declared before the
    // state and so outlives it.
    state.page.layoutMain = &layout;
  }
  void TearDown() override {
    freeFldList(&list);
    freeLayoutFlds(&page);
  }
  // A list of three fields at x = 1, 2, 3; returns the middle one.
  Fld* threeFields() {
    for (int i = 1; i <= 3; ++i) createFld(&list)->x1 = i;
    return list->next->next;
  }
  std::vector<std::int32_t> lefts(const Fld* l) const {
    std::vector<std::int32_t> out;
    // An emptied list is a null pointer, which has no nodes to walk.
    if (l != nullptr) {
      for (const Fld* f : dorvane::listNodes(l)) out.push_back(f->x1);
    }
    return out;
  }

  dorvane::testing::LayoutMainFunction layout{fakeLayoutFldList};
  Fld* list = nullptr;
  LayoutFlds page{};
  LayoutState state{};
};

TEST_F(FieldRelayout, TheResultFieldsTakeTheFieldsPlaceOrNoneRemovesIt) {
  Fld* middle = threeFields();
  // Both requests are set on the field so that the zeros seen by the fake show they were cleared
  // for the new layout.
  middle->attr.textColumns = 2;
  middle->attr.languageByRecog = 1;
  fake.fields = 2;
  ASSERT_EQ(relayoutFld(middle, state), 1);
  EXPECT_EQ(lefts(list), (std::vector<std::int32_t>{1, 1000, 2000, 3}));
  EXPECT_EQ(fake.seen.textColumns, 0);
  EXPECT_EQ(fake.seen.languageByRecog, 0);

  fake.fields = 0;
  // The middle node was replaced above, so the second field is fetched again; it is now the one at
  // x = 1000. An empty result takes it out and closes the list around it.
  ASSERT_EQ(relayoutFld(list->next->next, state), 1);
  EXPECT_EQ(lefts(list), (std::vector<std::int32_t>{1, 2000, 3}));
}

TEST_F(FieldRelayout, AFailedLayoutLeavesTheField) {
  Fld* middle = threeFields();
  // Both entry points must hand the layout's own result code through unchanged, with the three
  // fields still in place.
  for (const int failure : {-111, -1}) {
    fake.result = failure;
    EXPECT_EQ(relayoutFld(middle, state), failure);
    EXPECT_EQ(relayoutTableFld(middle, &page, state), failure);
    EXPECT_EQ(lefts(list), (std::vector<std::int32_t>{1, 2, 3}));
  }
}

TEST_F(FieldRelayout, ACellTakesTheFirstResultCellWithText) {
  Fld* middle = threeFields();
  middle->attr.kind = kFldKindCellText;
  fake.fields = 1;
  fake.cells = true;
  ASSERT_EQ(relayoutCellFld(middle, state), 1);
  EXPECT_EQ(lefts(list), (std::vector<std::int32_t>{1, 2, 3}));  // the result cell is at x = 2 too
  // As the left edge cannot tell old from new, the node's address and its one text line show that
  // the replacement took place.
  EXPECT_NE(list->next->next, middle);
  EXPECT_EQ(numberOfTextLines(list->next->next->lines), 1);
  EXPECT_EQ(fake.seen.code, kAreaCodeAuto);
  EXPECT_EQ(fake.seen.oneField, 1);

  // Without cells in the result the cell stays.
  fake.cells = false;
  Fld* kept = list->next;
  ASSERT_EQ(relayoutCellFld(kept, state), 1);
  EXPECT_EQ(list->next, kept);
}

TEST_F(FieldRelayout, ATableGivesItsSeparatorsToThePage) {
  Fld* middle = threeFields();
  middle->attr.kind = kFldKindTable;
  middle->attr.findRows = 1;
  // Number 7 is out of sequence on purpose: after two separators join this one, the page's list
  // must be numbered 1, 2, 3 afresh.
  createFld(&page.list[kLayoutHSeparators])->fieldNo = 7;
  fake.fields = 1;
  fake.hSeparators = 2;
  ASSERT_EQ(relayoutTableFld(middle, &page, state), 1);
  EXPECT_EQ(lefts(list), (std::vector<std::int32_t>{1, 1000, 3}));
  // The row request survives the table path.
  EXPECT_EQ(fake.seen.findRows, 1);
  std::vector<std::int32_t> numbers;
  for (const Fld* s : dorvane::listNodes(page.list[kLayoutHSeparators])) numbers.push_back(s->fieldNo);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(TableCellRect, TheCellOfARowAndColumn) {
  Fld* list = nullptr;
  createFld(&list)->attr.kind = kFldKindTable;  // no cells: not counted
  Fld* table = createFld(&list);
  table->attr.kind = kFldKindTable;
  Fld* cell = createFld(&table->cells);
  cell->fieldNo = 2, cell->column = 3;
  cell->cellX = 100, cell->cellY = 50, cell->cellWidth = 20, cell->cellHeight = 10;
  quvel::Rect r;
  // The arguments are column 3, table 1 and row 2. The table without cells is skipped, so the
  // second field in the list counts as table 1. The right and bottom edges are inclusive: 100 + 20
  // - 1 = 119 and 50 + 10 - 1 = 59.
  EXPECT_EQ(getTableCellRect(3, &r, list, 1, 2), 1);
  EXPECT_EQ(r, (quvel::Rect{100, 50, 119, 59}));
  // Row 0, a second table and a null list each find no cell and give 0.
  EXPECT_EQ(getTableCellRect(3, &r, list, 1, 0), 0);
  EXPECT_EQ(getTableCellRect(3, &r, list, 2, 2), 0);
  EXPECT_EQ(getTableCellRect(3, &r, nullptr, 1, 2), 0);
  freeFldList(&list);
}

}  // namespace
