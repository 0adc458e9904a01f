// The voicing forms of kana and their offer beside the engine's reading.

#include <gtest/gtest.h>

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/voicing_offers.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

std::uint16_t code(const char* utf8) { return codesOf(utf8)[0]; }

TEST(VoicingForms, MarkedFormsALightPageMayHaveLost) {
  struct Case {
    const char* read;
    const char* first;   // "" for none
    const char* second;  // "" for none
  };
  const Case cases[] = {
      {"て", "で", ""}, {"か", "が", ""}, {"と", "ど", ""}, {"シ", "ジ", ""}, {"ツ", "ヅ", ""},
      // The は row also takes ゜; a ゛ read there may be the ring's two arcs.
      {"は", "ば", "ぱ"}, {"ホ", "ボ", "ポ"}, {"バ", "パ", ""}, {"ぶ", "ぷ", ""},
      // Marked forms, and kana and other codes that take no mark.
      {"で", "", ""}, {"パ", "", ""}, {"ガ", "", ""}, {"あ", "", ""}, {"ン", "", ""},
      {"ウ", "", ""}, {"っ", "", ""}, {"開", "", ""},
  };
  for (const Case& c : cases) {
    const std::array<std::uint16_t, 2> expected = {*c.first ? code(c.first) : std::uint16_t(0),
                                                   *c.second ? code(c.second) : std::uint16_t(0)};
    EXPECT_EQ(voicingForms(code(c.read)), expected) << c.read;
  }
}

TEST(VoicingForms, LostMarksOfHeInBothScripts) {
  // へ and ヘ are one shape: either reading may have lost the mark of the
  // other script's kana; other kana keep to their own script.
  struct Case {
    const char* read;
    const char* forms;  // the four places, "・" for none
  };
  const Case cases[] = {{"へ", "べぺベペ"}, {"ヘ", "ベペべぺ"}, {"ハ", "バパ・・"}, {"ば", "ぱ・・・"}, {"開", "・・・・"}};
  for (const Case& c : cases) {
    std::array<std::uint16_t, 4> expected{};
    const std::vector<std::uint16_t> forms = codesOf(c.forms);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = forms[i] == code("・") ? 0 : forms[i];
    EXPECT_EQ(lostMarkForms(code(c.read)), expected) << c.read;
  }
  // Offered beside the engine's へ, the katakana forms come after its own.
  Position p = {{code("へ"), 5.0f}};
  offerVoicingForms(p, code("へ"), 3.5f);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[4].code, code("ペ"));
}

TEST(VoicingForms, OfferedBelowTheEngineReadingOrAtTheBoxOwnScore) {
  // The box reads ハ (its engine reading, score 5) and バ far below; the
  // ゜ form of the plain reading stands nearer the engine's than the ゛
  // form, still below it.
  Position p = {{code("ハ"), 5.0f}, {code("バ"), -2.0f}, {code("八"), 1.0f}};
  offerVoicingForms(p, code("ハ"), 3.5f);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].code, code("バ"));
  EXPECT_FLOAT_EQ(p[1].score, 1.5f);
  EXPECT_EQ(p[3].code, code("パ"));
  EXPECT_GT(p[3].score, 1.5f);
  EXPECT_LT(p[3].score, 5.0f);
  // The ゜ form offered for a voiced reading (the ring's arcs read as ゛)
  // stands at the margin.
  Position v = {{code("バ"), 5.0f}};
  offerVoicingForms(v, code("バ"), 3.5f);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[1].score, 1.5f);
  // A form the box reads better than the offer keeps its own score.
  Position q = {{code("て"), 5.0f}, {code("で"), 4.0f}};
  offerVoicingForms(q, code("て"), 3.5f);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[1].score, 4.0f);
  // A code without voicing forms gets none.
  Position r = {{code("開"), 5.0f}};
  offerVoicingForms(r, code("開"), 3.5f);
  EXPECT_EQ(r.size(), 1u);
}

}  // namespace
}  // namespace quvel::langmodel
