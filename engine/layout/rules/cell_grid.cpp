/*
 * Turns a region's separators into a grid of cell boxes. The crossing of every y-separator with
 * every x-separator is computed once into a temporary table, then each cell is averaged from its
 * four corners and stored in the state's grid. The two public functions differ only in storage
 * order.
 */
#include "engine/layout/rules/cell_grid.h"

#include <algorithm>

#include "engine/layout/rules/cross_point.h"
#include "engine/layout/measures/outline_tree.h"
#include "platform/alloc/alloc_array.h"

namespace {

std::int32_t meanOf(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);  // far crossings stay defined
}

// Cell (i, j) from the crossings of y-separators i, i + 1 with x-separators j, j + 1.
CellGridCell cellAt(const CrossPoint* p, std::int32_t xCount, std::int32_t i, std::int32_t j) {
  const CrossPoint& topLeft = p[i * xCount + j];
  const CrossPoint& topRight = p[i * xCount + j + 1];
  const CrossPoint& bottomLeft = p[(i + 1) * xCount + j];
  const CrossPoint& bottomRight = p[(i + 1) * xCount + j + 1];
  CellGridCell c{meanOf(topLeft.x, bottomLeft.x), meanOf(topLeft.y, topRight.y), meanOf(topRight.x, bottomRight.x),
                 meanOf(bottomLeft.y, bottomRight.y), 0};
  // Separators that cross each other inside the region can reverse a pair of sides, so they are
  // put in order here.
  if (c.x1 > c.x2) std::swap(c.x1, c.x2);
  if (c.y1 > c.y2) std::swap(c.y1, c.y2);
  return c;
}

int buildCellGrid(LayoutState& s, bool columnsFirst) {
  const std::int32_t ys = s.ySepCount, xs = s.xSepCount;
  // Fewer than two separators either way enclose no cell. This still returns success and leaves
  // the state's existing grid as it was.
  if (ys < 2 || xs < 2) return kSegmentOk;
  quvel::alloc::AllocArray<CrossPoint> points;
  if (!points.allocate(static_cast<std::size_t>(ys) * static_cast<std::size_t>(xs))) return kSegmentNoMemory;
  for (std::int32_t i = 0; i < ys; ++i) {
    for (std::int32_t j = 0; j < xs; ++j) points[static_cast<std::size_t>(i * xs + j)] = crossPointOfLines(s.ySeps[i], s.xSeps[j]);
  }
  const std::int32_t rows = ys - 1, columns = xs - 1;
  if (allocCellGrid(s, rows, columns) != 1) return kSegmentNoMemory;
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      // With 3 y-separators and 4 x-separators (2 rows, 3 columns), columnsFirst puts the top
      // right cell (0, 2) at 0 and the bottom left cell (1, 0) at (3 - 1 - 0) * 2 + 1 = 5.
      const std::int32_t entry = columnsFirst ? (columns - 1 - j) * rows + i : i * columns + j;
      s.cellGrid[entry] = cellAt(points.data(), xs, i, j);
    }
  }
  return kSegmentOk;
}

}  // namespace

int makeCellGrid(LayoutState& state) { return buildCellGrid(state, false); }

int makeVCellGrid(LayoutState& state) { return buildCellGrid(state, true); }
