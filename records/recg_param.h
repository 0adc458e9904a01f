#pragma once
// GetRecgParam: the block the main program fills for a recognition call:
// its output buffers and their capacities, output separators and options.
// 114 bytes stored; comments give each field's stored offset. Fields marked
// "passed through" are not read by the engine.

#include <cstdint>

#include "records/records.h"

struct TextCell;  // one cell of the result stream (text_cells.h)

// The 16-byte rectangle of one character cell.
struct CellRect {
  std::int32_t x1, y1, x2, y2;
};

struct GetRecgParam {
  std::int32_t passThrough0;    // 0
  std::int16_t multiLangOption; // 4: handed to the multi-language engine
  TextCell* cells;              // 6: text-cell output array
  std::int16_t cellCount;       // 10: in: cells already there; out: cells after recognition
  std::int16_t cellCapacity;    // 12
  CellRect* rects;              // 14: one rectangle per character cell
  std::int16_t rectCount;       // 18: in and out, as cellCount
  std::int16_t rectCapacity;    // 20
  // 22: third output buffer, filled by line recognition: the confidence byte
  // array, or null.
  std::uint8_t* confidences;
  std::int16_t confidenceCount; // 26: in and out
  std::int16_t passThrough28;   // 28
  // 30: in: 1 = Western text with the English engine even when the
  // multi-language engine is present; out: always 2.
  std::int16_t englishEngine;
  std::uint8_t reserved32[4];   // 32-35
  std::int32_t passThrough36;   // 36
  std::int16_t halfWidth;       // 40: nonzero = full-width letters, digits and signs as half-width
  std::int16_t halfWidthCount;  // 42: entries of halfWidthCodes
  std::uint16_t* halfWidthCodes;// 44: Shift-JIS codes always written half-width
  std::int16_t cellSeparator;   // 48: table cells: 0 tab, 1 comma, other keeps the previous one
  std::int16_t fieldSeparator;  // 50: 0 line feed, 1 tab, 2 comma, other line feed
  std::int16_t hyphenJoin;      // 52: 1 = drop a hyphen at the end of an English line
  // 54: nonzero = do not repaint the caller's window before recognition
  // (line recognition: the show-stop-window flag).
  std::int16_t noRepaint;
  // 56, 60, 64: copied into the engine's character-kind data. Line
  // recognition reads entry 0 as the character-kind data and entries 1 and 2
  // as the ruby start and end mark texts.
  CharKindData charKinds;
  // 68: quality mode: 10, 11 and 12 select recogniser modes 1, 2 and 35, any
  // other value mode 3 (line recognition: the alternate character kind selector).
  std::int16_t qualityMode;
  std::uint8_t reserved70[16];  // 70-85
  std::int32_t pictureFilter;   // 86: 1 = no recognition inside picture fields
  std::int32_t minCharSize;     // 90: the caller's smallest character size, passed through
  std::int32_t maxCharSize;     // 94: the caller's largest character size, passed through
  std::int32_t recogOption;     // 98: recognition-pass value
  // 102: the caller's low-quality switch, passed through (the engine takes
  // that switch from SetLowQualityRecog).
  std::int32_t lowQualityRecog;
  std::uint8_t reserved106[8];  // 106-113
};
