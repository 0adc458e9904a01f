#pragma once
// The curve model of a page's text lines (text columns in vertical
// writing): per line the character boxes with cubic curves through their
// tops and bottoms, the two margins with their slopes, the reference line
// range and the measured skew. One model per page or half page.

#include <cstdint>

#include "platform/base/rect.h"

struct DewarpModel {
  // Per-line arrays of boxCounts[k] entries, paired by index.
  // Horizontal: x1 ascending, fitted top y, x2 ascending, fitted bottom y.
  // Vertical: fitted left x, y1 ascending, fitted right x, y2 ascending.
  std::int32_t** tableA = nullptr;
  std::int32_t** tableB = nullptr;
  std::int32_t** tableC = nullptr;
  std::int32_t** tableD = nullptr;
  std::int32_t* boxCounts = nullptr;
  std::int32_t lineCount = 0;
  std::int32_t firstLine = 0;  // first and last line running margin to margin
  std::int32_t lastLine = 0;
  std::int32_t nearMargin = 0;  // left x (vertical: top y)
  std::int32_t farMargin = 0;   // right x (vertical: bottom y)
  std::int32_t maxLineLength = 0;
  std::int32_t direction = 0;  // 0 horizontal, 1 vertical, 4 no line model
  std::int32_t charSize = 0;
  double nearSlope = 0;  // dx/dy of the left and right margins (vertical: dy/dx)
  double farSlope = 0;
  double skewAngle = 0;  // degrees
  std::int16_t measureResult = 0;
  quvel::Rect area{};
};

// Frees each non-null row of the first `count` rows, then the array. Null
// does nothing.
void freeTableRows(std::int32_t** rows, int count);

// Frees the four tables and boxCounts and clears the whole model to zero.
void freeDewarpModel(DewarpModel* model);
