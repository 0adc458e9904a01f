/*
 * Pins down the byte layout of text cells and how they are read back. Tests fill a cell with a
 * known pattern, let one writer loose on it, then look at raw bytes or go through the readers, so
 * that both written and skipped bytes are checked. Two views of a cell are covered: readTextCell
 * with its sorts, and textCellKind with the accessors for run markers and field ends. The mappings
 * of direction and distance to the codes stored in cells are tested on their own.
 */
#include "engine/records/text_cells.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/byte_order.h"

namespace {

constexpr std::uint8_t kUntouched = 0xEE;

// The pattern tells a byte the writer skipped from one it set to 0.
TextCell untouchedCell() {
  TextCell cell;
  std::memset(cell.bytes, kUntouched, sizeof cell.bytes);
  return cell;
}

TEST(TextCells, CharacterCellBytesAndUnwrittenFields) {
  TextCell cell = untouchedCell();
  writeCharacterCell(cell, CharacterCell{0x8ABF, -3, 1, 0x00102030, 2, -128});
  // The code is stored high byte first, the other numbers low byte first: -3 is FD FF at bytes 2
  // and 3, the colour 30 20 10 00 at 10 to 13, and -128 is 80 FF at 16 and 17. Bytes 4 and 6 to 9
  // are not the writer's.
  const std::uint8_t expected[kTextCellSize] = {0x8A, 0xBF, 0xFD, 0xFF, kUntouched, 1,  kUntouched, kUntouched, kUntouched,
                                                kUntouched, 0x30, 0x20, 0x10, 0x00, 2, 0, 0x80, 0xFF};
  EXPECT_EQ(0, std::memcmp(cell.bytes, expected, kTextCellSize));

  // A single-byte code has lead byte 0.
  writeCharacterCell(cell, CharacterCell{0x41, 1, 0, 0, 0, 8});
  EXPECT_EQ(cell.bytes[0], 0);
  EXPECT_EQ(cell.bytes[1], 0x41);

  const TextCellFields f = readTextCell(cell);
  EXPECT_EQ(f.sort, TextCellSort::Character);
  EXPECT_EQ(f.code, 0x41);
  EXPECT_EQ(f.rectIndex, 1);
  EXPECT_EQ(f.confidence, 8);
}

TEST(TextCells, ControlAndMarkerCellsRoundTrip) {
  TextCell control = untouchedCell();
  writeControlCell(control, kCellLineFeed, std::int16_t{7});
  TextCellFields f = readTextCell(control);
  EXPECT_EQ(f.sort, TextCellSort::Control);
  EXPECT_EQ(f.code, kCellLineFeed);
  EXPECT_EQ(f.fieldNo, 7);
  EXPECT_EQ(control.bytes[10], kUntouched);  // colour: not written
  EXPECT_EQ(control.bytes[16], kUntouched);  // confidence: not written

  TextCell tab = untouchedCell();
  // The field number is optional; left out, its bytes keep what they held.
  writeControlCell(tab, kCellTab);
  EXPECT_EQ(tab.bytes[6], kUntouched);  // no field number asked for

  TextCell marker = untouchedCell();
  writeMarkerCell(marker, MarkerCell{kCellLineEnd, markerPosition(1, 1), 128, 12, kCellRubyLineEnd});
  f = readTextCell(marker);
  EXPECT_EQ(f.sort, TextCellSort::LineEnd);
  EXPECT_EQ(f.position[0], 1);
  EXPECT_EQ(f.position[1], 1);
  EXPECT_EQ(f.flag, 128);
  EXPECT_EQ(f.fieldNo, 12);
  EXPECT_EQ(f.color, kCellRubyLineEnd);
  EXPECT_EQ(marker.bytes[10], 0x02);
  EXPECT_EQ(marker.bytes[12], 0xFF);

  TextCell fieldEnd = untouchedCell();
  // Row and column get one byte each, so 0x105 is cut to 0x05 and -1 becomes 0xFF. Without a
  // colour the colour bytes are left alone.
  writeMarkerCell(fieldEnd, MarkerCell{kCellFieldEnd, markerPosition(0x105, -1), 0, 3, std::nullopt});
  f = readTextCell(fieldEnd);
  EXPECT_EQ(f.sort, TextCellSort::FieldEnd);
  EXPECT_EQ(f.position[0], 0x05);  // low bytes
  EXPECT_EQ(f.position[1], 0xFF);
  EXPECT_EQ(fieldEnd.bytes[10], kUntouched);
}

TEST(TextCells, DirectionCodes) {
  EXPECT_EQ(cellDirectionCode(0), 0);
  EXPECT_EQ(cellDirectionCode(1), 128);
  EXPECT_EQ(cellDirectionCode(3), 255);
  EXPECT_EQ(cellDirectionCode(2), 255);
}

TEST(TextCells, ConfidenceLevelsByFirstDistance) {
  // The values sit on the edges of the levels: 900 is the last to give 8 and 901 gives 7, 1499
  // gives 2 and 1500 gives 1. Larger distances never go below 1.
  const std::pair<std::uint16_t, int> cases[] = {
      {0, 8},    {850, 8},  {900, 8},  {901, 7},  {999, 7},  {1000, 6}, {1199, 5},
      {1250, 4}, {1300, 3}, {1400, 2}, {1499, 2}, {1500, 1}, {0x7FFF, 1},
  };
  for (const auto& [distance, level] : cases) EXPECT_EQ(cellConfidenceLevel(distance), level) << distance;
}

TEST(TextCells, KindsByLeadAndCodeByte) {
  // A comma is a character to the program, a control to readTextCell.
  const std::pair<std::uint16_t, TextCellKind> cases[] = {
      {0x82A0, TextCellKind::DoubleByte}, {0x8101, TextCellKind::DoubleByte}, {'A', TextCellKind::SingleByte},
      {',', TextCellKind::SingleByte},    {0x00, TextCellKind::SingleByte},   {1, TextCellKind::RunMarker},
      {2, TextCellKind::FieldEnd},        {0x1A, TextCellKind::EndOfText},    {9, TextCellKind::Tab},
      {10, TextCellKind::LineFeed},
  };
  for (const auto& [code, kind] : cases) {
    TextCell cell = untouchedCell();
    // The bytes are set by hand so that the kinds are tested apart from the writers.
    cell.bytes[0] = static_cast<std::uint8_t>(code >> 8);
    cell.bytes[1] = static_cast<std::uint8_t>(code);
    EXPECT_EQ(textCellKind(cell), kind) << code;
    EXPECT_EQ(cellCode(cell), code);
  }
  TextCell comma{};
  writeControlCell(comma, kCellComma);
  EXPECT_EQ(readTextCell(comma).sort, TextCellSort::Control);
}

TEST(TextCells, RunMarkerAndFieldEndFields) {
  TextCell run = untouchedCell();
  writeMarkerCell(run, MarkerCell{kCellLineEnd, 0, 0, 4, kCellRubyLineEnd});
  // 300 needs more than one byte and -2 needs a sign, so a field read too narrow or as unsigned
  // would show up. The field number written before must survive.
  setRunMarkerRects(run, 300, -2);
  EXPECT_EQ(runMarkerFirstRect(run), 300);
  EXPECT_EQ(runMarkerLastRect(run), -2);
  EXPECT_EQ(cellFieldNumber(run), 4);
  EXPECT_TRUE(runMarkerIsRuby(run));
  run.bytes[kCellFontOffset] = 3;
  run.bytes[kCellFontOffset + 1] = 0;
  EXPECT_EQ(cellFontClass(run), 3);
  // Differs from the ruby colour in its low byte, 4 against 2, so the 0xFF higher up is not enough
  // to make a line ruby.
  quvel::writeLe32(run.bytes + kCellColorOffset, 0x00FF0004);  // an emphasis-mark line is not ruby
  EXPECT_FALSE(runMarkerIsRuby(run));

  // Row 2, column 1 of a horizontal table; a plain vertical field; direction
  // 0xFF counts as vertical.
  const struct {
    std::uint16_t position;
    std::uint8_t direction;
    std::uint8_t row, column;
    bool plain, vertical;
  } cases[] = {
      {markerPosition(2, 1), 0, 2, 1, false, false},
      {markerPosition(0x107, -1), 0x80, 7, 0xFF, true, true},
      {markerPosition(3, -1), 0xFF, 3, 0xFF, true, true},
  };
  // A column byte of 0xFF, from column -1, is what marks a field as plain; a real column such as 1
  // belongs to a table.
  for (const auto& c : cases) {
    TextCell end = untouchedCell();
    writeMarkerCell(end, MarkerCell{kCellFieldEnd, c.position, c.direction, 9, std::nullopt});
    EXPECT_EQ(fieldEndRow(end), c.row);
    EXPECT_EQ(fieldEndColumn(end), c.column);
    EXPECT_EQ(fieldEndDirection(end), c.direction);
    EXPECT_EQ(fieldEndIsPlain(end), c.plain);
    EXPECT_EQ(fieldEndIsVertical(end), c.vertical);
  }
}

TEST(TextCells, EndCellIsCodeOnly) {
  TextCell end = untouchedCell();
  writeEndCell(end);
  // The bytes not listed are 0, so this writer, unlike the others, must overwrite the whole
  // pattern.
  const std::uint8_t expected[kTextCellSize] = {0, 0x1A};
  EXPECT_EQ(0, std::memcmp(end.bytes, expected, kTextCellSize));
  EXPECT_EQ(textCellKind(end), TextCellKind::EndOfText);
}

}  // namespace
