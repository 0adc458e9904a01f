#pragma once
// Recognition of the page the engine holds laid out: the one place that
// knows the engine's recognition call and its parameter block.

#include <cstdint>
#include <vector>

namespace quvel::readpage {

// Sizes of the engine's text cells and character rectangles.
inline constexpr std::size_t kTextCellBytes = 18;
inline constexpr std::size_t kCellRectBytes = 16;
// Cells and rectangles a page may produce, as the main program allows.
inline constexpr int kPageCellCapacity = 20002;

struct RecognizedText {
  std::vector<std::uint8_t> cells;  // count * kTextCellBytes
  int count = 0;
  bool truncated = false;           // the buffers were full
};

enum class RecognitionStatus {
  Done,
  NotAvailable,   // this engine build has no recognition entry
  Failed,
};

// Reads the current layout's text fields into cells. `engineResult`
// receives the engine's own result when it failed.
RecognitionStatus recognizeLaidOutPage(RecognizedText& text, int& engineResult);

}  // namespace quvel::readpage
