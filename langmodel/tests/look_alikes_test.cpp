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
  const auto kana = codesOf("カロエニタトーハへべぺ"), other = codesOf("力口工二夕卜一八ヘベペ");
  ASSERT_EQ(kana.size(), other.size());
  for (std::size_t i = 0; i < kana.size(); ++i) {
    EXPECT_EQ(shapeTwin(kana[i]), other[i]) << i;
    EXPECT_EQ(shapeTwin(other[i]), kana[i]) << i;
  }
  for (std::uint16_t c : codesOf("アイ開αA")) EXPECT_EQ(shapeTwin(c), 0) << std::hex << c;
}

}  // namespace
}  // namespace quvel::langmodel
