#include "tools/readpage/cell_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/readpage/page_recognition.h"

namespace quvel::readpage {
namespace {

// Cells from a list of codes: a code above 0xFF is a double-byte
// character, below it a control cell or single byte.
std::vector<std::uint8_t> cellsOf(std::initializer_list<std::uint16_t> codes) {
  std::vector<std::uint8_t> cells;
  for (std::uint16_t c : codes) {
    std::vector<std::uint8_t> cell(kTextCellBytes, 0);
    cell[0] = std::uint8_t(c >> 8);
    cell[1] = std::uint8_t(c & 0xFF);
    cells.insert(cells.end(), cell.begin(), cell.end());
  }
  return cells;
}

constexpr std::uint16_t kA = 0x82A0;   // あ
constexpr std::uint16_t kI = 0x82A2;   // い
constexpr std::uint16_t kKanji = 0x88A4;  // 愛

TEST(CellText, LinesFieldsAndTablesBecomeTextInCellOrder) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> cells;
    const char* text;
  };
  const Case cases[] = {
      {"a line feed and its line-end marker give one newline",
       cellsOf({kA, kI, kCellLineFeed, kCellLineEnd, kKanji, kCellLineEnd, kCellFieldEnd}), "あい\n愛\n"},
      {"fields are separated by one blank line",
       cellsOf({kA, kCellLineEnd, kCellFieldEnd, kI, kCellLineEnd, kCellFieldEnd}), "あ\n\nい\n"},
      {"table cells are separated by tabs", cellsOf({kA, kCellTab, kI, kCellLineEnd, kCellFieldEnd}), "あ\tい\n"},
      // A table as the engine writes it: a field per cell, a tab and the
      // cell's ends inside a row, a line feed at the end of each row.
      {"a table's rows are lines of tab-separated cells",
       cellsOf({kKanji, kCellLineEnd, kCellFieldEnd,                          //
                kA, kCellTab, kCellLineEnd, kCellFieldEnd,                     //
                kI, kCellLineFeed, kCellLineEnd, kCellFieldEnd,                //
                kI, kCellTab, kCellLineEnd, kCellFieldEnd,                     //
                kA, kCellLineFeed, kCellLineEnd, kCellFieldEnd,                //
                kKanji, kCellLineEnd, kCellFieldEnd}),
       "愛\n\nあ\tい\nい\tあ\n\n愛\n"},
      {"a one-line field after a row without a tab is a field of its own",
       cellsOf({kA, kCellTab, kCellLineEnd, kCellFieldEnd, kI, kCellLineFeed, kCellLineEnd, kCellFieldEnd, kKanji,
                kCellLineFeed, kCellLineEnd, kCellFieldEnd, kA, kCellLineEnd}),
       "あ\tい\n\n愛\n\nあ\n"},
      {"single bytes: Latin and half-width katakana", cellsOf({'A', 0xB1, kCellLineEnd}), "Aｱ\n"},
      {"the end cell ends the text", cellsOf({kA, kCellEndOfText, kI}), "あ\n"},
      {"a last line without its marker still ends", cellsOf({kA}), "あ\n"},
      {"empty fields leave no blank lines", cellsOf({kCellFieldEnd, kCellFieldEnd, kA, kCellFieldEnd}), "あ\n"},
      {"a code without a character is replaced", cellsOf({0x85A0}), "\xEF\xBF\xBD\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellsToUtf8(c.cells, int(c.cells.size() / kTextCellBytes)), c.text) << c.what;
  }
}

TEST(CellText, ChineseModesTakeTheirCodePages) {
  struct Case {
    int mode;
    std::vector<std::uint8_t> cells;
    const char* text;
  };
  // 0xD6D0 中 (CP936), 0xA4A4 中 (CP950), 0xC7D1 한 (CP949); 0x8140 is the
  // engine's space in every mode; 0x88A4 is 愛 only in Shift-JIS.
  const Case cases[] = {
      {100, cellsOf({0xD6D0, 0x8140, 'A', kCellLineEnd}), "中　A\n"},
      {200, cellsOf({0xA4A4, kCellLineEnd}), "中\n"},
      {300, cellsOf({0xC7D1, 0x8140, 0xC7D1, kCellLineEnd}), "한　한\n"},
      {0, cellsOf({0x88A4, kCellLineEnd}), "愛\n"},
      {200, cellsOf({0x8141, kCellLineEnd}), "\xEF\xBF\xBD\n"},  // no Big5 character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellsToUtf8(c.cells, int(c.cells.size() / kTextCellBytes), nullptr, c.mode), c.text) << c.mode;
  }
}

TEST(CellText, OnlyTheCountedCellsOfACompleteBufferAreRead) {
  const std::vector<std::uint8_t> cells = cellsOf({kA, kI, kKanji});
  EXPECT_EQ(cellsToUtf8(cells, 2), "あい\n");
  EXPECT_EQ(cellsToUtf8(cells, 99), "あい愛\n");  // a count past the buffer
  EXPECT_EQ(cellsToUtf8(std::span(cells).first(kTextCellBytes + 5), 2), "あ\n");  // a cut cell
  EXPECT_EQ(cellsToUtf8(cells, -1), "");
}

}  // namespace
}  // namespace quvel::readpage
