#pragma once
// The separator grid of a rectangle: a trial layout of the rectangle as an
// automatic table area, and the judgement whether the row and column
// separators it finds are white gaps between text (the rectangle needs row
// or column separation) or ruled lines that already frame filled cells.

#include <array>
#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "platform/base/rect.h"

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
