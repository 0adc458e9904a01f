// Marks beside Latin words: which candidates may not replace the engine's
// period or ideographic comma, or the case of its Latin letters.

#include <gtest/gtest.h>

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/latin_marks.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

TEST(LatinMarks, RefusesTheModelsMarksForAPeriodBeforeALatinWordOrACommaBesideOne) {
  struct Case {
    const char* text;  // before, the engine's mark, after
    const char* refused;
    const char* allowed;
  };
  const Case cases[] = {
      // The period of an extension: none of the marks the model would put.
      {"に．ｄ", "、。，－", "・ー"},
      {"の．１", "、。，－", ""},
      {"ｆ．ｇ", "、。，－", ""},
      // After the end of a polite verb it is the model's to weigh (a
      // blurred stop), and so before Japanese text.
      {"す．ａ", "", "、。，－"},
      {"ん．ｄ", "", "、。，－"},
      {"す．そ", "", "、。，－"},
      {"ｆ．そ", "", "、。，－"},
      // A comma beside a Latin word or digit stays 、 against ，and 。.
      {"ｂ、ま", "。，", "．－"},
      {"い、Ｄ", "。，", ""},
      {"い、７", "。，", ""},
      // Between Japanese characters it is weighed as before.
      {"い、ま", "", "。，．"},
      // Other readings are not concerned.
      {"に・ｄ", "", "、。，"},
  };
  for (const Case& c : cases) {
    const auto t = codesOf(c.text);
    ASSERT_EQ(t.size(), 3u) << c.text;
    for (std::uint16_t code : codesOf(c.refused)) EXPECT_TRUE(latinMarkRefuses(t[1], t[0], t[2], code)) << c.text;
    for (std::uint16_t code : codesOf(c.allowed)) EXPECT_FALSE(latinMarkRefuses(t[1], t[0], t[2], code)) << c.text;
  }
  // ASCII letters count as Latin too, and a run's end (0) does not.
  EXPECT_TRUE(latinMarkRefuses(codesOf("．")[0], 0, 'd', codesOf("。")[0]));
  EXPECT_FALSE(latinMarkRefuses(codesOf("．")[0], 'd', 0, codesOf("。")[0]));
}

TEST(LatinMarks, KeepsACapitalThatStartsAWordAfterJapaneseText) {
  struct Case {
    const char* text;  // before, the engine's letter
    const char* candidate;
    bool refused;
  };
  const Case cases[] = {
      {"をＣ", "ｃ", true},    // "Closes" after を
      {"のＬ", "ｌ", true},    // "Linux" after の
      {"ーＳ", "ｓ", true},    // after katakana's long vowel mark
      {"、Ｄ", "ｄ", true},
      {"漢Ｏ", "ｏ", true},
      {"ＴＯ", "ｏ", false},   // after a letter, a sign or a digit the
      {"ｎＳ", "ｓ", false},   // model's words weigh the case
      {"．Ｚ", "ｚ", false},
      {"／Ｕ", "ｕ", false},
      {"１Ｓ", "ｓ", false},
      {"をｃ", "Ｃ", false},   // a small letter may become a capital
      {"をＣ", "Ｏ", false},   // other readings are not concerned
      {"をＣ", "（", false},
  };
  for (const Case& c : cases) {
    const auto t = codesOf(c.text);
    ASSERT_EQ(t.size(), 2u) << c.text;
    EXPECT_EQ(latinCaseRefuses(t[1], t[0], codesOf(c.candidate)[0]), c.refused) << c.text << " " << c.candidate;
  }
  // At a run's start, and ASCII letters against full-width ones.
  EXPECT_TRUE(latinCaseRefuses('C', 0, codesOf("ｃ")[0]));
  EXPECT_TRUE(latinCaseRefuses(codesOf("Ｃ")[0], codesOf("を")[0], 'c'));
  EXPECT_FALSE(latinCaseRefuses('S', '/', 's'));
}

TEST(LatinMarks, KeepsTheSmallLetterOfATwoLetterWordAfterItsCapital) {
  struct Case {
    const char* text;  // before, the capital, the engine's letter, after
    const char* candidate;
    bool refused;
  };
  const Case cases[] = {
      {"のＴｏヘ", "Ｏ", true},   // the "To" of a mail header
      {"、Ｎｏ。", "Ｏ", true},
      {"（Ｘｚ）", "Ｚ", true},
      {"のＴｏヘ", "ｏ", false},  // only the capital is refused
      {"のＴｏヘ", "０", false},
      {"のＴａヘ", "Ａ", false},  // a letter whose forms differ in shape
      {"のｔｏヘ", "Ｏ", false},  // after a small letter
      {"ＩＴｏヘ", "Ｏ", false},  // a longer word
      {"のＴｏＰ", "Ｏ", false},
      {"１Ｔｏ。", "Ｏ", false},
  };
  for (const Case& c : cases) {
    const auto t = codesOf(c.text);
    ASSERT_EQ(t.size(), 4u) << c.text;
    EXPECT_EQ(latinTwoLetterCaseRefuses(t[2], t[0], t[1], t[3], codesOf(c.candidate)[0]), c.refused)
        << c.text << " " << c.candidate;
  }
  // At a run's ends, and ASCII letters against full-width ones.
  EXPECT_TRUE(latinTwoLetterCaseRefuses('o', 0, 'T', 0, codesOf("Ｏ")[0]));
  EXPECT_TRUE(latinTwoLetterCaseRefuses(codesOf("ｓ")[0], 0, codesOf("Ｏ")[0], 0, 'S'));
}

}  // namespace
}  // namespace quvel::langmodel
