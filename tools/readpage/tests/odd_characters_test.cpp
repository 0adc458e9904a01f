/*
 * Pins down which CP932 codes count as odd, what share of a text they make up, and how a text
 * turns into one code per character.
 */
#include "tools/readpage/odd_characters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quvel::readpage {
namespace {

TEST(OddCharacters, CodesOfBodyTextAreNotOdd) {
  struct Case {
    std::uint16_t code;
    bool odd;
  };
  const Case cases[] = {
      {'A', false},    {'z', false},    {'7', false},    {'(', false},    {']', false},
      {'_', true},     {';', true},     {0xB1, true},    // half-width katakana
      {0x8140, false},                                     // full-width space
      {0x8142, false}, {0x815B, false}, {0x8175, false}, // 。 ー 「
      {0x829F, false}, {0x82F1, false}, {0x8340, false}, {0x8396, false},
      {0x889F, false}, {0x9872, false},                   // first and last kanji of level 1
      {0x989F, true},  {0xE040, true},                    // kanji of level 2
      {0x8187, true},  {0x849F, true},  {0x8763, true},   // ∞, a box piece, a squared word
  };
  for (const Case& c : cases) EXPECT_EQ(isOddCharacter(c.code), c.odd) << std::hex << c.code;
}

TEST(OddCharacters, ShareOfATextLeavesWhiteSpaceOut) {
  struct Case {
    std::string_view text;
    double share;
  };
  // In the dh_make text the space and the newline are dropped, which leaves seven ASCII signs and
  // three Japanese ones; of these ten only the underscore is odd, hence 1/10. A text with nothing
  // left to count has share 0, so an empty count must not end in a division.
  const Case cases[] = {
      {"", 0},
      {" \t\n\u3000", 0},
      {"これはパッケージの説明です。", 0},
      {"dh_make の\n説明", 1.0 / 10},
      {"説明\u3323\u221e", 2.0 / 4},         // ㌣ ∞
      {"\u2503\u4e3f\u3323\u221e", 1},        // ┃ 丿 ㌣ ∞
      {"あ\U0001F600", 0.5},                   // no CP932 code: odd
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(oddCharacterShare(c.text), c.share) << c.text;
}

TEST(OddCharacters, CodesOfATextOnePerCharacter) {
  // White space keeps its codes here, though the share leaves it out. A character without a CP932
  // code still takes one place, as '?'.
  EXPECT_EQ(cp932Codes("a\u3042\n\u3000\U0001F600"),
            (std::vector<std::uint16_t>{'a', 0x82A0, '\n', 0x8140, '?'}));  // あ, the ideographic space
  EXPECT_TRUE(cp932Codes("").empty());
}

}  // namespace
}  // namespace quvel::readpage
