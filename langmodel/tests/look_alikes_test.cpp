// The look-alike table: the twins of one shape, both ways.

#include <gtest/gtest.h>

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/look_alikes.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

// A twin is returned as its code and 0 means there is none. The whole table is run for both
// directions of text, since only the pair ー and 一 depends on it.
TEST(LookAlikes, ShapeTwinsPairBothWays) {
  // The two strings pair by position, カ with 力 up to ハ with 八, so an edit to one needs the same
  // edit in the other.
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
  // The long vowel is the answer in horizontal text only; the loop above expects 0 for the same 一
  // when vertical is true.
  EXPECT_EQ(shapeTwin(one, false), longVowel);
  // ： lies on its side in vertical text only, and is led to from ¨ alone.
  const std::uint16_t diaeresis = codesOf("¨")[0], colon = codesOf("：")[0];
  EXPECT_EQ(shapeTwin(diaeresis, true), colon);
  EXPECT_EQ(shapeTwin(diaeresis, false), 0);
  EXPECT_EQ(shapeTwin(colon, true), 0);
}

// The fuller kanji has one stroke more, as 自 has over 白. The way back gives 0, unlike the pairs of
// shapeTwin.
TEST(LookAlikes, StrokeShortTwinsLeadToTheFullerKanjiOnly) {
  const auto shorter = codesOf("白巾"), fuller = codesOf("自中");
  for (std::size_t i = 0; i < shorter.size(); ++i) {
    EXPECT_EQ(strokeShortTwin(shorter[i]), fuller[i]) << i;
    EXPECT_EQ(strokeShortTwin(fuller[i]), 0) << i;
  }
  // 日 and 目 also differ by one stroke, but that pair belongs to lightPrintTwin, and カ and 力 belong
  // to shapeTwin.
  for (std::uint16_t c : codesOf("日目カ力ー")) EXPECT_EQ(strokeShortTwin(c), 0) << std::hex << c;
}

TEST(LookAlikes, BlurTwinsLeadFromTheBlurredReadingOnly) {
  // わ and ね both lead to れ, so this table could not be turned round to give one answer.
  const auto blurred = codesOf("わね≧りこ子♯"), hidden = codesOf("れれとリにイド");
  const std::uint16_t kana = codesOf("を")[0], kanji = codesOf("電")[0];
  for (std::size_t i = 0; i < blurred.size(); ++i) {
    EXPECT_EQ(blurTwin(blurred[i], kana), hidden[i]) << i;
    EXPECT_EQ(blurTwin(blurred[i], 0), hidden[i]) << i;
    EXPECT_EQ(blurTwin(hidden[i], kana), 0) << i;
  }
  // Size matters: the small ゎ has no twin although わ has one.
  for (std::uint16_t c : codesOf("ソゎ")) EXPECT_EQ(blurTwin(c, kana), 0) << std::hex << c;
  // After a kanji, 子 ends a compound; the other readings keep their twin.
  EXPECT_EQ(blurTwin(codesOf("子")[0], kanji), 0);
  // The character before decides for 子 alone here: it gives イ after を but 0 after 電, while わ gives
  // れ after either.
  EXPECT_EQ(blurTwin(codesOf("わ")[0], kanji), codesOf("れ")[0]);
}

TEST(LookAlikes, LightPrintTwinLeadsFromTheBrokenReadingOnly) {
  const auto broken = codesOf("ろじ个川日"), hidden = codesOf("るし全用目");
  ASSERT_EQ(broken.size(), hidden.size());
  for (std::size_t i = 0; i < broken.size(); ++i)
    EXPECT_TRUE(lightPrintTwin(broken[i]) == hidden[i] && lightPrintTwin(hidden[i]) == 0) << i;
  // ロ and わ have twins in shapeTwin and blurTwin, so each table has to be asked by itself.
  for (std::uint16_t c : codesOf("ロうわシジ")) EXPECT_EQ(lightPrintTwin(c), 0) << std::hex << c;
}

// The answer for one character depends on the table: 二 leads to こ here but to ニ in shapeTwin. こ
// gives 0 here, though blurTwin leads it on to に.
TEST(LookAlikes, PairedRowsKanaTwinsLeadFromTheFaxReadingOnly) {
  const auto read = codesOf("二匚┌儿よオほ");
  const auto hidden = codesOf("こににルますは");
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(pairedRowsKanaTwin(read[i]), hidden[i]) << i;
    EXPECT_EQ(pairedRowsKanaTwin(hidden[i]), 0) << i;
  }
  for (std::uint16_t c : codesOf("ニ一、")) EXPECT_EQ(pairedRowsKanaTwin(c), 0) << std::hex << c;
}

// Both stops lead to the same 一, and 一 itself gives 0 here although shapeTwin pairs it with ー.
TEST(LookAlikes, LightPrintSerifTwinLeadsFromTheStopsOnly) {
  for (std::uint16_t c : codesOf("、。")) EXPECT_EQ(lightPrintSerifTwin(c), codesOf("一")[0]) << std::hex << c;
  for (std::uint16_t c : codesOf("一．・ー")) EXPECT_EQ(lightPrintSerifTwin(c), 0) << std::hex << c;
}

TEST(LookAlikes, PairedRowsSerifTwinLeadsFromTheCommaOnly) {
  EXPECT_EQ(pairedRowsSerifTwin(codesOf("、")[0]), codesOf("一")[0]);
  // 。 is where this table parts from lightPrintSerifTwin, which does lead it to 一.
  for (std::uint16_t c : codesOf("一。．ー")) EXPECT_EQ(pairedRowsSerifTwin(c), 0) << std::hex << c;
}

}  // namespace
}  // namespace quvel::langmodel
