// Rare signs amid Japanese text: which engine readings the corrector
// measures against kana and marks.

#include <gtest/gtest.h>

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/rare_signs.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

TEST(RareSigns, OnlyASeldomSignBetweenKanaOrKanjiWithNoLatinOrRuleNear) {
  struct Case {
    const char* text;  // the sign is the character at `at`
    std::size_t at;
    bool rare;
  };
  const Case cases[] = {
      // Heavy print's look-alikes of kana and marks between Japanese text.
      {"自分Фホーム", 2, true},
      {"ユ└ザー", 1, true},
      {"ません⇔ここ", 3, true},
      {"削除℡完全", 2, true},
      {"フォ￣マット", 2, true},
      {"です°他の", 2, true},
      // Signs Japanese text uses between words stay the engine's.
      {"注意※これ", 2, false},
      {"以下▼手順", 2, false},
      {"設定→保存", 2, false},
      {"です…これ", 2, false},
      // A temperature, a Greek word, a Latin word or a run's end.
      {"気温２０°で", 3, false},
      {"αβγを見る", 1, false},
      {"ｄｅｂФの", 3, false},
      {"の件Фｘ", 2, false},
      {"です⇔", 2, false},
      {"⇔です", 0, false},
      // Nor near another rule of a table.
      {"欄┃表Фの", 3, false},
      // Latin beyond the reach does not count.
      {"ａあいうФの", 4, true},
  };
  for (const Case& c : cases) {
    const auto codes = codesOf(c.text);
    ASSERT_LT(c.at, codes.size()) << c.text;
    EXPECT_EQ(rareSignAmidJapanese(codes, c.at), c.rare) << c.text;
  }
}

}  // namespace
}  // namespace quvel::langmodel
