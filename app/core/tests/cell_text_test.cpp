// Cells to Shift-JIS text and back.

#include "app/core/cell_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/cell_search.h"
#include "app/core/cell_wide_text.h"
#include "app/core/tests/cell_fixtures.h"
#include "app/core/text_page_header.h"

namespace quvel::app {
namespace {

using namespace quvel::app::test;

std::string bytesOf(int (*convert)(std::span<const TextCell>, std::span<char>), const Cells& cells,
                    std::size_t capacity = 256) {
  std::string out(capacity, '\x7F');
  out.resize(static_cast<std::size_t>(convert(cells, out)));
  return out;
}

// A moveable block holding `cells`, owned by the test.
UniqueGHandle cellBlock(const Cells& cells) {
  UniqueGHandle block(ghAlloc(cells.size() * sizeof(TextCell)));
  GLockGuard lock(block.get());
  std::memcpy(lock.data(), cells.data(), cells.size() * sizeof(TextCell));
  return block;
}

std::string blockText(GHandle block) {
  GLockGuard lock(block);
  return std::string(lock.as<const char>());
}

TEST(CellText, PlainFamilyByLineFeedAndTab) {
  // Line feed, field-end marker, あ: CR LF, nothing, 82 A0.
  Cells cells{lineFeedCell(), fieldEnd(1), charCell(0x82A0)};
  EXPECT_EQ(bytesOf(CellsToTextCrLf, cells), "\r\n\x82\xA0");

  cells = {charCell(0x82A0), lineFeedCell(), tabCell(), runMarker(1), fieldEnd(1), charCell(','), endCell()};
  EXPECT_EQ(bytesOf(CellsToTextCrLf, cells), "\x82\xA0\r\n\t,\x1A");
  EXPECT_EQ(bytesOf(CellsToBytes, cells), "\x82\xA0\n\t,\x1A");
  EXPECT_EQ(bytesOf(CellsToTextTabAsSpace, cells), "\x82\xA0\r\n ,\x1A");
  EXPECT_EQ(GetCellsTextLength(cells), static_cast<int>(bytesOf(CellsToBytes, cells).size()));

  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(CellRangeToText(cells, 1, 5, out), 5);  // CR LF, tab, comma and the zero
  EXPECT_EQ(std::string(out), "\r\n\t,");
  EXPECT_EQ(CellRangeToText(cells, 4, 2, out), 1);  // an empty range is an empty text
  EXPECT_EQ(out[0], '\0');
}

TEST(CellText, OutputsEndBeforeAUnitThatDoesNotFit) {
  const Cells cells{charCell(0x82A0), charCell(0x82A2), lineFeedCell(), charCell('x')};
  EXPECT_EQ(bytesOf(CellsToTextCrLf, cells, 3), "\x82\xA0");     // never half a character
  EXPECT_EQ(bytesOf(CellsToTextCrLf, cells, 5), "\x82\xA0\x82\xA2");  // nor half a CR LF
  EXPECT_EQ(bytesOf(CellsToTextCrLf, cells, 0), "");

  char out[5];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(CellRangeToText(cells, 0, 3, out), 5);  // two characters and the zero
  EXPECT_EQ(std::string(out, 5), std::string("\x82\xA0\x82\xA2\0", 5));
  EXPECT_EQ(CellRangeToText(cells, 0, 3, std::span<char>()), 0);
  char one[1] = {'x'};
  CellRangeToWord(cells, 0, 3, one);
  EXPECT_EQ(one[0], '\0');
}

TEST(CellText, WordsAndPhrases) {
  char out[32];
  Cells cells{tabCell()};
  cells += textCells("日本");
  cells += tabCell();
  cells += textCells("語");
  CellRangeToWord(cells, 0, 4, out);
  EXPECT_EQ(utf8(out), "日本");

  cells = textCells("日");
  cells += runMarker(1);
  cells += textCells("本");
  CellRangeToWord(cells, 0, 2, out);  // a marker ends the word
  EXPECT_EQ(utf8(out), "日");

  // A phrase passes over line feeds and run markers, ends at a tab after
  // text and at a field end.
  cells = {tabCell()};
  cells += textCells("日");
  cells += lineFeedCell();
  cells += runMarker(1);
  cells += textCells("本");
  cells += tabCell();
  cells += textCells("語");
  EXPECT_EQ(CellRangeToPhrase(cells, 0, 7, out), 4);
  EXPECT_EQ(utf8(out), "日本");
  cells = textCells("日");
  cells += fieldEnd(1);
  cells += textCells("本");
  EXPECT_EQ(CellRangeToPhrase(cells, 0, 2, out), 2);
}

TEST(CellText, FieldLinesKeepJapaneseTextOnly) {
  // Field 1: 日, Western a (negative index), a space without a rectangle, b
  // with a rectangle; field 2: 本; then text after the end cell.
  Cells cells = textCells("日");
  cells += charCell('a', -2);
  cells += charCell(' ', 0);
  cells += charCell('b', 3);
  cells += lineFeedCell();
  cells += runMarker(1);
  cells += fieldEnd(1);
  cells += textCells("本");
  cells += tabCell();
  cells += fieldEnd(2);
  cells += endCell();
  cells += textCells("語");
  char out[32];
  EXPECT_EQ(CellsToFieldLines(cells, out), 3);
  EXPECT_EQ(utf8(out), "日b\r\n本\r\n");
}

TEST(CellText, PageOfOneEndCell) {
  Cells cells{endCell()};
  TextPageHeader page;
  page.cellCount = 1;
  page.cells = cells.data();
  EXPECT_EQ(checkTextPage(cells, 0).fault, TextPageFault::None);
  char out[8] = "x";
  EXPECT_EQ(CellsToFieldLines(cells, out), 0);
  EXPECT_STREQ(out, "");
  char16_t wide[8] = u"x";
  EXPECT_EQ(CellRangeToWideText(cells, 0, 0, wide, 128, false, false), 0);
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(GetFieldTextFromCells(cells, 1), "");
  EXPECT_EQ(FindFieldEndCell(page, 0), -1);
  const UniqueGHandle block = cellBlock(cells);
  EXPECT_EQ(CountCellLines(block.get(), 0), 1);
}

// A text field of one ruby line and the line under it, then a second field.
Cells rubyField(std::string_view ruby, std::string_view text) {
  Cells cells = textCells(ruby);
  cells += lineFeedCell();
  cells += rubyRunMarker(1);
  cells += textCells(text);
  cells += lineFeedCell();
  cells += runMarker(1);
  cells += fieldEnd(1);
  cells += textCells("次");
  cells += fieldEnd(2);
  cells += endCell();
  return cells;
}

TEST(CellText, FieldTextForFileNames) {
  EXPECT_EQ(utf8(GetFieldTextForFileName(rubyField("ほうこくしょ", "報告書/2024"), 1, 260)), "報告書2024");
  // Left out: the signs a file name cannot hold and single bytes from 0x80
  // (half-width kana).
  EXPECT_EQ(utf8(GetFieldTextForFileName(rubyField("よ", "a\\b:c*d?e\"f<g>h|iｱj"), 1, 260)), "abcdefghij");

  // Only the first line of a field without ruby; a character must fit with
  // the zero.
  Cells plain = textCells("報告");
  plain += lineFeedCell();
  plain += runMarker(1);
  plain += textCells("書");
  plain += fieldEnd(1);
  const std::pair<std::size_t, std::string> sizes[] = {{260, "報告"}, {5, "報告"}, {4, "報"}, {2, ""}, {0, ""}};
  for (const auto& [size, expected] : sizes) EXPECT_EQ(utf8(GetFieldTextForFileName(plain, 1, size)), expected) << size;
  EXPECT_EQ(GetFieldTextForFileName(plain, 7, 260), "");

  Cells tabbed = textCells("a");
  tabbed += tabCell();
  tabbed += textCells("b");
  tabbed += fieldEnd(1);
  EXPECT_EQ(GetFieldTextForFileName(tabbed, 1, 260), "a");
}

TEST(CellText, BlocksAreWrittenOverTheirStart) {
  Cells cells = textCells("日本");
  cells += lineFeedCell();
  cells += runMarker(1);
  cells += fieldEnd(1);
  cells += textCells("語");
  cells += fieldEnd(2);
  cells += endCell();

  UniqueGHandle block = cellBlock(cells);
  EXPECT_EQ(CellBufferToText(block.get(), static_cast<int>(cells.size()) - 1), 9);
  EXPECT_EQ(blockText(block.get()), "\x93\xFA\x96{\r\n\x8C\xEA\x1A");
  block = cellBlock(cells);
  EXPECT_EQ(FieldCellsToText(block.get(), static_cast<int>(cells.size()), 2), 2);
  EXPECT_EQ(utf8(blockText(block.get())), "語");
  block = cellBlock(cells);
  EXPECT_EQ(FieldCellsToText(block.get(), 100, 1), 6);  // a count past the block reads what it holds
  EXPECT_EQ(utf8(blockText(block.get())), "日本\r\n");

  block = cellBlock(cells);
  char line[16] = {};
  EXPECT_EQ(CopyLineText(block.get(), 1, static_cast<int>(cells.size()) - 1, line), 0);
  EXPECT_EQ(utf8(line), "本\r\n");

  EXPECT_EQ(CellBufferToText(nullptr, 3), -1);
  EXPECT_EQ(FieldCellsToText(nullptr, 3, 1), -1);
  EXPECT_EQ(CopyLineText(nullptr, 0, 3, line), -1);
}

TEST(CellText, FieldTextOfATable) {
  Cells cells = textCells("前");
  cells += fieldEnd(1);
  cells += textCells("a");
  cells += tabCell();
  cells += runMarker(2);
  cells += cellEnd(2, 1, 1);
  cells += textCells("b");
  cells += lineFeedCell();
  cells += runMarker(2);
  cells += cellEnd(2, 1, 2);
  cells += endCell();
  EXPECT_EQ(GetFieldTextFromCells(cells, 2), "a\tb\r\n");
  EXPECT_EQ(utf8(GetFieldTextFromCells(cells, 1)), "前");
  EXPECT_EQ(GetFieldTextFromCells(cells, 3), "");
}

TEST(CellText, LengthsAndCounts) {
  Cells cells = textCells("あ");
  cells += runMarker(1);
  cells += textCells("x");
  cells += lineFeedCell();
  const std::pair<int, int> forBytes[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {99, 4}};
  for (const auto& [bytes, count] : forBytes) EXPECT_EQ(CountCellsForBytes(cells, bytes), count) << bytes;

  // CR LF counts once, a lone CR or LF once each; a lead byte at the end
  // is one character; the text ends at its zero.
  const std::pair<std::string, int> texts[] = {
      {"\x82\xA0\r\nx", 3}, {"\r\r\n\n", 3}, {"ab\x82", 3}, {std::string("a\0bc", 4), 1}, {"", 0}};
  for (const auto& [text, n] : texts) EXPECT_EQ(CountTextChars(text), n) << text;

  char buf[] = "abcdef";
  MoveBytes(buf + 2, buf, 4);
  EXPECT_STREQ(buf, "ababcd");
  MoveBytes(buf, buf + 1, 5);
  EXPECT_STREQ(buf, "babcdd");
}

TEST(CellText, ShiftJisRoundTripsThroughCells) {
  // Half-width kana, NEC special characters, a double-byte character whose
  // trail byte is '\' (表), CR LF and a tab.
  const std::string sjis = utf8ToCp932("ｱｲｳﾞ①㈱Ⅸ表\r\nA\tz").value();
  Cells cells(32);
  for (TextCell& c : cells) std::memset(c.bytes, 0xEE, sizeof c.bytes);
  const int n = TextToCells(sjis, cells);
  ASSERT_EQ(n, 12);
  cells.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(bytesOf(CellsToTextCrLf, cells), sjis);
  EXPECT_EQ(textCellKind(cells[0]), TextCellKind::SingleByte);  // ｱ
  EXPECT_EQ(textCellKind(cells[8]), TextCellKind::LineFeed);
  // Cleared: rectangle index, byte 5, the i16 at 14; kept: the rest.
  EXPECT_EQ(cellRectIndex(cells[4]), 0);
  EXPECT_EQ(cells[4].bytes[kCellFlagOffset], 0);
  EXPECT_EQ(cells[4].bytes[kCellAttributeOffset], 0);
  EXPECT_EQ(cells[4].bytes[kCellFieldOffset], 0xEE);

  // The cells given are the limit; a lead byte without its trail is dropped.
  Cells two(2);
  EXPECT_EQ(TextToCells(sjis, two), 2);
  EXPECT_EQ(TextToCells("a\x82", cells), 1);
  EXPECT_EQ(TextToCells(std::string("a\0b", 3), cells), 1);
}

}  // namespace
}  // namespace quvel::app
