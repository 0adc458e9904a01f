#pragma once
// The page block the layout engine hands the multi-language engine with
// every European group of fields: what the page is, where the next text
// cells and rectangles go, and how much room there is. The engine answers
// in the same block how many cells and rectangles it wrote.
//
// Both sides are built from this header and live in one process, so the
// block is an in-memory struct of this 64-bit build with real pointers, not
// a stored layout: it carries the fields of the engine's 58-byte block of
// 32-bit addresses in their order (the stored offsets in the comments), with
// the addresses widened to pointers.

#include <cstdint>

#include "records/recg_param.h"

struct MultiLangPageBlock {
  std::uint16_t version = 1;          // 0: always 1
  std::uint8_t reserved2 = 0;         // 2
  std::uint8_t languageSetting = 0;   // 3: low byte of the engine's language setting
  std::uint16_t resolution = 0;       // 4: of the binary page image
  std::uint16_t showStopWindow = 0;   // 6: the output state's show-stop-window flag
  std::uint16_t pageWidth = 0;        // 8: pixels: bytes per row x 8
  std::uint16_t pageHeight = 0;       // 10
  void* window = nullptr;             // 12: the caller's window
  void* templateMemory = nullptr;     // 16: the form-template memory block, null when none
  std::uint16_t divisor = 1;          // 20: reduction of the caller's page view
  std::int16_t option = 0;            // 22: GetRecgParam::multiLangOption
  std::int16_t hyphenJoin = 0;        // 24
  TextCell* nextCell = nullptr;       // 28: the first free text cell
  std::uint16_t rectCount = 0;        // 32: rectangles already in the array
  std::uint16_t freeCells = 0;        // 34: in: room for cells; out: cells written
  CellRect* rects = nullptr;          // 36: the rectangle array, from its start
  std::uint16_t freeRects = 0;        // 40: in: room for rectangles; out: rectangles written
};
