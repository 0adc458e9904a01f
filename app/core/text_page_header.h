#pragma once
// The header of a page's text (`TextPageHeader`): the cell count, the text
// view's editing and display state, the three display fonts, the language,
// page id and engine mode of the text; its 184-byte stored layout, and the
// check of a stored page's cells before anyone indexes with them.
//
// Stored layout, little-endian, no gaps:
//   0 i16 cell count (end cell included)   2 4 bytes cell array address (0)
//   6 4 bytes line table address (0)       10 u16 display lines
//  12 u16 caret  14 u16 selection start  16 u16 selection end (exclusive)
//  18 i32 caret x  22 i32 caret y  26 i32 client width  30 i32 visible lines
//  34 i16 first visible line  36 i16 largest first visible line
//  38, 40 i16 display values  42 i16 horizontal scroll  44, 46 i16 display
//  values  48 i16 line height
//  50, 82, 114 char[32] face names of fonts 1-3
// 146 i16 font height  148, 150, 152 i16 charsets of fonts 1-3
// 154 i32 point size  158 i32 weight 1  162 u8 italic 1  163 i32 weight 2
// 167 u8 italic 2  168 i32 weight 3  172 u8 italic 3  173 i16 language word
// 175 u8 edited  176, 178 u16 re-analysis range  180 u16 page id
// 182 i16 engine mode

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/records/text_cells.h"

namespace quvel::app {

inline constexpr std::size_t kTextPageHeaderSize = 184;
// A page holds at most this many cells, its end cell included.
inline constexpr int kMaxPageCells = 20002;

// Language words.
inline constexpr std::int16_t kPageLanguageJapanese = 256;
inline constexpr std::int16_t kPageLanguageWestern = 0;

struct TextPageFont {
  std::array<char, 32> faceName{};  // CP932, as stored (zero-padded)
  std::int16_t charset = 0;         // low byte used
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
};

struct TextPageHeader {
  std::int16_t cellCount = 0;
  // Where the page's cells and the text view's line table lie while the page
  // is loaded: never stored, and a parsed header keeps its own.
  TextCell* cells = nullptr;
  std::uint16_t* lineTable = nullptr;  // one first-cell index per display line
  std::uint16_t lineCount = 0;
  std::uint16_t caret = 0;  // the cell before which the caret stands
  std::uint16_t selectionStart = 0;
  std::uint16_t selectionEnd = 0;  // no selection when equal to the start
  // The text view's display state, kept as stored; it rebuilds it whenever
  // it shows the page.
  std::int32_t caretX = 0;
  std::int32_t caretY = 0;
  std::int32_t clientWidth = 0;
  std::int32_t visibleLines = 0;
  std::int16_t firstVisibleLine = 0;
  std::int16_t maxFirstVisibleLine = 0;
  std::int16_t display38 = 0;
  std::int16_t display40 = 0;
  std::int16_t scrollX = 0;
  std::int16_t display44 = 0;
  std::int16_t display46 = 0;
  std::int16_t lineHeight = 0;
  std::int16_t fontHeight = 0;  // shared by the three fonts
  std::int32_t pointSize = 0;
  // 1 the main display font, 2, 3 the font of the page's language.
  std::array<TextPageFont, 3> fonts{};
  std::int16_t language = kPageLanguageJapanese;
  std::uint8_t edited = 0;
  std::uint16_t reanalysisStart = 0;
  std::uint16_t reanalysisEnd = 0;
  std::uint16_t pageId = 0;    // 0 none
  std::int16_t engineMode = 0;  // 3 for text converted from older files
};

// Writes the 184 stored bytes of `header`; the two addresses are written as 0.
std::array<std::uint8_t, kTextPageHeaderSize> writeTextPageHeader(const TextPageHeader& header);

// Reads the stored bytes into `header`, keeping its cell and line-table
// pointers. False, with `header` untouched, when fewer than 184 bytes are
// given. The cell count is taken as stored: check it before reading cells.
bool readTextPageHeader(std::span<const std::uint8_t> bytes, TextPageHeader& header);

// What is wrong with a stored page, the first fault found.
enum class TextPageFault {
  None,
  CellCount,    // the count is not 1 .. kMaxPageCells
  NoEndCell,    // the last cell is not the end cell
  RectIndex,    // a rectangle index past the page's rectangle count
};

struct TextPageCheck {
  TextPageFault fault = TextPageFault::None;
  int cell = -1;  // the cell at fault, -1 for the count
};

// True when a page's stored cell count can be read into a page buffer.
constexpr bool textPageCellCountValid(int count) { return count >= 1 && count <= kMaxPageCells; }

// Checks the cells of a stored page against its rectangle count (element 0
// of the rectangles is the placeholder, so indexes run to rectCount): the
// count, the end cell last, the rectangle index of every
// character (absolute value) and both indexes of every run marker at most
// rectCount.
TextPageCheck checkTextPage(std::span<const TextCell> cells, int rectCount);

}  // namespace quvel::app
