#pragma once
// CTableFld: the table cells of one page layout file in memory and the
// questions asked of them: a cell by table, row and column, a table's
// rectangle and size, merged cell ranges, and a regular grid of row and
// column sizes for flowing output.
//
// Every query reports kLayoutNoCells when no cells are loaded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/document/page_layout_file.h"
#include "platform/base/rect.h"

namespace quvel::app {

// One (table, merge group) pair and the rows and columns its cells span.
struct MergedCellRange {
  std::int16_t table = 0;
  std::int16_t group = 0;
  std::int16_t firstRow = 0;
  std::int16_t lastRow = 0;
  std::int16_t firstColumn = 0;
  std::int16_t lastColumn = 0;

  friend bool operator==(const MergedCellRange&, const MergedCellRange&) = default;
};

class CTableFld {
 public:
  // Loads the cells of the file at `path`; with `grid`, the regular grid
  // is computed on them. kLayoutOk or an error code.
  int ReadCells(const std::string& path, bool grid);
  // Stores the loaded cells in the file at `path`, keeping its areas and
  // lines. kLayoutOk or an error code.
  int WriteCells(const std::string& path) const;
  // Loads the table cells of the layout engine's current page layout, as
  // its page layout file would hold them: kLayoutOk, or kLayoutNoFileName
  // when the engine has no fields.
  int ReadFromEngine(int language, int dpi, bool grid);
  // Takes cells made in memory (tests).
  void setCells(std::vector<TableCellRecord> cells);
  const std::vector<TableCellRecord>& cells() const { return cells_; }

  int GetCell(int table, int row, int column, TableCellRecord& out) const;
  // Replaces the cell's record; an absent cell is ignored.
  int SetCell(int table, int row, int column, const TableCellRecord& record);
  // Border kinds, width and height (merged) and the short at offset 34;
  // outputs unchanged for an absent cell. kLayoutOk.
  int GetCellBorders(int table, int row, int column, std::int32_t& borders, std::int16_t& width,
                     std::int16_t& height, std::int16_t* reserved34) const;
  // The same with the grid width and height.
  int GetCellSize(int table, int row, int column, std::int32_t& borders, std::int16_t& width,
                  std::int16_t& height, std::int16_t* reserved34) const;
  // The cell's index, -1 when absent.
  int FindCellIndex(int table, int row, int column) const;
  // Union of the table's grid rectangles (x, y, x + width, y + height).
  int GetTableRect(int table, Rect& rect) const;
  // Largest row and column of the table.
  int GetTableSize(int table, int& rows, int& columns) const;
  // Grid height (width) of the first cell of the row (column); 0 when none.
  int GetRowHeight(int table, int row) const;
  int GetColumnWidth(int table, int column) const;

  // Distinct (table, merge group above 0) pairs of `table` (-1 all).
  int CountMergeGroups(int table) const;
  // Builds the merged ranges of `table` (-1 all). kLayoutOk or kLayoutNoCells.
  int BuildMergeRanges(int table);
  int GetMergeCount() const { return static_cast<int>(ranges_.size()); }
  int GetMergeRange(int index, MergedCellRange& range) const;
  int FindMergeRange(int group, MergedCellRange& range) const;
  const std::vector<MergedCellRange>& mergeRanges() const { return ranges_; }
  // Gives every range's first cell the merged grid rectangle (width and
  // height at +6, +8) and its other cells 0 x 0; all cells of a range get
  // the union of their border kinds.
  int MergeCellRects();
  // The range's cell with the smallest grid x and y: 1 with its column
  // and row when it is not the range's first cell, else 0.
  int FindMergeAnchor(int table, const MergedCellRange& range, int& column, int& row) const;
  // Exchanges everything but row and column of two cells: 1 when both
  // exist and differ.
  int SwapCells(int table, int rowA, int columnA, int rowB, int columnB);
  // Moves every range's content to its first cell: the number of ranges,
  // 0 without merge groups, -1 without cells.
  int ResolveMergeAnchors();
  // Lays `cells` (the loaded cells when empty) on a regular grid of mean
  // row heights and column widths.
  void ComputeRowColumnSizes(std::span<TableCellRecord> cells = {});

 private:
  const TableCellRecord* findCell(int table, int row, int column) const;
  std::vector<TableCellRecord> cells_;
  std::vector<MergedCellRange> ranges_;
};

}  // namespace quvel::app
