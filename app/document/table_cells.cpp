// Table cells of a page layout file in memory (table_cells.h).

#include "app/document/table_cells.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace quvel::app {
namespace {

// Holds the table cells of a page layout file in memory, answers questions about them, and works
// out merged cells and an even grid. ReadCells fills cells_ and WriteCells puts them back into an
// existing file. The merged ranges in ranges_ are derived from the cells by BuildMergeRanges and
// are not updated when a cell is changed later, so they must be built again after such a change.
// Grid sizes have to be computed before MergeCellRects, since ComputeRowColumnSizes overwrites the
// widths and heights that merging sets.
Rect gridRect(const TableCellRecord& c) {
  return Rect{c.gridX, c.gridY, c.gridX + c.gridWidth, c.gridY + c.gridHeight};
}

Rect unite(const Rect& a, const Rect& b) {
  return Rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// Tests the place only, not the merge group: a cell without a group that lies inside the rectangle
// counts as part of the range. Both ends are inclusive.
bool inRange(const TableCellRecord& c, const MergedCellRange& r) {
  return c.table == r.table && c.row >= r.firstRow && c.row <= r.lastRow && c.column >= r.firstColumn &&
         c.column <= r.lastColumn;
}

// Sums of one row or column group of the regular grid.
struct GridGroup {
  int count = 0;
  int size = 0;
  // Filled only for row 1 or column 1; the other groups' origins are added up from the sizes.
  int start = 0;
  bool vertical = false;
};

using GroupKey = std::pair<int, int>;  // table, row or column

}  // namespace

// A failed read returns before setCells, so the cells held so far survive.
int CTableFld::ReadCells(const std::string& path, bool grid) {
  PageLayout layout;
  const int result = readPageLayoutFile(path, layout);
  if (result != kLayoutOk) return result;
  setCells(std::move(layout.cells));
  if (grid && !cells_.empty()) ComputeRowColumnSizes();
  return kLayoutOk;
}

int CTableFld::WriteCells(const std::string& path) const {
  if (path.empty()) return kLayoutNoFileName;
  if (cells_.empty()) return kLayoutNoCells;
  PageLayout layout;
  // The file must already exist and be readable, because its areas and lines are taken from it and
  // only the cells are replaced. Failures other than a read error are reported as a file that
  // cannot be opened.
  const int result = readPageLayoutFile(path, layout);
  if (result == kLayoutReadError) return kLayoutReadError;
  if (result != kLayoutOk) return kLayoutCannotOpen;
  // The whole file is written again, so areas and lines stay behind the
  // cells whatever their number.
  layout.cells = cells_;
  return writePageLayoutFile(path, layout);
}

void CTableFld::setCells(std::vector<TableCellRecord> cells) {
  cells_ = std::move(cells);
  // The old ranges describe cells that are gone; an empty list also makes MergeCellRects build
  // them anew.
  ranges_.clear();
}

const TableCellRecord* CTableFld::findCell(int table, int row, int column) const {
  const int index = FindCellIndex(table, row, column);
  return index < 0 ? nullptr : &cells_[static_cast<std::size_t>(index)];
}

// When several records claim the same place, the first one wins.
int CTableFld::FindCellIndex(int table, int row, int column) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const auto& c = cells_[i];
    if (c.table == table && c.row == row && c.column == column) return static_cast<int>(i);
  }
  return -1;
}

int CTableFld::GetCell(int table, int row, int column, TableCellRecord& out) const {
  if (cells_.empty()) return kLayoutNoCells;
  const auto* cell = findCell(table, row, column);
  if (cell == nullptr) return kLayoutCellNotFound;
  out = *cell;
  return kLayoutOk;
}

int CTableFld::SetCell(int table, int row, int column, const TableCellRecord& record) {
  if (cells_.empty()) return kLayoutNoCells;
  const int index = FindCellIndex(table, row, column);
  if (index < 0) return kLayoutCellNotFound;
  // The whole record is replaced, its table, row and column included, so a record with other
  // numbers moves the cell to that place.
  cells_[static_cast<std::size_t>(index)] = record;
  return kLayoutOk;
}

// A missing cell still returns kLayoutOk and leaves the outputs untouched, so the caller should
// set them beforehand.
int CTableFld::GetCellBorders(int table, int row, int column, std::int32_t& borders, std::int16_t& width,
                              std::int16_t& height, std::int16_t* reserved34) const {
  if (cells_.empty()) return kLayoutNoCells;
  if (const auto* cell = findCell(table, row, column)) {
    borders = cell->borders;
    width = cell->width;
    height = cell->height;
    if (reserved34 != nullptr) *reserved34 = cell->reserved34;
  }
  return kLayoutOk;
}

