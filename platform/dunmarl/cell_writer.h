#pragma once
// The text cells and rectangles of one group, written into the caller's
// buffers that the page block names, never past the room it offers.
//
// Cells are the layout engine's result-stream records (text_cells.h);
// characters carry the code page byte, no colour and no attribute.
// Room: characters and line feeds keep two cells free for the markers that
// close the field under way; a rectangle is taken only while the raised
// count stays two below the array's end (index 0 is never written, as in
// the engine's own writer).

#include <cstdint>

#include "records/multi_lang_block.h"
#include "records/text_cells.h"
#include "platform/base/rect.h"

namespace quvel::dunmarl {

inline constexpr std::uint8_t kTabCode = kCellTab;
inline constexpr std::uint8_t kLineFeedCode = kCellLineFeed;
inline constexpr std::uint8_t kLineEndMarker = kCellLineEnd;
inline constexpr std::uint8_t kFieldEndMarker = kCellFieldEnd;
// The confidence of a character that the code page cannot hold ('?').
inline constexpr std::int16_t kRejectedConfidence = -128;

class CellWriter {
 public:
  explicit CellWriter(const MultiLangPageBlock& block);

  // A character with its page rectangle (none: a space between words).
  // False, and nothing written, when the cells or rectangles are full.
  bool character(std::uint8_t code, const Rect* rect, std::int16_t confidence);
  // A line feed or tab.
  bool control(std::uint8_t code);
  // position: two bytes, the first in the low byte.
  bool marker(std::uint8_t kind, std::uint16_t position, std::uint8_t direction, std::int32_t fieldNo);

  bool full() const { return full_; }
  std::uint16_t cellsWritten() const { return cells_; }
  std::uint16_t rectsWritten() const { return rects_; }
  // The index of the last rectangle in the array (the count in use).
  std::uint16_t rectCount() const { return static_cast<std::uint16_t>(firstRect_ + rects_); }

 private:
  TextCell& nextCell();

  TextCell* cellBase_;
  CellRect* rectBase_;
  std::uint16_t firstRect_;
  std::uint16_t cellRoom_;
  std::uint16_t rectRoom_;
  std::uint16_t cells_ = 0;
  std::uint16_t rects_ = 0;
  bool full_ = false;
};

}  // namespace quvel::dunmarl
