// The cells of the result stream: writers by sort and the reader.

#include "engine/records/text_cells.h"

#include "platform/base/byte_order.h"

namespace {

using quvel::readLe16;
using quvel::readLe32;
using quvel::writeLe16;
using quvel::writeLe32;

// The cast keeps the bit pattern, so -1 is stored as 0xFFFF and the readers' cast back to int16_t
// restores it.
std::uint16_t asU16(std::int16_t v) { return static_cast<std::uint16_t>(v); }

}  // namespace

// Negative directions also give 255, so bit 7, which fieldEndIsVertical tests, is set for every
// direction but 0.
std::uint8_t cellDirectionCode(int direction) {
  if (direction == 0) return 0;
  if (direction == 1) return 128;
  return 255;
}

std::uint8_t cellConfidenceLevel(std::uint16_t firstDistance) {
  // This bound is inclusive while those in the loop are exclusive: 900 gives 8, 901 to 999 give 7,
  // and 1000 already gives 6.
  if (firstDistance <= 900) return 8;
  // Each step of 100 above 900 costs one level, down to 1 from 1500 on.
  constexpr std::uint16_t kBounds[] = {1000, 1100, 1200, 1300, 1400, 1500};
  std::uint8_t level = 7;
  // The level drops once for each bound reached: 1250 passes 1000, 1100 and 1200, going from 7 to
  // 4, and returns 4 because it is below 1300.
  for (const std::uint16_t bound : kBounds) {
    if (firstDistance < bound) return level;
    --level;
  }
  return 1;
}

// Offsets 4, 6 and 8 are not touched here, so a link number or font class already in the cell
// survives.
void writeCharacterCell(TextCell& cell, const CharacterCell& c) {
  std::uint8_t* b = cell.bytes;
  // The code is stored high byte first, unlike the little-endian fields: 0x82A0 becomes 0x82,
  // 0xA0, and 0x41 becomes 0, 0x41.
  b[kCellLeadOffset] = c.code > 0x8000 ? static_cast<std::uint8_t>(c.code >> 8) : 0;
  b[kCellCodeOffset] = static_cast<std::uint8_t>(c.code);
  writeLe16(b + kCellRectOffset, asU16(c.rectIndex));
  b[kCellFlagOffset] = c.learned;
  writeLe32(b + kCellColorOffset, c.color);
  writeLe16(b + kCellAttributeOffset, c.attribute);
  writeLe16(b + kCellConfidenceOffset, asU16(c.confidence));
}

void writeControlCell(TextCell& cell, std::uint8_t code, std::optional<std::int16_t> fieldNo) {
  std::uint8_t* b = cell.bytes;
  b[kCellLeadOffset] = 0;
  b[kCellCodeOffset] = code;
  writeLe16(b + kCellRectOffset, 0);
  b[kCellZeroOffset] = 0;
  b[kCellFlagOffset] = 0;
  // A given 0 is still written; only an absent number leaves bytes 6 and 7 as they were.
  if (fieldNo) writeLe16(b + kCellFieldOffset, asU16(*fieldNo));
  writeLe16(b + kCellAttributeOffset, 0);
}

void writeMarkerCell(TextCell& cell, const MarkerCell& m) {
  std::uint8_t* b = cell.bytes;
  b[kCellLeadOffset] = 0;
  b[kCellCodeOffset] = m.kind;
  // The low byte lands at offset 2 and the high byte at 3, so markerPosition(3, 5), which is
  // 0x0503, reads back as row 3 and column 5.
  writeLe16(b + kCellRectOffset, m.position);
  b[kCellZeroOffset] = 0;
  b[kCellFlagOffset] = m.direction;
  writeLe16(b + kCellFieldOffset, asU16(m.fieldNo));
  if (m.lineEnd) writeLe32(b + kCellColorOffset, *m.lineEnd);
  writeLe16(b + kCellAttributeOffset, 0);
}

