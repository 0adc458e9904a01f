// Text cells and rectangles of the multi-language engine.

#include "platform/dunmarl/cell_writer.h"


#include "platform/base/byte_order.h"

namespace quvel::dunmarl {
namespace {

constexpr std::size_t kCellBytes = 18;
// Cells kept free for the markers that close a field.
constexpr std::uint16_t kMarkerReserve = 2;
// Stored offsets of a cell.
constexpr std::size_t kCode = 1;
constexpr std::size_t kPosition = 2;
constexpr std::size_t kZero = 4;
constexpr std::size_t kDirection = 5;
constexpr std::size_t kFieldNo = 6;
constexpr std::size_t kColour = 10;
constexpr std::size_t kAttribute = 14;
constexpr std::size_t kConfidence = 16;

}  // namespace

CellWriter::CellWriter(const MultiLangPageBlock& block)
    : cellBase_(reinterpret_cast<std::uint8_t*>(block.nextCell)),
      rectBase_(block.rects),
      firstRect_(block.rectCount),
      cellRoom_(block.nextCell != nullptr ? block.freeCells : 0),
      rectRoom_(block.rects != nullptr ? block.freeRects : 0) {}

std::uint8_t* CellWriter::nextCell() {
  std::uint8_t* cell = cellBase_ + std::size_t{cells_} * kCellBytes;
  ++cells_;
  // The lead byte and the bytes every sort writes as 0.
  cell[0] = 0;
  writeLe16(cell + kPosition, 0);
  cell[kZero] = 0;
  cell[kDirection] = 0;
  writeLe16(cell + kAttribute, 0);
  return cell;
}

bool CellWriter::character(std::uint8_t code, const Rect* rect, std::int16_t confidence) {
  if (full_ || cells_ + kMarkerReserve >= cellRoom_) return !(full_ = true);
  if (rect != nullptr && rects_ + 1 + kMarkerReserve > rectRoom_) return !(full_ = true);
  std::int16_t index = 0;
  if (rect != nullptr) {
    ++rects_;
    const int raised = firstRect_ + rects_;
    rectBase_[raised] = CellRect{rect->x1, rect->y1, rect->x2, rect->y2};
    index = static_cast<std::int16_t>(-raised);
  }
  std::uint8_t* cell = nextCell();
  cell[kCode] = code;
  writeLe16(cell + kPosition, static_cast<std::uint16_t>(index));
  writeLe32(cell + kColour, 0);
  writeLe16(cell + kConfidence, static_cast<std::uint16_t>(confidence));
  return true;
}

bool CellWriter::control(std::uint8_t code) {
  if (full_ || cells_ + kMarkerReserve >= cellRoom_) return !(full_ = true);
  nextCell()[kCode] = code;
  return true;
}

bool CellWriter::marker(std::uint8_t kind, std::uint16_t position, std::uint8_t direction, std::int32_t fieldNo) {
  if (cells_ >= cellRoom_) return !(full_ = true);
  std::uint8_t* cell = nextCell();
  cell[kCode] = kind;
  writeLe16(cell + kPosition, position);
  cell[kDirection] = direction;
  writeLe16(cell + kFieldNo, static_cast<std::uint16_t>(fieldNo));
  if (kind == kLineEndMarker) writeLe32(cell + kColour, 0);
  return true;
}

std::uint8_t markerDirection(int direction) {
  if (direction == 0) return 0;
  if (direction == 1) return 128;
  return 255;
}

}  // namespace quvel::dunmarl