// Gives the grid size, which stays intact for cells whose width and height MergeCellRects has set
// to 0. A missing cell is treated as in GetCellBorders.
int CTableFld::GetCellSize(int table, int row, int column, std::int32_t& borders, std::int16_t& width,
                           std::int16_t& height, std::int16_t* reserved34) const {
  if (cells_.empty()) return kLayoutNoCells;
  if (const auto* cell = findCell(table, row, column)) {
    borders = cell->borders;
    width = cell->gridWidth;
    height = cell->gridHeight;
    if (reserved34 != nullptr) *reserved34 = cell->reserved34;
  }
  return kLayoutOk;
}

int CTableFld::GetTableRect(int table, Rect& rect) const {
  if (cells_.empty()) return kLayoutNoCells;
  bool any = false;
  rect = Rect{};
  for (const auto& c : cells_) {
    if (c.table != table) continue;
    // The first cell replaces the default rectangle instead of joining it, so that the default
    // does not stretch the result.
    rect = any ? unite(rect, gridRect(c)) : gridRect(c);
    any = true;
  }
  return kLayoutOk;
}

int CTableFld::GetTableSize(int table, int& rows, int& columns) const {
  if (cells_.empty()) return kLayoutNoCells;
  rows = 0;
  columns = 0;
  for (const auto& c : cells_) {
    if (c.table != table) continue;
    // The size is the highest number in use, not a count: cells in rows 1 and 4 alone give 4 rows.
    // An unknown table gives 0 by 0.
    rows = std::max<int>(rows, c.row);
    columns = std::max<int>(columns, c.column);
  }
  return kLayoutOk;
}

// The first cell found speaks for the whole row, which is exact once ComputeRowColumnSizes has
// evened the rows out.
int CTableFld::GetRowHeight(int table, int row) const {
  if (cells_.empty()) return kLayoutNoCells;
  for (const auto& c : cells_) {
    if (c.table == table && c.row == row) return c.gridHeight;
  }
  return 0;
}

int CTableFld::GetColumnWidth(int table, int column) const {
  if (cells_.empty()) return kLayoutNoCells;
  for (const auto& c : cells_) {
    if (c.table == table && c.column == column) return c.gridWidth;
  }
  return 0;
}

int CTableFld::CountMergeGroups(int table) const {
  std::set<std::pair<int, int>> seen;
  for (const auto& c : cells_) {
    // Group numbers belong to their table: group 1 in tables 1 and 2 counts as two. A table of -1
    // takes in all tables, and a group of 0 or less means not merged.
    if (c.mergeGroup > 0 && (table == -1 || c.table == table)) seen.insert({c.table, c.mergeGroup});
  }
  return static_cast<int>(seen.size());
}

int CTableFld::BuildMergeRanges(int table) {
  ranges_.clear();
  if (cells_.empty()) return kLayoutNoCells;
  std::map<std::pair<int, int>, std::size_t> rangeOf;  // (table, group) -> index in ranges_
  for (const auto& c : cells_) {
    if (c.mergeGroup <= 0 || (table != -1 && c.table != table)) continue;
    // The size before the push is the index the new range will get, which keeps the map and
    // ranges_ in step.
    const auto [at, added] = rangeOf.try_emplace({c.table, c.mergeGroup}, ranges_.size());
    if (added) {
      ranges_.push_back({c.table, c.mergeGroup, c.row, c.row, c.column, c.column});
      continue;
    }
    MergedCellRange* it = &ranges_[at->second];
    // The range grows to the bounding rectangle of its group: cells at row 1, column 1 and row 2,
    // column 3 give rows 1 to 2 and columns 1 to 3.
    it->firstRow = std::min(it->firstRow, c.row);
    it->lastRow = std::max(it->lastRow, c.row);
    it->firstColumn = std::min(it->firstColumn, c.column);
    it->lastColumn = std::max(it->lastColumn, c.column);
  }
  return kLayoutOk;
}

int CTableFld::GetMergeRange(int index, MergedCellRange& range) const {
  if (ranges_.empty()) return kLayoutNoMergedRanges;
  if (index < 0 || index >= GetMergeCount()) return kLayoutMergedRangeNotFound;
  range = ranges_[static_cast<std::size_t>(index)];
  return kLayoutOk;
}

