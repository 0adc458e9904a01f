// Character classes, book attributes and font size estimates.

#include "app/core/char_classes.h"

#include <gtest/gtest.h>

#include "app/core/char_font_size.h"
#include "app/core/tests/cell_fixtures.h"

namespace quvel::app {
namespace {

using namespace quvel::app::test;

// Splits a code into its high byte, then its low byte, so a single-byte code gets a zero first:
// 0x82A0 gives {0x82, 0xA0} and 0x41 gives {0, 0x41}.
CellChar cellChar(std::uint16_t code) {
  return {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
}

// The character is written in UTF-8 but classed by its CP932 bytes, so a table row needs a
// character that CP932 can encode.
int classOf(std::string_view utf8Char) { return GetCellCharClass(utf8ToCp932(utf8Char).value()); }

TEST(CharClasses, CellCharClassByCodeRange) {
  // Letters and digits get the same class in both widths: "５" and "5" are 4, "Ａ" and "Q" 3, "ｚ"
  // and "q" 12. Kana do not: full-width "ア" is 2, but half-width "ｱ" is 3, the class of the
  // capitals.
  const std::pair<const char*, int> cases[] = {
      {"ガ", 9},  {"ぁ", 8},  {"亜", 0},  {"Ａ", 3},  {"ｚ", 12}, {"５", 4},  {"あ", 1},  {"ぱ", 7},  {"が", 6},
      {"ア", 2},  {"ン", 2},  {"パ", 10}, {"ヶ", 11}, {"Ω", 3},  {"α", 12}, {"Д", 3},  {"д", 12}, {"─", 5},
      {"「", 5},  {"熙", 0},  {"①", 5},  {"5", 4},   {"Q", 3},   {"q", 12}, {"ｱ", 3},   {" ", -1}, {"#", 5},
  };
  for (const auto& [ch, cls] : cases) EXPECT_EQ(classOf(ch), cls) << ch;
  // A tab and an empty string both give -1, the class the blank has in the table above.
  EXPECT_EQ(GetCellCharClass(std::string_view("\t", 1)), -1);
  EXPECT_EQ(GetCellCharClass(""), -1);
}

TEST(CharClasses, KanaClassesByCharacter) {
  const std::pair<const char*, int> katakana[] = {
      {"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ", 9}, {"パピプペポ", 10}, {"ァィゥェォッャュョヮヵヶ", 11},
      {"アカサタナハマヤラワヲンヰヱー", 2}};
  for (const auto& [chars, cls] : katakana) {
    const std::string sjis = utf8ToCp932(chars).value();
    // Every character in these strings is two bytes in CP932, so the loop steps by two and passes
    // only the second byte.
    for (std::size_t i = 0; i + 1 < sjis.size(); i += 2) {
      // The function sees no first byte, so it takes for granted that the character lies in row
      // 0x83. "ー" is 0x815B; its 0x5B alone would be read as "ゼ" (0x835B), class 9 instead of 2.
      if (static_cast<std::uint8_t>(sjis[i]) != 0x83) continue;  // ー lies elsewhere
      EXPECT_EQ(GetKatakanaClass(static_cast<std::uint8_t>(sjis[i + 1])), cls) << utf8(sjis.substr(i, 2));
    }
  }
  const std::pair<const char*, int> hiragana[] = {
      {"がぎぐげござじずぜぞだぢづでどばびぶべぼ", 6}, {"ぱぴぷぺぽ", 7}, {"ぁぃぅぇぉっゃゅょゎ", 8},
      {"あかさたなはまやらわをんゐゑ", 1}};
  for (const auto& [chars, cls] : hiragana) {
    const std::string sjis = utf8ToCp932(chars).value();
    // No row check is needed here, as all hiragana have the first byte 0x82.
    for (std::size_t i = 0; i + 1 < sjis.size(); i += 2)
      EXPECT_EQ(GetHiraganaClass(static_cast<std::uint8_t>(sjis[i + 1])), cls) << utf8(sjis.substr(i, 2));
  }
}

TEST(CharClasses, LetterCasePunctuationAndAttributes) {
  const std::pair<const char*, const char*> swaps[] = {{"A", "a"}, {"z", "Z"}, {"Ａ", "ａ"}, {"ｚ", "Ｚ"}};
  for (const auto& [from, to] : swaps) {
    CellChar out{};
    EXPECT_EQ(SwapLetterCase(cellChar(sjisCode(from)), out), 1) << from;
    EXPECT_EQ(out, cellChar(sjisCode(to))) << from;
  }
  // These have no swap: "@" and "[" lie directly outside A to Z, and "Ω" is a letter but not a
  // Latin one. The result is 0, yet the output must still receive the input unchanged; it starts
  // zeroed, so a missing copy would show.
  for (const char* other : {"1", "@", "あ", "Ω", "["}) {
    CellChar out{};
    EXPECT_EQ(SwapLetterCase(cellChar(sjisCode(other)), out), 0) << other;
    EXPECT_EQ(out, cellChar(sjisCode(other)));
  }

  for (const char* small : {"\"", "'", ",", "-", ".", "=", "、", "。", "・", "゛", "‘", "”"})
    EXPECT_EQ(IsSmallPunctuation(cellChar(sjisCode(small))), 1) << small;
  for (const char* other : {"a", "!", "あ", "（", "＼"}) EXPECT_EQ(IsSmallPunctuation(cellChar(sjisCode(other))), 0) << other;

  // Attributes 6 and 7 share flag 16, and 2 and 3 share flag 32; 1, 5 and 18 have no flag and give
  // 0.
  const std::pair<int, int> flags[] = {{0, 1}, {8, 2}, {17, 4}, {9, 8}, {6, 16}, {7, 16}, {2, 32}, {3, 32}, {1, 0}, {5, 0}, {18, 0}};
  for (const auto& [attribute, flag] : flags) EXPECT_EQ(BookAttributeToFlag(attribute), flag) << attribute;
  // The headings are 8 and 17, which have separate flags (2 and 4) above.
  EXPECT_EQ(IsHeadingAttribute(8) + IsHeadingAttribute(17), 2);
  EXPECT_EQ(IsHeadingAttribute(9) + IsHeadingAttribute(0), 0);
}

TEST(CharFontSize, SizeByKindAndBox) {
  // A box h high and w wide.
  const struct {
    const char* ch;
    int h, w;
    // The two estimates part in one row only: "ア" 10 high and 20 wide is 10 for the plain estimate
    // and 21 for the editor's. A size of 0, as for the blank and "、", is a real answer and not the
    // same as leaving the outputs alone.
    int size, editorSize;
  } cases[] = {
      {"Ｗ", 20, 18, 26, 26},  // h x 1.3
      {"一", 3, 30, 33, 33},   // w x 1.1
      {" ", 20, 20, 0, 0},     {"、", 20, 20, 0, 0},     {"1", 10, 6, 11, 11},     {"A", 10, 6, 13, 13},
      {"a", 10, 6, 18, 18},    {"?", 10, 6, 18, 18},     {"ｱ", 10, 6, 13, 13},     {"＋", 10, 12, 21, 21},
      {"↑", 20, 10, 21, 21},   {"＜", 10, 12, 12, 12},    {"≪", 10, 12, 13, 13},    {"※", 10, 20, 22, 22},    {"５", 10, 20, 11, 11},
      {"ａ", 10, 20, 18, 18},  {"ぁ", 10, 20, 26, 26},   {"ァ", 10, 20, 26, 26},   {"ア", 20, 10, 21, 21},
      {"ア", 10, 20, 10, 21},  {"亜", 10, 20, 20, 20},
  };
  for (const auto& c : cases) {
    // The right and bottom edges belong to the box, hence the -1: a width of 18 from 5 ends at 22.
    // The corner is away from the origin so that a size taken from an edge instead of an extent
    // would fail.
    const CellRect box{5, 7, 5 + c.w - 1, 7 + c.h - 1};
    // No row expects -7, so an output that was not written shows up.
    std::array<int, 2> sizes{-7, -7};
    EstimateCharFontSize(cellChar(sjisCode(c.ch)), box, sizes);
    EXPECT_EQ(sizes, (std::array<int, 2>{c.size, c.size})) << c.ch;
    EstimateCharFontSizeForEditor(cellChar(sjisCode(c.ch)), box, sizes);
    EXPECT_EQ(sizes[0], c.editorSize) << c.ch;
  }
  // Codes without a factor leave the outputs alone.
  for (const std::uint16_t code : {0x23, 0x5F, 0x7E, 0x7F, 0x0A}) {
    std::array<int, 2> sizes{-7, -7};
    EstimateCharFontSize(cellChar(code), CellRect{0, 0, 9, 9}, sizes);
    EXPECT_EQ(sizes, (std::array<int, 2>{-7, -7})) << code;
  }
}

}  // namespace
}  // namespace quvel::app
