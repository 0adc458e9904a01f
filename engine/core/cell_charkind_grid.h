#pragma once
// Character kinds of table cells (cell_charkind_grid.cpp): the grid of a
// table's cell settings, built from and stored into the cells of a field
// list, and its records in the cell section of a form-template data file.
//
// Tables of a field list are numbered 0, 1, 2 ... in list order: every field
// of area code 255 or of kind 102 takes a number, with or without cells. A
// cell (row r, column c, both from 1) is grid entry (r - 1) x columns +
// (c - 1).
//
// The cell section of a template data file: the file starts with four i32
// A, B, C, D; the section begins at 64 + A + 18 x (B + C) + 1738 x D and
// runs to the end of the file, one record per table with cells: i16 table
// number, i16 rows, i16 columns, then rows x columns cells of u16 mask and
// u16 table index. A record with a negative table number ends the section.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "records/records.h"

namespace dorvane {

struct CellCharKind {
  std::uint16_t mask = 0;        // kind bits; 0 and 63 every kind; 128 the table
  std::uint16_t tableIndex = 0;  // as i16: negative for a system table
  friend bool operator==(const CellCharKind&, const CellCharKind&) = default;
};

// Rows and columns of a stored grid are 1..kGridMaxSide.
inline constexpr int kGridMaxSide = 1000;

struct CellCharKindGrid {
  int rows = 0;
  int columns = 0;
  std::vector<CellCharKind> cells;  // row-major

  bool empty() const { return cells.empty(); }
  CellCharKind& at(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  const CellCharKind& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

// Results beyond 1 (done) and 0 (not found or failed).
inline constexpr int kCellHeaderUnreadable = -123;

// The field of table `tableNumber` in `list`, or null.
Fld* numberedTable(Fld* list, int tableNumber);

// The table's grid: rows and columns are the largest cell row and column
// numbers. 1; 0 when the table is not found, has no cells or more than
// kGridMaxSide rows or columns; 1 with an empty grid for a null list.
int buildCellCharKindGrid(Fld* list, int tableNumber, CellCharKindGrid& grid);
// Gives each cell of the table inside the grid its setting. 1; 0 when the
// table is not found, has no cells, or the grid or list is empty.
int storeCellCharKindGrid(Fld* list, int tableNumber, const CellCharKindGrid& grid);

// On an open template data file:
// the grid of `tableNumber` from the cell section. 1 found; 0 not found, a
// broken record or a failed read; kCellHeaderUnreadable when the header
// cannot be read.
int readCellCharKindRecord(std::FILE* file, int tableNumber, CellCharKindGrid& grid);
// Overwrites the stored grid of `tableNumber` in place; the grid must have
// the stored record's size. 1 written; 0 not found, another size or a failed
// read or write; kCellHeaderUnreadable.
int updateCellCharKindRecord(std::FILE* file, int tableNumber, const CellCharKindGrid& grid);
// Writes one record per numbered table of `list` that has cells, in list
// order, at the file's position. 1; 0 when a grid cannot be built or a write
// fails.
int writeCellCharKindRecords(std::FILE* file, Fld* list);

// By a template's data file `dataFile` ("" when the template has none):
// the file opened for reading (read) or for reading and writing (update);
// results as on an open file, 0 when the file cannot be opened.
int readCellCharKindGrid(const std::string& dataFile, int tableNumber, CellCharKindGrid& grid);
int updateCellCharKindGrid(const std::string& dataFile, int tableNumber, const CellCharKindGrid& grid);

// Gives the cells of every numbered table of `list` with cells the stored
// settings of the template's data file `dataFile`: cell (r, c) takes grid entry
// (min(r, rows) - 1, min(c, columns) - 1). Stops with 0 at the first table
// without a readable record (later tables stay as they were); 1 when all
// were given.
int applyTableCellCharKinds(Fld* list, const std::string& dataFile);

}  // namespace dorvane