// Looks at the group number alone. With the ranges of several tables built, the first table using
// that number answers, so build the ranges of one table before asking.
int CTableFld::FindMergeRange(int group, MergedCellRange& range) const {
  if (ranges_.empty()) return kLayoutNoMergedRanges;
  for (const auto& r : ranges_) {
    if (r.group == group) {
      range = r;
      return kLayoutOk;
    }
  }
  return kLayoutMergedRangeNotFound;
}

int CTableFld::MergeCellRects() {
  if (cells_.empty()) return kLayoutNoCells;
  // Ranges already built are used as they are: after BuildMergeRanges(2) only table 2 is merged.
  if (ranges_.empty()) (void)BuildMergeRanges(-1);
  for (const auto& range : ranges_) {
    Rect merged;
    std::int32_t borders = 0;
    bool any = false;
    // The union of rectangles and borders is complete before any cell is written, since the second
    // pass changes the positions read here.
    for (const auto& c : cells_) {
      if (!inRange(c, range)) continue;
      merged = any ? unite(merged, gridRect(c)) : gridRect(c);
      borders |= c.borders;
      any = true;
    }
    for (auto& c : cells_) {
      if (!inRange(c, range)) continue;
      c.borders = borders;
      // The corner cell takes over the whole rectangle and the others shrink to nothing, while
      // gridWidth and gridHeight stay as they were in each.
      if (c.row == range.firstRow && c.column == range.firstColumn) {
        c.gridX = static_cast<std::int16_t>(merged.x1);
        c.gridY = static_cast<std::int16_t>(merged.y1);
        c.width = static_cast<std::int16_t>(merged.x2 - merged.x1 + 1);
        c.height = static_cast<std::int16_t>(merged.y2 - merged.y1 + 1);
      } else {
        c.width = 0;
        c.height = 0;
      }
    }
  }
  return kLayoutOk;
}

int CTableFld::FindMergeAnchor(int table, const MergedCellRange& range, int& column, int& row) const {
  // The range's cells in the order of a scan of its rows and columns, the
  // first cell of each place only (as a lookup by place finds it). Taken
  // from the cells, not by visiting every place: a forged range may span
  // 32767 x 32767 places.
  std::vector<const TableCellRecord*> scan;
  for (const auto& c : cells_) {
    if (c.table == table && c.row >= range.firstRow && c.row <= range.lastRow && c.column >= range.firstColumn &&
        c.column <= range.lastColumn) {
      scan.push_back(&c);
    }
  }
  const auto place = [](const TableCellRecord* c) { return std::pair<int, int>{c->row, c->column}; };
  // A stable sort keeps records of the same place in their stored order, so unique retains the one
  // FindCellIndex would return.
  std::stable_sort(scan.begin(), scan.end(), [&](const auto* a, const auto* b) { return place(a) < place(b); });
  scan.erase(std::unique(scan.begin(), scan.end(), [&](const auto* a, const auto* b) { return place(a) == place(b); }),
             scan.end());
  const TableCellRecord* anchor = nullptr;
  for (const TableCellRecord* cell : scan) {
    // A cell takes over only if it lies neither further right nor lower than the current choice;
    // on equal positions the later one wins. With column 1 at x 100 and column 2 at x 50 in the
    // same row and at the same height, column 2 becomes the anchor.
    if (anchor == nullptr || (cell->gridX <= anchor->gridX && cell->gridY <= anchor->gridY)) anchor = cell;
  }
  if (anchor == nullptr || (anchor->row == range.firstRow && anchor->column == range.firstColumn)) return 0;
  column = anchor->column;
  row = anchor->row;
  return 1;
}

int CTableFld::SwapCells(int table, int rowA, int columnA, int rowB, int columnB) {
  const int a = FindCellIndex(table, rowA, columnA);
  const int b = FindCellIndex(table, rowB, columnB);
  if (a < 0 || b < 0 || a == b) return 0;
  auto& first = cells_[static_cast<std::size_t>(a)];
  auto& second = cells_[static_cast<std::size_t>(b)];
  std::swap(first, second);
  // After the records are exchanged, the row and column numbers are exchanged back. The contents
  // thus change places while each slot of cells_ keeps its own row and column.
  std::swap(first.row, second.row);
  std::swap(first.column, second.column);
  return 1;
}

