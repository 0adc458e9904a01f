// Corner brackets against Latin letters and digits by their place on the
// line.

#include <gtest/gtest.h>

#include "langmodel/bracket_places.h"
#include "langmodel/fixtures/model_fixture.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

TEST(BracketPlaces, ABracketReplacesALatinLetterOnlyWhereItsBoxStandsInTheBracketsPlace) {
  const LineSpan line{100, 129};  // 30 rows
  struct Case {
    const char* name;
    int top, bottom;     // the box's rows
    const char* engine;  // the engine's reading
    const char* refused;
    const char* allowed;
  };
  const Case cases[] = {
      // An x-height letter stands on the foot and begins well below the top.
      {"r on the base line", 110, 128, "ｒ", "「『", "」』"},
      // A tall letter or digit reaches from the top to the foot.
      {"1 from top to foot", 102, 128, "１", "「『」』", ""},
      {"ASCII l from top to foot", 101, 129, "l", "「」", ""},
      // A box in an opening bracket's place, or a closing one's: the words
      // decide.
      {"box hanging from the top", 100, 119, "ｒ", "」』", "「『"},
      {"box standing on the foot", 110, 129, "ｌ", "「『", "」』"},
      // Other readings and candidates are not concerned.
      {"kana reading", 110, 128, "の", "", "「」"},
      {"other candidates", 110, 128, "ｒ", "", "（）〔"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t engine = codesOf(c.engine)[0];
    const CellRect box{0, c.top, 10, c.bottom};
    for (std::uint16_t code : codesOf(c.refused)) EXPECT_TRUE(bracketPlaceRefuses(engine, code, box, line)) << code;
    for (std::uint16_t code : codesOf(c.allowed)) EXPECT_FALSE(bracketPlaceRefuses(engine, code, box, line)) << code;
  }
  // A line of no height says nothing.
  EXPECT_FALSE(bracketPlaceRefuses(codesOf("ｒ")[0], codesOf("「")[0], {0, 110, 10, 128}, {100, 100}));
}

}  // namespace
}  // namespace quvel::langmodel
