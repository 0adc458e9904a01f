// Text cells and rectangles of the multi-language engine.

#include "platform/dunmarl/cell_writer.h"

namespace quvel::dunmarl {
namespace {

// Cells kept free for the markers that close a field.
constexpr std::uint16_t kMarkerReserve = 2;

}  // namespace

// A null buffer counts as no room whatever the block says, so the room checks refuse before its
// pointer is used.
CellWriter::CellWriter(const MultiLangPageBlock& block)
    : cellBase_(block.nextCell),
      rectBase_(block.rects),
      firstRect_(block.rectCount),
      cellRoom_(block.nextCell != nullptr ? block.freeCells : 0),
      rectRoom_(block.rects != nullptr ? block.freeRects : 0) {}

TextCell& CellWriter::nextCell() { return cellBase_[cells_++]; }

bool CellWriter::character(std::uint8_t code, const Rect* rect, std::int16_t confidence) {
  // With room for 10 cells the last character goes to index 7, leaving 8 and 9 for markers. A
  // refusal sticks: later characters and controls are refused too, even a space that needs no
  // rectangle.
  if (full_ || cells_ + kMarkerReserve >= cellRoom_) return !(full_ = true);
  if (rect != nullptr && rects_ + 1 + kMarkerReserve > rectRoom_) return !(full_ = true);
  std::int16_t index = 0;
  if (rect != nullptr) {
    ++rects_;
    const int raised = firstRect_ + rects_;
    rectBase_[raised] = CellRect{rect->x1, rect->y1, rect->x2, rect->y2};
    // The cell refers to its rectangle by negated index: with 5 in use before, the first new one
    // is 6 and the cell holds -6. Zero means no rectangle.
    index = static_cast<std::int16_t>(-raised);
  }
  CharacterCell c;
  c.code = code;
  c.rectIndex = index;
  c.confidence = confidence;
  writeCharacterCell(nextCell(), c);
  return true;
}

bool CellWriter::control(std::uint8_t code) {
  if (full_ || cells_ + kMarkerReserve >= cellRoom_) return !(full_ = true);
  writeControlCell(nextCell(), code);
  return true;
}

// Looks at the real end of the buffer and not at full_, so a field can still be closed after its
// text was cut short.
bool CellWriter::marker(std::uint8_t kind, std::uint16_t position, std::uint8_t direction, std::int32_t fieldNo) {
  if (cells_ >= cellRoom_) return !(full_ = true);
  MarkerCell m;
  m.kind = kind;
  m.position = position;
  m.direction = direction;
  m.fieldNo = static_cast<std::int16_t>(fieldNo);
  if (kind == kLineEndMarker) m.lineEnd = 0;
  writeMarkerCell(nextCell(), m);
  return true;
}

}  // namespace quvel::dunmarl
