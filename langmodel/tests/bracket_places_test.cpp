// Corner brackets against Latin letters and digits by their place on the
// line.

#include <array>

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

TEST(BracketPlaces, ABarStandsOnlyForABoxWiderThanUpright) {
  const float standard = 30;  // the run's character size
  struct Case {
    const char* name;
    CellRect box;
    bool refused;
  };
  const Case cases[] = {
      // An l, I or 1: tall and narrow.
      {"l from top to foot", {0, 100, 4, 124}, true},
      {"i with its dot", {0, 106, 5, 124}, true},
      // A hyphen, a dash, a long vowel mark: wider than tall.
      {"hyphen", {0, 112, 9, 115}, false},
      {"long vowel mark", {0, 112, 27, 116}, false},
      // A small upright speck is no letter: the words decide.
      {"upright speck", {0, 110, 2, 117}, false},
      // A box of letters run together, tall but not narrow.
      {"square box", {0, 100, 20, 124}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint16_t bar : codesOf("‐―ー－-")) EXPECT_EQ(uprightBoxRefusesBar(bar, c.box, standard), c.refused) << bar;
    // Other candidates are not concerned.
    for (std::uint16_t code : codesOf("ｌ’・|")) EXPECT_FALSE(uprightBoxRefusesBar(code, c.box, standard)) << code;
  }
}

TEST(BracketPlaces, ThinLettersAreOfferedForAnUprightBoxBesideAWordsLetter) {
  const float standard = 30;
  const CellRect upright{0, 100, 4, 124};
  const CellRect hyphen{0, 112, 9, 115};
  const std::array<std::uint16_t, 3> letters = {codesOf("ｌ")[0], codesOf("Ｉ")[0], codesOf("ｉ")[0]};
  const std::array<std::uint16_t, 3> none = {};
  struct Case {
    const char* name;
    const char* engine;  // the engine's reading
    const char* before;  // its neighbours, "" past the run's ends
    const char* after;
    const CellRect& box;
    bool offered;
  };
  const Case cases[] = {
      {"dash inside a word (setu-d)", "‐", "ｕ", "ｄ", upright, true},
      {"box stroke after capitals (AB┨)", "┨", "Ｂ", "互", upright, true},
      {"apostrophe before a word's letter", "’", "", "ｄ", upright, true},
      {"beside a Cyrillic twin (Ав)", "ー", "в", "互", upright, true},
      // A real hyphen's box lies flat.
      {"hyphen of dh-make", "‐", "ｈ", "ｍ", hyphen, false},
      // A colon or parenthesis is tall and narrow too, and read right.
      {"colon after a word", "：", "ｓ", "＃", upright, false},
      {"parenthesis after a word", "（", "ｋ", "１", upright, false},
      // Not beside a letter: digits and kana.
      {"between digits", "‐", "５", "１", upright, false},
      {"between kana", "ー", "パ", "ッ", upright, false},
      // A letter the engine read stays for the model to weigh, and so does
      // an iota, a t's look-alike as much.
      {"engine's own letter", "ｔ", "ｕ", "ｄ", upright, false},
      {"iota for the t of suite", "ι", "ｉ", "ｅ", upright, false},
  };
  const auto code = [](const char* utf8) -> std::uint16_t { return *utf8 == '\0' ? 0 : codesOf(utf8)[0]; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(uprightLettersOf(code(c.engine), code(c.before), code(c.after), c.box, standard), c.offered ? letters : none);
  }
}

}  // namespace
}  // namespace quvel::langmodel
