#pragma once
// Run smoothing of 1-bit pictures: short white runs along rows or columns
// are made black (the smear that joins the characters of a line), the
// union of two smeared pictures, and clearing a rectangle.
//
// A row here is the picture's width field W long (columns 0..W - 1) and a
// column is its height H long. Outputs are picture records that are empty
// or own their pixels; they receive new pictures.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes.
enum : int {
  kSmoothOk = 1,
  kSmoothNoMemory = dorvane::imageprep::kNoMemory,
  kSmoothWrongKind = -132,  // the source is not a 1-bit picture
};

// output = copy of source in which every maximal white run of at most d
// pixels in a row is made black; runs that touch the start or the end of a
// row count like the others. d <= 0 gives a plain copy.
// kSmoothOk, kSmoothNoMemory, kSmoothWrongKind.
int smoothRowRuns(const CPICT_INFO* source, std::int16_t d, CPICT_INFO* output);

// The same along columns (a column ends at row H - 1).
int smoothColumnRuns(const CPICT_INFO* source, std::int16_t d, CPICT_INFO* output);

// Rows smoothed by rowLength into outRows, columns by columnLength into
// outColumns, and their pixel-wise OR into outUnion (a new picture with the
// source's record). kSmoothOk, kSmoothNoMemory, kSmoothWrongKind.
int smoothRuns(const CPICT_INFO* source, std::int16_t rowLength, std::int16_t columnLength, CPICT_INFO* outRows,
               CPICT_INFO* outColumns, CPICT_INFO* outUnion);

// Makes every pixel with x1 <= x <= x2 and y1 <= y <= y2 white. Nothing
// happens when x2 < x1, x1 < 0 or y1 < 0, nor when x2 reaches past the
// padded row (bytesPerRow * 8) or y2 past the last row.
void clearImageRect(CPICT_INFO* image, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2);
