// Marks beside Latin words: which candidates may not replace the engine's
// period or ideographic comma.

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

}  // namespace
}  // namespace quvel::langmodel
