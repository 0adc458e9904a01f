#pragma once
// Text area of a page and the two pages of a spread, found on a 1-bit
// working copy from projection profiles of smeared copies: dark scanner
// bands at the top and bottom, the text rectangle, the gutter (dark or
// white) and the cut of a spread into its halves. Rectangles are inclusive.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kAreaOk = 1,
  kAreaNoGutter = -9,  // no ink in the middle third, or no gutter found
  kAreaNoMemory = dorvane::imageprep::kNoMemory,
  kAreaWrongKind = -132,
};

// The picture becomes the OR of its row smear by rowLength and its column
// smear by columnLength. kAreaOk, kAreaWrongKind, kAreaNoMemory.
int smearBothWays(CPICT_INFO* picture, std::int16_t rowLength, std::int16_t columnLength);

// Dark bands in the first and last fifth of the rows: *top is the first row
// after the top band (0 when none), *bottom the last row before the bottom
// band (H - 1 when none). kAreaOk or kAreaNoMemory.
int findDarkBands(const CPICT_INFO* picture, int* top, int* bottom);

// Top and bottom edges of the text from a per-row measure (H minus the black
// count in a column range) and the row black counts; dark and pale are
// black-count thresholds. Both return kAreaOk.
int findTextTop(const CPICT_INFO* picture, int dark, int pale, const int* rowMeasure, const int* rowBlack, int* top);
int findTextBottom(const CPICT_INFO* picture, int dark, int pale, const int* rowMeasure, const int* rowBlack,
                   int* bottom);

// The text rectangle of a single page on the working copy `work`.
// charSize is not used. kAreaOk or kAreaNoMemory.
int findTextArea(const CPICT_INFO* work, int charSize, int charWidth, int charHeight, quvel::Rect* area);

// A dark gutter in the middle third: 1 found (its first and last column),
// 0 none (both outputs -1), kAreaNoGutter without ink there, kAreaNoMemory.
int findDarkGutter(const CPICT_INFO* picture, int* gutterLeft, int* gutterRight);

// Both page rectangles of a spread. kAreaOk, kAreaNoGutter, kAreaNoMemory.
int findSpreadPages(const CPICT_INFO* work, int charSize, int charWidth, int charHeight, quvel::Rect* leftPage,
                    quvel::Rect* rightPage);

// Cuts `spread` at s = (rightPage.x1 + leftPage.x2) / 2: columns 0..s into
// leftHalf, s + 1..W - 1 into rightHalf. The image layer's result.
int splitSpreadImage(const CPICT_INFO* spread, const quvel::Rect& leftPage, const quvel::Rect& rightPage,
                     CPICT_INFO* leftHalf, CPICT_INFO* rightHalf);
