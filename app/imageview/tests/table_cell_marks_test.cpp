// The table cells' frames and numbers from a result list.

#include <gtest/gtest.h>

#include "app/imageview/table_cell_marks.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"

namespace quvel::app {
namespace {

// Builds a small result list by hand, a text field followed by a table with three cells, and
// checks the marks made from it. Each cell comes out as a frame divided by the display divisor, a
// kind and a "row:column" label, in list order. The cells hang off the table's own list, and the
// test frees the outer list at the end.
Fld* addCell(Fld** cells, int x1, int y1, int x2, int y2, int row, int column) {
  Fld* cell = createFld(cells);
  cell->x1 = x1;
  cell->y1 = y1;
  cell->x2 = x2;
  cell->y2 = y2;
  cell->fieldNo = row;
  cell->column = column;
  cell->attr.kind = kFldKindCellText;
  return cell;
}

TEST(TableCellMarks, EveryCellOfEveryTableWithItsKindAndLabel) {
  Fld* list = nullptr;
  // A field that is not a table comes first and must add no mark, so three marks are expected for
  // the three cells.
  Fld* text = createFld(&list);
  text->attr.kind = kFldKindText;
  Fld* table = createFld(&list);
  table->attr.kind = kFldKindTable;
  // A merge group other than 0 is what makes this cell Merged.
  addCell(&table->cells, 100, 40, 299, 99, 1, 1)->mergeGroup = 3;
  Fld* withText = addCell(&table->cells, 300, 40, 499, 99, 1, 2);
  ASSERT_NE(createTextLine(&withText->lines), nullptr);
  // 16-bit coordinates: 65636 is taken as 100.
  addCell(&table->cells, 65636, 100, 299, 160, 2, 1);

  const std::vector<TableCellMark> marks = tableCellMarks(list, 4);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].kind, CellMarkKind::Merged);
  EXPECT_EQ(marks[1].kind, CellMarkKind::WithText);
  EXPECT_EQ(marks[2].kind, CellMarkKind::Plain);
  EXPECT_EQ(marks[1].label, "1:2");
  EXPECT_EQ(marks[2].label, "2:1");
  // Divided by 4 and rounded down: 300 gives 75, 40 gives 10, 499 gives 124 and 99 gives 24.
  EXPECT_EQ((std::vector<int>{marks[1].x1, marks[1].y1, marks[1].x2, marks[1].y2}), (std::vector<int>{75, 10, 124, 24}));
  // 65636 - 65536 = 100, and 100 / 4 = 25.
  EXPECT_EQ(marks[2].x1, 25);
  EXPECT_TRUE(tableCellMarks(nullptr, 1).empty());
  EXPECT_EQ(tableCellLabelHeight(1), -22);
  EXPECT_EQ(tableCellLabelHeight(16), -7);
  freeFldList(&list);
}

}  // namespace
}  // namespace quvel::app
