// The look-alike tables: the rows of the Greek and Cyrillic letters and the
// twins of one shape, both ways.

#include <gtest/gtest.h>

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/look_alikes.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

TEST(LookAlikes, LetterScriptsByTheirRows) {
  for (std::uint16_t c : codesOf("ΑΩαω")) EXPECT_EQ(letterScript(c), LetterScript::Greek) << std::hex << c;
  for (std::uint16_t c : codesOf("АЯаяЁё")) EXPECT_EQ(letterScript(c), LetterScript::Cyrillic) << std::hex << c;
  // The codes between and around the rows, Latin letters and kana.
  for (std::uint16_t c : {0x839E, 0x83B7, 0x83BE, 0x83D7, 0x843F, 0x8461, 0x846F, 0x847F, 0x8492})
    EXPECT_EQ(letterScript(c), LetterScript::Other) << std::hex << c;
  for (std::uint16_t c : codesOf("AＡａアロ一")) EXPECT_EQ(letterScript(c), LetterScript::Other) << std::hex << c;
}

TEST(LookAlikes, ShapeTwinsPairBothWays) {
  const auto kana = codesOf("カロエニタトーハ"), other = codesOf("力口工二夕卜一八");
  const std::uint16_t longVowel = codesOf("ー")[0], one = codesOf("一")[0];
  ASSERT_EQ(kana.size(), other.size());
  for (const bool vertical : {false, true}) {
    for (std::size_t i = 0; i < kana.size(); ++i) {
      // Upright in vertical text, ー no longer looks like 一.
      const bool alike = !vertical || kana[i] != longVowel;
      EXPECT_EQ(shapeTwin(kana[i], vertical), alike ? other[i] : 0) << i << vertical;
      EXPECT_EQ(shapeTwin(other[i], vertical), alike ? kana[i] : 0) << i << vertical;
    }
    // Hiragana and katakana twins are left to the engine.
    for (std::uint16_t c : codesOf("アイ開αAへヘべぺ")) EXPECT_EQ(shapeTwin(c, vertical), 0) << std::hex << c;
  }
  EXPECT_EQ(shapeTwin(one, false), longVowel);
}

}  // namespace
}  // namespace quvel::langmodel
