// Fuzz driver of the text page file reader (app/document/text_page_file.h).
// A file that reads keeps every count within its limit, and writing what
// was read gives a file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "app/document/text_page_file.h"
#include "fuzz/fuzz_check.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TextPageFileContents page;
  if (readTextPageFile(std::span<const std::uint8_t>(data, size), page) != TextPageFileError::None) {
    fuzzCheck(page.rects.empty() && page.cells.empty(), "a failed read filled the caller's records");
    return 0;
  }
  fuzzCheck(page.pictureAreas.size() <= kMaxPictureAreas, "too many picture areas");
  fuzzCheck(page.rects.size() <= kMaxPageRects && page.confidences.size() <= kMaxPageRects, "too many rectangles");
  fuzzCheck(page.cells.size() == static_cast<std::size_t>(page.header.cellCount) &&
                textPageCellCountValid(page.header.cellCount),
            "cells and cell count differ");

  // A stored confidence list need not match the rectangles; the writer
  // insists, so compare without it when it does not.
  std::span<const std::uint16_t> confidences = page.confidences;
  if (confidences.size() != page.rects.size()) confidences = {};
  const auto bytes = writeTextPageFile({page.pictureAreas, page.rects, confidences, &page.header, page.cells});
  fuzzCheck(!bytes.empty(), "a page read cannot be written");
  TextPageFileContents again;
  fuzzCheck(readTextPageFile(bytes, again) == TextPageFileError::None, "a written page does not read");
  fuzzCheck(again.pictureAreas == page.pictureAreas && again.rects == page.rects &&
                again.cells.size() == page.cells.size(),
            "a written page reads back different");
  for (std::size_t i = 0; i < page.cells.size(); ++i) {
    fuzzCheck(std::memcmp(again.cells[i].bytes, page.cells[i].bytes, kTextCellSize) == 0, "a cell changed");
  }
  return 0;
}
