#pragma once
// The cells of the result stream: `TextCell`, the 18-byte record that
// recognition writes into the caller's buffer and the program keeps as a
// page's text, its field offsets, the writers of its three sorts (character,
// control and marker cells), a reader that decodes cells for the engine's
// callers, and the cell kinds and marker fields the program reads.
//
// A TextCell is only storage: every field is written and read through the
// little-endian helpers at its stored offset, never through a host struct.
// A writer sets only the fields its sort writes; the rest keep the caller's
// bytes.
//
//   offset  character cell          control cell          marker cell
//   0  u8   code high byte or 0     0                     0
//   1  u8   code low byte           10, 9, 44 or 0x1A     1 line end (run), 2 field end
//   2  i16  rectangle index         0                     position (see below)
//   4  u8   -                       0                     0 (a run's last rectangle)
//   5  u8   learned flag            0                     direction code
//   6  i16  -                       field number or -     field number
//   8  i16  font class + 1          -                     font class + 1
//   10 u32  colour                  -                     line-end value or -
//   14 u16  attribute word          0                     0
//   16 i16  confidence              -                     -
//
// Marker position: two bytes (field number and column of a text field,
// row and column of a table cell, 1 and 1 after a line), or as a 16-bit
// value the rectangle count at the end of a table cell. The program replaces
// the position of a line-end marker (a run marker) by the run's first
// rectangle index (i16 at 2) and its last (i16 at 4); a field-end marker keeps
// row and column (column 0xFF for a field that is not a table cell), and bit 7
// of its direction code marks a vertical field.
//
// A page's text ends with one end cell (code 0x1A, every other byte 0); every
// cell count of a page includes it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::size_t kTextCellSize = 18;

struct TextCell {
  std::uint8_t bytes[kTextCellSize];
};
static_assert(sizeof(TextCell) == kTextCellSize);

// Stored offsets.
enum : std::size_t {
  kCellLeadOffset = 0,
  kCellCodeOffset = 1,
  kCellRectOffset = 2,      // also the marker position
  kCellZeroOffset = 4,
  kCellFlagOffset = 5,      // learned flag, or the marker's direction code
  kCellFieldOffset = 6,     // field number of markers, link number of characters
  kCellFontOffset = 8,      // font class + 1, 0 none
  kCellColorOffset = 10,    // also the line-end value of a marker
  kCellAttributeOffset = 14,
  kCellConfidenceOffset = 16,
};

// Codes at offset 1 of cells with lead byte 0.
enum : std::uint8_t {
  kCellLineEnd = 1,
  kCellFieldEnd = 2,
  kCellTab = 9,
  kCellLineFeed = 10,
  kCellEndOfText = 0x1A,
  kCellComma = 44,
};

// The line-end value of a marker after a ruby line of a Japanese field:
// the u16 2, then the u16 255.
inline constexpr std::uint32_t kCellRubyLineEnd = 0x00FF0002;

// The marker direction code of a writing direction: 0 for 0, 128 for 1, 255
// for any other.
std::uint8_t cellDirectionCode(int direction);

// The confidence level (1 to 8) of a character from its first distance.
std::uint8_t cellConfidenceLevel(std::uint16_t firstDistance);

// What a character cell holds.
struct CharacterCell {
  std::uint16_t code = 0;    // Shift-JIS, lead byte high; below 0x100 a single byte
  std::int16_t rectIndex = 0;
  std::uint8_t learned = 0;  // learned-template flag (low byte)
  std::uint32_t color = 0;   // red + green * 256 + blue * 65536, 0 unknown
  std::uint16_t attribute = 0;
  std::int16_t confidence = 0;
};

void writeCharacterCell(TextCell& cell, const CharacterCell& c);
// A line feed, tab or comma; fieldNo is written at offset 6 when given.
void writeControlCell(TextCell& cell, std::uint8_t code, std::optional<std::int16_t> fieldNo = std::nullopt);

