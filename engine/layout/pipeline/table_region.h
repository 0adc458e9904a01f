#pragma once
// The table test of a rectangle: whether a region drawn with ruled lines or
// laid out in white-separated rows and columns is a table, and which
// separators its cells need.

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
