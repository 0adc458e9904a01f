// Table cells in memory: lookups, merged ranges and the regular grid.

#include "app/document/table_cells.h"

#include <gtest/gtest.h>

namespace quvel::app {
namespace {

// Sets the grid size and the cell's own size to the same values, so a test can see which of them a
// method changes. Group 0 leaves the cell outside any merged range.
TableCellRecord cellAt(int table, int row, int column, int x, int y, int w, int h, int group = 0) {
  TableCellRecord c;
  c.table = static_cast<std::int16_t>(table);
  c.row = static_cast<std::int16_t>(row);
  c.column = static_cast<std::int16_t>(column);
  c.gridX = static_cast<std::int16_t>(x);
  c.gridY = static_cast<std::int16_t>(y);
  c.gridWidth = c.width = static_cast<std::int16_t>(w);
  c.gridHeight = c.height = static_cast<std::int16_t>(h);
  c.mergeGroup = static_cast<std::int16_t>(group);
  return c;
}

TEST(TableCells, QueriesWithoutCellsAndLookups) {
  CTableFld table;
  TableCellRecord out;
  EXPECT_EQ(table.GetCell(1, 1, 1, out), kLayoutNoCells);
  EXPECT_EQ(table.MergeCellRects(), kLayoutNoCells);
  EXPECT_EQ(table.ResolveMergeAnchors(), -1);

  table.setCells({cellAt(1, 1, 1, 10, 20, 50, 30), cellAt(1, 1, 2, 60, 20, 40, 30), cellAt(2, 3, 1, 0, 0, 5, 5)});
  EXPECT_EQ(table.GetCell(1, 2, 1, out), kLayoutCellNotFound);
  Rect rect;
  ASSERT_EQ(table.GetTableRect(1, rect), kLayoutOk);
  // The rectangle holds edges, not sizes: the right edge is 60 + 40 = 100 and the bottom 20 + 30 =
  // 50.
  EXPECT_EQ(rect, (Rect{10, 20, 100, 50}));
  int rows = 0;
  int columns = 0;
  ASSERT_EQ(table.GetTableSize(2, rows, columns), kLayoutOk);
  // The size comes from the highest row and column numbers, not from a count: table 2 has a single
  // cell, in row 3.
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(table.GetColumnWidth(1, 2), 40);
  // A row that does not exist has height 0 and is no error.
  EXPECT_EQ(table.GetRowHeight(1, 9), 0);

  // The first record swaps like any other; row and column stay.
  ASSERT_EQ(table.SwapCells(1, 1, 1, 1, 2), 1);
  ASSERT_EQ(table.GetCell(1, 1, 1, out), kLayoutOk);
  EXPECT_EQ(out.gridX, 60);
  EXPECT_EQ(table.cells()[0].column, 1);
  // Swapping a cell with itself, or with one that does not exist, returns 0.
  EXPECT_EQ(table.SwapCells(1, 1, 1, 1, 1), 0);
  EXPECT_EQ(table.SwapCells(1, 1, 1, 4, 4), 0);
}

TEST(TableCells, MergedRangeTakesTheUnionOnItsFirstCell) {
  CTableFld table;
  // Four cells of 50 by 30 form group 7, covering x 100 to 200 and y 200 to 260. The fifth has no
  // group and must keep its width of 100.
  table.setCells({cellAt(1, 1, 1, 100, 200, 50, 30, 7), cellAt(1, 1, 2, 150, 200, 50, 30, 7),
                  cellAt(1, 2, 1, 100, 230, 50, 30, 7), cellAt(1, 2, 2, 150, 230, 50, 30, 7),
                  cellAt(1, 3, 1, 100, 260, 100, 30)});
  auto cells = table.cells();
  // Two different cells get border bits, so that 0x0301 below can only come from combining 0x01
  // and 0x0300 over the range.
  cells[1].borders = 0x01;
  cells[2].borders = 0x0300;
  table.setCells(cells);
  EXPECT_EQ(table.CountMergeGroups(-1), 1);
  ASSERT_EQ(table.MergeCellRects(), kLayoutOk);
  ASSERT_EQ(table.GetMergeCount(), 1);
  EXPECT_EQ(table.mergeRanges()[0], (MergedCellRange{1, 7, 1, 2, 1, 2}));
  const auto& merged = table.cells();
  // The first cell takes the union with both edges counted: 200 - 100 + 1 = 101 wide and 260 - 200
  // + 1 = 61 high. The other three shrink to 0 by 0 but carry the combined borders.
  EXPECT_EQ(merged[0].width, 101);
  EXPECT_EQ(merged[0].height, 61);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(merged[static_cast<std::size_t>(i)].width, 0) << i;
    EXPECT_EQ(merged[static_cast<std::size_t>(i)].height, 0) << i;
    EXPECT_EQ(merged[static_cast<std::size_t>(i)].borders, 0x0301) << i;
  }
  EXPECT_EQ(merged[4].width, 100) << "outside the range";
  MergedCellRange range;
  EXPECT_EQ(table.FindMergeRange(8, range), kLayoutMergedRangeNotFound);
  // Ranges are indexed from 0, so with one range the index 1 is already past the end.
  EXPECT_EQ(table.GetMergeRange(1, range), kLayoutMergedRangeNotFound);
}

TEST(TableCells, MergeAnchorMovesToTheFirstCell) {
  CTableFld table;
  // The range's top-left cell by position is its second cell by column.
  table.setCells({cellAt(1, 1, 1, 150, 200, 50, 30, 3), cellAt(1, 1, 2, 100, 200, 50, 30, 3)});
  EXPECT_EQ(table.ResolveMergeAnchors(), 1);
  // The cell at x = 100 moves into the first record, which keeps its own column number 1.
  EXPECT_EQ(table.cells()[0].gridX, 100);
  EXPECT_EQ(table.cells()[0].column, 1);
}

// A forged file: two cells of one group far apart in a high-numbered table
// (a range of 30000 x 30000 places), a table without ranges after it. The
// anchor is found from the cells, and the block ends with the last table's
// ranges: none.
TEST(TableCells, MergeAnchorsOfAFarSpreadRangeInAHighTable) {
  CTableFld table;
  table.setCells({cellAt(30000, 1, 1, 150, 200, 50, 30, 3), cellAt(30000, 30000, 30000, 100, 200, 50, 30, 3),
                  cellAt(30001, 1, 1, 0, 0, 10, 10)});
  EXPECT_EQ(table.ResolveMergeAnchors(), 1);
  EXPECT_EQ(table.cells()[0].gridX, 100);
  EXPECT_EQ(table.cells()[1].gridX, 150);
  EXPECT_EQ(table.GetMergeCount(), 0);
}

TEST(TableCells, RegularGridFromMeanRowsAndColumns) {
  CTableFld table;
  table.setCells({cellAt(1, 1, 1, 10, 20, 50, 30), cellAt(1, 1, 2, 60, 20, 40, 34), cellAt(1, 2, 1, 10, 50, 52, 20),
                  cellAt(1, 2, 2, 60, 50, 42, 22)});
  table.ComputeRowColumnSizes();
  const auto& c = table.cells();
  // Rect serves here as four numbers to compare: x, y, width and height, not edges. Column 1
  // becomes (50 + 52) / 2 = 51 wide and row 1 (30 + 34) / 2 = 32 high.
  EXPECT_EQ((Rect{c[0].gridX, c[0].gridY, c[0].gridWidth, c[0].gridHeight}), (Rect{10, 20, 51, 32}));
  EXPECT_EQ((Rect{c[3].gridX, c[3].gridY, c[3].gridWidth, c[3].gridHeight}), (Rect{61, 51, 41, 21}));
  // The mean sizes go into the cell's own width and height too: (40 + 42) / 2 = 41 and (20 + 22) /
  // 2 = 21.
  EXPECT_EQ(c[3].width, 41);
  EXPECT_EQ(c[3].height, 21);
}

}  // namespace
}  // namespace quvel::app