int CTableFld::ResolveMergeAnchors() {
  if (cells_.empty()) return -1;
  if (CountMergeGroups(-1) == 0) return 0;
  int lastTable = 0;
  for (const auto& c : cells_) lastTable = std::max<int>(lastTable, c.table);
  if (lastTable < 1) return 0;
  // Every table's ranges at once, tables 1 and up in order, each table's in
  // the order of its cells: the same ranges as built table by table, since
  // the swaps of one table touch no other table's cells.
  (void)BuildMergeRanges(-1);
  // A copy is needed because the final BuildMergeRanges call clears ranges_.
  std::vector<MergedCellRange> ranges = ranges_;
  std::erase_if(ranges, [](const MergedCellRange& r) { return r.table < 1; });
  std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.table < b.table; });
  for (const auto& range : ranges) {
    int column = 0;
    int row = 0;
    if (FindMergeAnchor(range.table, range, column, row) == 1) {
      // FindMergeAnchor hands back column before row, while SwapCells takes row before column.
      SwapCells(range.table, range.firstRow, range.firstColumn, row, column);
    }
  }
  // As after the table-by-table build: the block holds the last table's
  // ranges.
  (void)BuildMergeRanges(lastTable);
  // Counts the ranges examined, whether or not their cells were swapped.
  return static_cast<int>(ranges.size());
}

void CTableFld::ComputeRowColumnSizes(std::span<TableCellRecord> cells) {
  // An empty span stands for the object's own cells, which are then changed in place.
  if (cells.empty()) cells = cells_;
  std::map<GroupKey, GridGroup> rows;
  std::map<GroupKey, GridGroup> columns;
  for (const auto& c : cells) {
    const bool vertical = c.vertical != 0;
    GridGroup& rowGroup = rows[{c.table, c.row}];
    if (rowGroup.count++ == 0) rowGroup.vertical = vertical;
    // In vertical tables rows run along x, so a row's size is a width and its start an x position;
    // columns swap the other way.
    rowGroup.size += vertical ? c.gridWidth : c.gridHeight;
    if (c.row == 1) rowGroup.start += vertical ? c.gridX : c.gridY;
    GridGroup& columnGroup = columns[{c.table, c.column}];
    if (columnGroup.count++ == 0) columnGroup.vertical = vertical;
    columnGroup.size += vertical ? c.gridHeight : c.gridWidth;
    if (c.column == 1) columnGroup.start += vertical ? c.gridY : c.gridX;
  }
  for (auto* groups : {&rows, &columns}) {
    for (auto& [key, g] : *groups) {
      // Whole-number average: heights 20 and 21 give 20. Each group here has at least one cell, so
      // the count is not 0.
      g.size /= g.count;
      g.start /= g.count;
    }
  }
  auto rowStart = [&](int table, int row) {
    if (row <= 1) return rows[{table, row}].start;
    int start = 0;
    for (const auto& [key, g] : rows) {
      // Horizontal rows add up the sizes before them, less 1 each: a start of 100 and heights 20
      // and 30 put row 3 at 100 + 19 + 29 = 148. Vertical rows run right to left, so the row's own
      // width is subtracted too: a start of 500 and widths of 40 put row 3 at 420.
      if (key.first != table || !(g.vertical ? key.second <= row : key.second < row)) continue;
      if (key.second == 1) start += g.start;
      if (!g.vertical) start += g.size - 1;
      if (g.vertical && key.second > 1) start -= g.size;
    }
    return start;
  };
  auto columnStart = [&](int table, int column) {
    // This lookup may add an empty group for a table without column 1. The averages are already
    // taken, so its count of 0 is never a divisor.
    int start = columns[{table, 1}].start;
    for (const auto& [key, g] : columns) {
      // Columns add full sizes: a start of 10 and widths 50 and 60 put column 3 at 120.
      if (key.first == table && key.second < column) start += g.size;
    }
    return start;
  };
  for (auto& c : cells) {
    const auto rowOrigin = static_cast<std::int16_t>(rowStart(c.table, c.row));
    const auto rowSize = static_cast<std::int16_t>(rows[{c.table, c.row}].size);
    const auto columnOrigin = static_cast<std::int16_t>(columnStart(c.table, c.column));
    const auto columnSize = static_cast<std::int16_t>(columns[{c.table, c.column}].size);
    if (c.vertical != 0) {
      c.gridX = rowOrigin;
      c.gridWidth = c.width = rowSize;
      c.gridY = columnOrigin;
      c.gridHeight = c.height = columnSize;
    } else {
      c.gridY = rowOrigin;
      c.gridHeight = c.height = rowSize;
      c.gridX = columnOrigin;
      c.gridWidth = c.width = columnSize;
    }
  }
}

}  // namespace quvel::app
