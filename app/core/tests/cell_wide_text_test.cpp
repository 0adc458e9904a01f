// Cells to UTF-16 text and back by charset.

#include "app/core/cell_wide_text.h"

#include <gtest/gtest.h>

#include "app/core/cell_text.h"
#include "app/core/tests/cell_fixtures.h"
#include "platform/base/code_pages.h"

namespace quvel::app {
namespace {

using namespace quvel::app::test;

constexpr int kJapanese = 128;
constexpr int kKorean = 129;

std::u16string wideText(const Cells& cells, int charset, bool singleCr = false, bool runMarkerCr = false,
                        std::size_t capacity = 64) {
  std::u16string out(capacity, u'#');
  const int n = CellRangeToWideText(cells, 0, static_cast<int>(cells.size()) - 1, out, charset, singleCr, runMarkerCr);
  EXPECT_EQ(out[static_cast<std::size_t>(n)], u'\0');
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Cells koreanCells(std::u16string_view text) {
  Cells cells;
  for (const char16_t c : text) cells += charCell(unicodeToCode(CodePage::Cp949, c));
  return cells;
}

TEST(CellWideText, KoreanPageWithSingleCarriageReturns) {
  Cells cells = koreanCells(u"한국");
  cells += lineFeedCell();
  cells += runMarker(1);
  cells += koreanCells(u"말");
  cells += lineFeedCell();
  cells += fieldEnd(1);
  cells += endCell();
  cells += koreanCells(u"뒤");
  EXPECT_EQ(wideText(cells, kKorean, true), u"한국\r말\r");
  EXPECT_EQ(wideText(cells, kKorean, false), u"한국\r\n말\r\n");
}

TEST(CellWideText, RunMarkersGiveCarriageReturnsOnRequest) {
  // Lines of one paragraph run on; a marker before a field end or at the
  // range's end gives nothing.
  Cells cells = textCells("日");
  cells += runMarker(1);
  cells += textCells("本");
  cells += runMarker(1);
  cells += fieldEnd(1);
  cells += textCells("語");
  cells += runMarker(2);
  EXPECT_EQ(wideText(cells, kJapanese, false, true), u"日\r本語");
  EXPECT_EQ(wideText(cells, kJapanese, false, false), u"日本語");
}

TEST(CellWideText, WordsAndLinesOfTwoCharsets) {
  Cells cells{tabCell()};
  cells += textCells("日");
  cells += lineFeedCell();
  cells += runMarker(1);
  cells += textCells("本");
  cells += fieldEnd(1);
  cells += textCells("語");
  char16_t out[16];
  EXPECT_EQ(CellRangeToWideWord(cells, 0, 6, out, kJapanese), 2);
  EXPECT_EQ(std::u16string(out), u"日本");

  // Double-byte characters by the first charset, single bytes by the
  // second (0xC4 is Д in Cyrillic CP1251, Ä in CP1252).
  cells = textCells("日");
  cells += charCell(0xC4);
  cells += lineFeedCell();
  cells += fieldEnd(1);
  cells += charCell('a');
  cells += endCell();
  cells += charCell('b');
  EXPECT_EQ(CellRangeToWideLines(cells, 0, 6, out, kJapanese, 204), 5);
  EXPECT_EQ(std::u16string(out), u"日Д\r\na");
  EXPECT_EQ(CellRangeToWideLines(cells, 0, 6, out, kJapanese, 0), 5);
  EXPECT_EQ(std::u16string(out), u"日Ä\r\na");
}

TEST(CellWideText, EachCharsetByItsCodePage) {
  const struct {
    int charset;
    std::uint16_t code;
    char16_t expected;
  } cases[] = {
      {128, 0x82A0, u'あ'}, {128, 0xB1, u'ｱ'},   {129, 0xB0A1, u'가'}, {134, 0xB0A1, u'啊'},
      {136, 0xA440, u'一'}, {161, 0xC1, u'Α'},   {162, 0xD0, u'Ğ'},    {186, 0xC0, u'Ą'},
      {204, 0xC4, u'Д'},    {238, 0xA3, u'Ł'},   {0, 0xE9, u'é'},      {77, 0xE9, u'é'},
      // Codes without a character in the code page.
      {128, 0x8540, u'\uFFFD'}, {204, 0x82A0, u'\uFFFD'}, {129, 0xFF, u'\uFFFD'},
  };
  for (const auto& c : cases) {
    const Cells cells{charCell(c.code)};
    EXPECT_EQ(wideText(cells, c.charset), std::u16string(1, c.expected)) << c.charset << " " << c.code;
    // And back, where there is a code.
    if (c.expected == u'\uFFFD') continue;
    Cells back(1);
    ASSERT_EQ(WideTextToCells(std::u16string(1, c.expected), back, c.charset), 1);
    EXPECT_EQ(cellCode(back[0]), c.code) << c.charset;
  }
}

TEST(CellWideText, ShiftJisThroughUtf16BackToCells) {
  const std::string sjis = utf8ToCp932("ｶﾞｷﾞ①㈱Ⅸ髙表\r\nA\tz").value();
  const std::u16string wide = u"\uFEFF" + cp932ToUtf16(sjis).value();
  Cells cells(32);
  const int n = WideTextToCells(wide, cells, kJapanese);
  cells.resize(static_cast<std::size_t>(n));
  std::string back(64, '\0');
  back.resize(static_cast<std::size_t>(CellsToTextCrLf(cells, back)));
  EXPECT_EQ(back, sjis);
  // And through CellRangeToWideText to the same UTF-16.
  EXPECT_EQ(u"\uFEFF" + wideText(cells, kJapanese), wide);
}

TEST(CellWideText, LineEndsAndCharactersWithoutACode) {
  // CR LF, a lone CR and a lone LF each give one line feed; Thai and an
  // emoji (a surrogate pair) have no CP932 code; a lone surrogate neither.
  const std::u16string text = u"a\r\nb\rc\nd\u0E01\U0001F600" + std::u16string(1, char16_t{0xD800}) + u"e";
  Cells cells(32);
  const int n = WideTextToCells(text, cells, kJapanese);
  cells.resize(static_cast<std::size_t>(n));
  std::string out(64, '\0');
  out.resize(static_cast<std::size_t>(CellsToBytes(cells, out)));
  EXPECT_EQ(out, "a\nb\nc\nd???e");

  Cells one(1);
  EXPECT_EQ(WideTextToCells(u"日本", one, kJapanese), 1);  // the cells given are the limit
  EXPECT_EQ(WideTextToCells(std::u16string_view(u"x\0y", 3), cells, kJapanese), 1);
}

TEST(CellWideText, OutputsKeepRoomForTheZero) {
  const Cells cells = textCells("日本語");
  EXPECT_EQ(wideText(cells, kJapanese, false, false, 3), u"日本");
  EXPECT_EQ(wideText(cells, kJapanese, false, false, 1), u"");
  Cells lines = textCells("日");
  lines += lineFeedCell();
  EXPECT_EQ(wideText(lines, kJapanese, false, false, 3), u"日");  // never half a CR LF
  char16_t none[1];
  EXPECT_EQ(CellRangeToWideWord(cells, 0, 2, std::span<char16_t>(none, 0), kJapanese), 0);
}

TEST(CellWideText, LocaleNamesAndCodePages) {
  const struct {
    int charset;
    const char* locale;
    const char* codePage;
  } cases[] = {
      {128, "jpn_japan", "CP932"},     {129, "kor_korea", "CP949"},       {134, "chs_china", "CP936"},
      {136, "cht_taiwan", "CP950"},    {161, "greek_greece", "CP1253"},   {162, "turkish_turkey", "CP1254"},
      {186, ".1257", "CP1257"},        {204, "rus_rus", "CP1251"},        {238, "polish_poland", "CP1250"},
      {0, "english_us", "CP1252"},     {2, "english_us", "CP1252"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(SetLocaleForCharset(c.charset), c.locale);
    EXPECT_STREQ(charsetCodePageName(c.charset), c.codePage);
  }
}

}  // namespace
}  // namespace quvel::app
