#pragma once
// The per-page record of the recognise and lay-out loops. The image view
// fills the image fields and the two area pointers; the loops fill the rest.
// An in-memory record only: real pointers and handles, never stored.

#include <cstdint>

#include "platform/base/global_memory.h"
#include "records/records.h"

namespace quvel::app {

struct RecognitionRequest {
  GHandle dib = nullptr;              // packed bitmap of the page image (the image document's)
  std::int16_t width = 0;             // pixels
  std::int16_t height = 0;            // pixels
  std::int16_t resolution = 0;        // dpi
  GHandle cells = nullptr;            // text-cell buffer
  std::int16_t cellCount = 0;         // cells in the buffer, updated after recognition
  GHandle rects = nullptr;            // rectangle buffer
  std::int16_t rectCount = 0;         // rectangles in the buffer, updated after recognition
  GHandle third = nullptr;            // optional third output buffer
  std::int16_t thirdCount = 0;
  std::int16_t engineWord = 0;        // passed on as the parameter block's second field
  std::int16_t halfWidth = 0;         // 1: the listed full-width symbols come back half-width
  std::int16_t halfWidthCount = 0;    // two-byte symbols in halfWidthList
  const char* halfWidthList = nullptr;  // Shift-JIS symbols, two bytes each
  std::int16_t cellSeparator = 0;     // 0 tab, 1 comma
  std::int16_t fieldSeparator = 0;    // 0 line feed, 1 tab, 2 comma
  std::int16_t lineEndHyphen = 0;
  AreaAttributes* attributes = nullptr;  // the current area attributes
  Fld** areaList = nullptr;           // the page's area-list head (*areaList null: no areas)
  std::int32_t ignoreTextInImages = 0;
  std::int32_t minCharSize = 0;
  std::int32_t maxCharSize = 0;
  std::int32_t lowQuality = 0;
  std::int32_t engineMode = 0;
  std::int32_t obliqueText = 0;
  std::int32_t rejectOut = 0;
};

}  // namespace quvel::app