// What a marker cell holds.
struct MarkerCell {
  std::uint8_t kind = kCellLineEnd;      // kCellLineEnd or kCellFieldEnd
  std::uint16_t position = 0;            // offset 2 (markerPosition for two bytes)
  std::uint8_t direction = 0;            // direction code
  std::int16_t fieldNo = 0;
  std::optional<std::uint32_t> lineEnd;  // offset 10, written only when given
};

constexpr std::uint16_t markerPosition(std::int32_t first, std::int32_t second) {
  return static_cast<std::uint16_t>((first & 0xFF) | ((second & 0xFF) << 8));
}

void writeMarkerCell(TextCell& cell, const MarkerCell& m);

// ---- Reading

enum class TextCellSort {
  Character,
  Control,   // line feed, tab, comma (a single-byte comma character reads as one too)
  LineEnd,
  FieldEnd,
};

// Every field of a cell as stored; which of them mean something depends on
// the sort (see the table above).
struct TextCellFields {
  TextCellSort sort = TextCellSort::Character;
  std::uint16_t code = 0;  // characters: the full code; others: the byte at offset 1
  std::int16_t rectIndex = 0;
  std::uint8_t position[2] = {0, 0};  // offset 2 and 3 (markers)
  std::uint8_t flag = 0;              // offset 5
  std::int16_t fieldNo = 0;
  std::uint32_t color = 0;            // also a marker's line-end value
  std::uint16_t attribute = 0;
  std::int16_t confidence = 0;
};

TextCellFields readTextCell(const TextCell& cell);
std::vector<TextCellFields> readTextCells(std::span<const TextCell> cells);

// ---- Cell kinds and marker fields, as the program reads a page's text

// What a cell is by its bytes 0 and 1. Unlike readTextCell, a comma is a
// character here: only the codes below are controls.
enum class TextCellKind {
  DoubleByte,  // lead byte not 0
  SingleByte,  // lead byte 0, any code not listed below
  RunMarker,   // kCellLineEnd
  FieldEnd,    // kCellFieldEnd
  EndOfText,   // kCellEndOfText
  Tab,         // kCellTab
  LineFeed,    // kCellLineFeed
};

TextCellKind textCellKind(const TextCell& cell);

constexpr bool isCharacterKind(TextCellKind kind) {
  return kind == TextCellKind::DoubleByte || kind == TextCellKind::SingleByte;
}
constexpr bool isMarkerKind(TextCellKind kind) {
  return kind == TextCellKind::RunMarker || kind == TextCellKind::FieldEnd;
}

// The code of a character cell: lead byte high, single bytes below 0x100.
std::uint16_t cellCode(const TextCell& cell);
// The rectangle index of a character (negative: Western text).
std::int16_t cellRectIndex(const TextCell& cell);
// The i16 at offset 6: a marker's field number, a character's link number.
std::int16_t cellFieldNumber(const TextCell& cell);
// The i16 at offset 8: font class + 1, 0 none.
std::int16_t cellFontClass(const TextCell& cell);

// Run markers: the run's first and last rectangle index, and the value at
// offset 10 (kCellRubyLineEnd after a ruby line).
std::int16_t runMarkerFirstRect(const TextCell& cell);
std::int16_t runMarkerLastRect(const TextCell& cell);
void setRunMarkerRects(TextCell& cell, std::int16_t first, std::int16_t last);
std::uint32_t runMarkerLineEnd(const TextCell& cell);
bool runMarkerIsRuby(const TextCell& cell);

// Field-end markers: row and column of a table cell (both from 1), or the
// low byte of the field number and 0xFF for a field that is not a table
// cell; the direction code (0 horizontal, 0x80 vertical, 0xFF any other).
std::uint8_t fieldEndRow(const TextCell& cell);
std::uint8_t fieldEndColumn(const TextCell& cell);
std::uint8_t fieldEndDirection(const TextCell& cell);
// Bit 7 of the column: the marker ends a whole field, not a table cell.
bool fieldEndIsPlain(const TextCell& cell);
// Bit 7 of the direction: 0x80 and 0xFF both count as vertical.
bool fieldEndIsVertical(const TextCell& cell);

// Writes the end cell: code 0x1A, every other byte 0.
void writeEndCell(TextCell& cell);
