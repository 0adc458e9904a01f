#pragma once
// Local binarisation of a grey page by the logical level technique of Kamel
// and Zhao: a pixel is black when, along at least one axis and one
// diagonal, the mean grey levels of the windows centred one stroke width away
// on both sides are clearly brighter than the pixel. It follows uneven
// lighting, which is what camera pictures need.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

// Largest stroke width taken: the box sums of a larger window would not fit
// in 32 bits.
inline constexpr int kMaxLogicalLevelStroke = 1450;

// What one window test needs.
struct LogicalLevelContext {
  // boxRows[y][x]: sum of the window centred at (x, y); only the rows within
  // the stroke of the current row are held.
  const std::int32_t* const* boxRows;
  std::int32_t columns;                // X: stored bytes of a grey row, padding included
  std::int32_t rows;                   // Y: the picture's height
  std::int64_t area;                   // A = (2s + 1)^2
  std::int64_t contrastArea;           // T * A
  std::int64_t pixelArea;              // the current pixel's level * A
  std::int32_t mean;                   // m: the level read outside the picture
  std::int32_t pixel;                  // the current pixel's level
};

// Binarises the 8-bit grey picture `gray` into `out`, a new 1-bit picture
// with gray's record fields, width and height, bytesPerRow from CalculateCje.
// `stroke` (s, pixels) is the half size of the (2s + 1)-square window, cut to
// 0..kMaxLogicalLevelStroke; `contrast` (T, grey levels) the margin by which
// a window must be brighter; 0 derives it from the picture as a fifth of the
// distance between its two Otsu class means. The windows run over the stored
// rows (row padding included) with the outside read as the picture's mean
// level; only pixels of the picture's width are written.
// Results: 1 done (also, writing nothing, for a picture that is not 8-bit
// grey with rows); kNoMemory out of memory (`out` untouched).
int binarizeLogicalLevel(const CPICT_INFO* gray, CPICT_INFO* out, int stroke, int contrast);

// The test at (x, y): the window there is brighter than the current pixel by
// more than the contrast.
bool isDarkerThanWindow(std::int32_t x, std::int32_t y, const LogicalLevelContext& context);