TextCellFields readTextCell(const TextCell& cell) {
  const std::uint8_t* b = cell.bytes;
  TextCellFields f;
  const std::uint8_t lead = b[kCellLeadOffset];
  const std::uint8_t low = b[kCellCodeOffset];
  f.code = static_cast<std::uint16_t>((lead << 8) | low);
  // With a nonzero lead byte the sort stays Character. So does the end cell, whose code 0x1A is
  // not tested here; textCellKind does tell it apart.
  if (lead == 0) {
    if (low == kCellLineEnd) f.sort = TextCellSort::LineEnd;
    if (low == kCellFieldEnd) f.sort = TextCellSort::FieldEnd;
    if (low == kCellTab || low == kCellLineFeed || low == kCellComma) f.sort = TextCellSort::Control;
  }
  // The two bytes at offset 2 are decoded both as one index and as a byte pair, whatever the sort;
  // the caller picks the view that applies.
  f.rectIndex = static_cast<std::int16_t>(readLe16(b + kCellRectOffset));
  f.position[0] = b[kCellRectOffset];
  f.position[1] = b[kCellRectOffset + 1];
  f.flag = b[kCellFlagOffset];
  f.fieldNo = static_cast<std::int16_t>(readLe16(b + kCellFieldOffset));
  f.color = readLe32(b + kCellColorOffset);
  f.attribute = readLe16(b + kCellAttributeOffset);
  f.confidence = static_cast<std::int16_t>(readLe16(b + kCellConfidenceOffset));
  return f;
}

std::vector<TextCellFields> readTextCells(std::span<const TextCell> cells) {
  std::vector<TextCellFields> out;
  out.reserve(cells.size());
  for (const TextCell& cell : cells) out.push_back(readTextCell(cell));
  return out;
}

TextCellKind textCellKind(const TextCell& cell) {
  if (cell.bytes[kCellLeadOffset] != 0) return TextCellKind::DoubleByte;
  switch (cell.bytes[kCellCodeOffset]) {
    case kCellLineEnd: return TextCellKind::RunMarker;
    case kCellFieldEnd: return TextCellKind::FieldEnd;
    case kCellEndOfText: return TextCellKind::EndOfText;
    case kCellTab: return TextCellKind::Tab;
    case kCellLineFeed: return TextCellKind::LineFeed;
    default: return TextCellKind::SingleByte;
  }
}

std::uint16_t cellCode(const TextCell& cell) {
  return static_cast<std::uint16_t>((cell.bytes[kCellLeadOffset] << 8) | cell.bytes[kCellCodeOffset]);
}

std::int16_t cellRectIndex(const TextCell& cell) {
  return static_cast<std::int16_t>(readLe16(cell.bytes + kCellRectOffset));
}

std::int16_t cellFieldNumber(const TextCell& cell) {
  return static_cast<std::int16_t>(readLe16(cell.bytes + kCellFieldOffset));
}

std::int16_t cellFontClass(const TextCell& cell) {
  return static_cast<std::int16_t>(readLe16(cell.bytes + kCellFontOffset));
}

std::int16_t runMarkerFirstRect(const TextCell& cell) { return cellRectIndex(cell); }

std::int16_t runMarkerLastRect(const TextCell& cell) {
  return static_cast<std::int16_t>(readLe16(cell.bytes + kCellZeroOffset));
}

// The last index fills bytes 4 and 5, so it overwrites the direction code that writeMarkerCell put
// at offset 5. Read the direction before this call if it is needed. Until the call,
// runMarkerLastRect returns that code as its high byte: direction 128 reads as -32768.
void setRunMarkerRects(TextCell& cell, std::int16_t first, std::int16_t last) {
  writeLe16(cell.bytes + kCellRectOffset, asU16(first));
  writeLe16(cell.bytes + kCellZeroOffset, asU16(last));
}

std::uint32_t runMarkerLineEnd(const TextCell& cell) { return readLe32(cell.bytes + kCellColorOffset); }

bool runMarkerIsRuby(const TextCell& cell) { return runMarkerLineEnd(cell) == kCellRubyLineEnd; }

std::uint8_t fieldEndRow(const TextCell& cell) { return cell.bytes[kCellRectOffset]; }

std::uint8_t fieldEndColumn(const TextCell& cell) { return cell.bytes[kCellRectOffset + 1]; }

std::uint8_t fieldEndDirection(const TextCell& cell) { return cell.bytes[kCellFlagOffset]; }

// Table columns must stay at 127 or below to be told apart from the 0xFF of a whole field.
bool fieldEndIsPlain(const TextCell& cell) { return (fieldEndColumn(cell) & 0x80) != 0; }

bool fieldEndIsVertical(const TextCell& cell) { return (fieldEndDirection(cell) & 0x80) != 0; }

void writeEndCell(TextCell& cell) {
  // Clearing comes first because it also wipes the code byte set below.
  for (std::uint8_t& b : cell.bytes) b = 0;
  cell.bytes[kCellCodeOffset] = kCellEndOfText;
}
