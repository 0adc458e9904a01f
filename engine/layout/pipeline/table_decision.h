#pragma once
// The table test of a rectangle: whether a region drawn with ruled lines or
// laid out in white-separated rows and columns is a table, and which
// separators its cells need. The band measures of the rectangle decide the
// table; the separator grid (a trial layout of the rectangle as an automatic
// table area, whose row and column separators are judged as white gaps
// between text or as ruled lines that already frame filled cells) decides
// the separators.

#include <array>
#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

// Classes of the table test.
enum : std::int16_t {
  kRegionNotTable = 100,
  kRegionTable = 103,
};

// Table styles (the mark of a table region): which separators its cells need.
enum : std::int16_t {
  kTableStyleNone = 1,     // neither rows nor columns
  kTableStyleColumns = 2,  // columns only
  kTableStyleRows = 3,     // rows only
  kTableStyleBoth = 4,
};

// Weights of the linear discriminant between tables and other regions,
// over the row counts r0..r3 and column counts c0..c3 of measureRowBands /
// measureColumnBands: D = table score - other score.
struct TableScoreWeights {
  double bias;
  std::array<double, 4> rows;
  std::array<double, 4> columns;
};
inline constexpr TableScoreWeights kTableScore{-3.52582,
                                               {0.24107, -0.09946, 0.08448, 0.14512},
                                               {-0.09941, 0.55307, 0.01108, 0.30092}};
inline constexpr TableScoreWeights kOtherScore{-2.71619,
                                               {-0.03476, -0.03042, 0.05965, 0.16495},
                                               {-0.42505, -0.16444, 0.20182, 0.45974}};

// The discriminant D of a rectangle's counts (double precision); a region
// with D >= 0 scores as a table.
double tableDiscriminant(const std::array<std::int32_t, 4>& rows, const std::array<std::int32_t, 4>& columns);

// Decides whether `rect` (clipped to the state's image) holds a table.
// Too small a rectangle (narrower than 3 character heights or lower than 3
// character widths) is not one. Otherwise the rectangle shrunk by 10 % on
// each side is measured: it is a table with at least two long ruled rows
// and columns together and (three or more narrow empty column bands, or
// D >= 0); in an automatic area every measured rectangle is a table.
// For a table, *style tells the separators its cells need: from the area's
// own row and column switches in a table area, else from a trial layout of
// the shrunk rectangle (measureSeparatorGrid), which also writes
// *direction. *cls is kRegionTable or kRegionNotTable.
// 1, or kNoMemory when memory runs out.
int isTableRegion(std::int16_t* cls, std::int16_t* style, const quvel::Rect& rect, LayoutState& state,
                  std::uint8_t* direction);

// ---- The separator grid

// Counters of a grid count.
struct GridCellCounts {
  std::int32_t fullBands;        // bands whose every cell holds a component centre
  std::int32_t incompleteBands;  // bands with an empty cell
  std::int32_t occupiedCells;
  std::int32_t emptyCells;
};

// Counts over the row bands between the state's y-separators and the cells
// that its x-separators cut from them. rowMode / cellMode 1 take every
// consecutive pair of separators, 0 only pairs of ruled lines and borders
// (kinds 30 and 40). A cell is occupied when the centre of a top-level node
// of state.outlines lies within the crossing points of its upper separator
// with its left one and of its lower separator with its right one. Nothing
// is counted with fewer than two separators of either kind or no
// components. Returns 1.
int countGridRowCells(GridCellCounts& counts, const LayoutState& state, int rowMode, int cellMode);
// The same with column bands between x-separators, cut by y-separators.
int countGridColumnCells(GridCellCounts& counts, const LayoutState& state, int rowMode, int cellMode);

// The row and column flags of a laid-out trial state: 0 when the ruled-line
// separators already bound about as many full bands (strictly between 70 %
// and 130 % of their number), else 1 when white gaps and column candidates
// outnumber the ruled lines. A vertical trial (direction 1 or 3) flags rows
// only when it found no ruled row separator.
void judgeSeparatorGrid(const LayoutState& trial, std::uint8_t* rowFlag, std::uint8_t* columnFlag);

// Lays the rectangle, widened by 1 mm and clipped to the image, out as an
// automatic table area (keep 100) in a state of its own, with the images
// and ruled lines of `state`, and judges its separators
// (judgeSeparatorGrid). *direction receives the trial's writing direction.
// The trial state is released on every path. 1, or kNoMemory when memory runs
// out (also when the trial state cannot be made).
int measureSeparatorGrid(const quvel::Rect& rect, std::uint8_t* rowFlag, std::uint8_t* columnFlag, LayoutState& state,
                         std::uint8_t* direction);
