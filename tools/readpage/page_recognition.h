#pragma once
// Recognition of the page the engine holds laid out: the one place that
// knows the engine's recognition call and its parameter block.

#include <cstdint>
#include <vector>

#include "records/recg_param.h"
#include "records/half_width_cells.h"
#include "records/text_cells.h"
#include "platform/base/global_memory.h"

namespace quvel::readpage {

// Size of the engine's text cells.
inline constexpr std::size_t kTextCellBytes = kTextCellSize;
// Cells and rectangles a page may produce, as the main program's
// recognition driver allows.
inline constexpr int kPageCellCapacity = 20000;
// Rectangles in the block handed on after recognition: the main program's
// block of 20002 (element 0 a placeholder), so that every index a cell may
// name lies inside it.
inline constexpr int kPageRectBlock = 20002;

struct RecognizedText {
  std::vector<std::uint8_t> cells;  // kPageCellCapacity * kTextCellBytes; count of them written
  std::vector<CellRect> rects;      // kPageRectBlock (the engine fills at most kPageCellCapacity)
  // kPageRectBlock: the confidence level of each rectangle's first reading
  // (cellConfidenceLevel, records/text_cells.h: 8 within the Japanese base
  // distance, one less for each 100 further, 1 at the worst), at the
  // rectangle's index.
  std::vector<std::uint8_t> levels;
  int count = 0;
  int rectCount = 0;                // rectangles written, from index 1
  bool truncated = false;           // the buffers were full
};

// The half-width output of recognition: with `on`, Latin letters and
// digits come out half-width, and so do the listed full-width symbols
// (CP932 codes, lead byte in the low byte).
using quvel::HalfWidthOutput;

// The parameter block the main program's recognition driver fills for a
// page: the output buffers of `text` (sized here) with their capacities,
// tab between table cells, line feed between fields, the half-width output
// of `halfWidth` (which must outlive the block), no stop window,
// recogniser mode 3.
GetRecgParam pageRecgParam(RecognizedText& text, const HalfWidthOutput& halfWidth);

// Of the rectangles `text` holds, the share read with a confidence level
// below 7: 100 or more past the Japanese base distance from their first
// reading's template. 0 when it holds none.
double unsureRectShare(const RecognizedText& text);

enum class RecognitionStatus {
  Done,
  Failed,
};

// Reads the current layout's text fields into cells, with the half-width
// output of `halfWidth`; `picture` is the
// page's packed bitmap (the characters' colours) or null. `engineResult`
// receives the engine's result.
RecognitionStatus recognizeLaidOutPage(GHandle picture, const HalfWidthOutput& halfWidth, RecognizedText& text,
                                       int& engineResult);

}  // namespace quvel::readpage
