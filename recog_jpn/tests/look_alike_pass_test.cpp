// The look-alike pass on small chosen lists: families settled by the
// neighbours' scripts, the line's standard size and the ink of bars.

#include <gtest/gtest.h>

#include <utility>

#include "platform/alloc/alloc.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/look_alike_pass.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;
using Codes = std::vector<std::uint16_t>;
class LookAlikePass : public test::ChosenListTest {
 protected:
  std::int16_t lookAlike() { return lookAlikePass(&image_, &field_, line_, head(), head()->next); }
};

TEST_F(LookAlikePass, LookAlikesFollowTheirNeighbours) {
  struct Case {
    std::u32string text;
    int judged;  // index of the box judged
    char32_t expected;
  };
  const Case cases[] = {
      {U"アロン", 1, U'ロ'},  {U"人ロ数", 1, U'口'},  {U"ア口ン", 1, U'ロ'},  {U"山エ場", 1, U'工'},
      {U"ア工ン", 1, U'エ'},  {U"ア力ン", 1, U'カ'},  {U"協カ者", 1, U'力'},  {U"ア二メ", 1, U'ニ'},
      {U"１Ｏ２", 1, U'０'},  {U"二○三", 1, U'〇'},  {U"Ａ０Ｂ", 1, U'Ｏ'},  {U"あへア", 1, U'ヘ'},
      {U"２ｌ３", 1, U'１'},  {U"ｌカ月", 0, U'１'},  {U"漢一字", 1, U'一'},  {U"カー字", 1, U'ー'},
      {U"漢－字", 1, U'一'},  {U"アーイ", 1, U'ー'},  {U"１－２", 1, U'－'},  {U"漢＜字", 1, U'く'},  {U"１Ｗ２", 1, U'×'},  {U"ア△イ", 1, U'ム'},
      {U"ラ厶と", 1, U'ム'},  {U"ソー厶", 2, U'ム'},  {U"漢厶字", 1, U'厶'},
      {U"名㊧含", 1, U'を'},  {U"ー㊧基", 1, U'を'},  {U"ル㊧忘", 1, U'を'},  {U"１㊧２", 1, U'㊧'},  {U"㊧名前", 0, U'㊧'},
      {U"グうム", 1, U'ラ'},  {U"。うイ", 1, U'ラ'},  {U"とうイ", 1, U'う'},  {U"扱うフ", 1, U'う'},
      {U"ｐаｃ", 1, U'ａ'},  {U"漢Ρ字", 1, U'Ｐ'},  {U"ｂуｔ", 1, U'ｙ'},  {U"ΑΒΓ", 1, U'Β'},
      {U"дом", 1, U'о'},     {U"ＮЕА", 1, U'Ｅ'},  {U"АЕＮ", 0, U'Ａ'},  {U"ま寸。", 1, U'す'},  {U"寸る", 0, U'す'},  {U"の寸法", 1, U'寸'},
      // ま whose bars broke off reads よ or ょ before す, and よ before せん;
      // しょせん and a よ opening the line stay.
      {U"しよす", 1, U'ま'},  {U"しょす", 1, U'ま'},  {U"りよせん", 1, U'ま'},  {U"まよ寸", 1, U'ま'},
      {U"しょせん", 1, U'ょ'},  {U"よす", 0, U'よ'},  {U"およそ", 1, U'よ'},
      // A bar opening its field before katakana (a table cell cut inside
      // パッケージ) is ー; before a kanji it stays 一.
      {U"一ジの", 0, U'ー'},  {U"一時", 0, U'一'},
      // The radicals 卩 and 囗 read for a speckled ロ are the kana beside
      // katakana or before a bar, and stay among kanji.
      {U"プ卩ー", 1, U'ロ'},  {U"し卩ー", 1, U'ロ'},  {U"ア囗ン", 1, U'ロ'},  {U"漢卩字", 1, U'卩'},  {U"漢囗字", 1, U'囗'},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    // Bars are flat strokes; everything else a full square of ink.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    for (Recg* b : boxes) {
      if (codeOneOf(b->codes[0], {kCodeLongVowel, kCodeMinus, kCodeKanjiOne})) place(b, b->x1, 18, b->x2, 21);
      ink(b->x1, b->y1, b->x2, b->y2);
    }
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[static_cast<std::size_t>(c.judged)]->codes[0], unicodeToSjisCode(c.expected))
        << "case " << (&c - cases);
  }
}

TEST_F(LookAlikePass, ABarBetweenSignsIsAHyphenOnlyWhenShort) {
  // The hyphen of ":-)" read as 一 is under half the line's character
  // width; the 一 of （一） is nearly all of it. Between the marks of
  // Japanese text a short bar is a piece of a longer one.
  struct Case {
    std::u32string text;
    int barWidth;
    char32_t expected;
  };
  const Case cases[] = {
      {U"：一）", 12, U'－'}, {U"：ー）", 12, U'－'}, {U"（一）", 12, U'－'},
      {U"：一）", 36, U'一'}, {U"（一）", 36, U'一'}, {U"漢一）", 12, U'一'}, {U"、一・", 12, U'一'},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], boxes[1]->x1, 18, boxes[1]->x1 + c.barWidth - 1, 21);
    for (Recg* b : boxes) ink(b->x1, b->y1, b->x2, b->y2);
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected)) << "case " << (&c - cases);
  }
}

TEST_F(LookAlikePass, SmallYoBeforeSuStaysByItsSize) {
  // A ょ half the standard height is a small kana, whatever follows it.
  std::vector<Recg*> boxes = chosen(U"しょす");
  place(boxes[1], kPitch + 8, 20, kPitch + 31, 39);
  ASSERT_EQ(lookAlike(), 1);
  EXPECT_EQ(reading(), sjis(U"しょす"));
}

TEST_F(LookAlikePass, LenticularBracketsAroundAFewDigitsAreAFootnoteMark) {
  // ［１２］ of degraded print read 【１２】 with the square brackets among
  // the candidates. Words between the brackets, more than three digits, or
  // no square bracket offered keep the lenticular ones.
  struct Case {
    std::u32string text;
    bool offered;  // the square brackets among the candidates
    std::u32string expected;
  };
  const Case cases[] = {
      {U"【１２】", true, U"［１２］"}, {U"【１】を", true, U"［１］を"}, {U"【１２３４】", true, U"【１２３４】"},
      {U"【注意】", true, U"【注意】"}, {U"【１２】", false, U"【１２】"}, {U"【】", true, U"【】"},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    for (Recg* b : boxes) {
      const char32_t u = sjisCodeToUnicode(b->codes[0]);
      const char32_t square = u == U'【' ? U'［' : U'］';
      if ((u == U'【' || u == U'】') && c.offered)
        read(b, {b->codes[0], unicodeToSjisCode(U'亅'), unicodeToSjisCode(square)}, {500, 600, 650});
      ink(b->x1, b->y1, b->x2, b->y2);
    }
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
  }
}

TEST_F(LookAlikePass, BarsByTheirInk) {
  // ー drawn as three dashes run together reads …; a standing ー between
  // digits reads １.
  std::vector<Recg*> boxes = chosen(U"あーい１ー２");
  place(boxes[1], kPitch, 18, kPitch + 39, 21);
  ink(kPitch, 18, kPitch + 9, 21), ink(kPitch + 15, 18, kPitch + 24, 21), ink(kPitch + 30, 18, kPitch + 39, 21);
  place(boxes[4], 4 * kPitch + 16, 0, 4 * kPitch + 23, 39);
  ink(4 * kPitch + 16, 0, 4 * kPitch + 23, 39);
  ASSERT_EQ(lookAlike(), 1);
  EXPECT_EQ(reading(), sjis(U"あ…い１１２"));
  read(boxes[1], {kCodeLongVowel}, {500});
  {
    alloc::FailNthAllocation fail(1);
    EXPECT_EQ(lookAlike(), -110);
  }
}

TEST_F(LookAlikePass, BarOpeningALineFollowsTheLineBefore) {
  // The field's first line ends in katakana (ケ) or in kanji (字); the bar
  // opening the line after it reads ー or 一.
  for (const auto& [before, expected] : {std::pair{U"パッケ", U'ー'}, std::pair{U"漢字", U'一'}}) {
    dropLines();
    line_ = addTextLine();
    chosen(before);
    TextLine* next = addTextLine();
    std::vector<Recg*> boxes = chosen(U"一ジ", next);
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    place(boxes[0], 0, 18, 39, 21);
    ink(0, 18, 39, 21);
    ink(kPitch, 0, kPitch + 39, 39);
    ASSERT_EQ(lookAlikePass(&image_, &field_, next, next->chosen, next->chosen->next), 1);
    EXPECT_EQ(boxes[0]->codes[0], unicodeToSjisCode(expected)) << std::hex << unicodeToSjisCode(expected);
  }
}

// A vertical line whose Latin letters stand upright: a bar read as ー
// among them is drawn as an unbroken upright stroke of 36 pixels in the
// middle of the line or along its left edge, one of 12, or two dots 28
// pixels apart (a ： read as a bar). The long stroke is a letter in the
// middle and the low line at the edge; the short one and the dots keep the
// hyphen.
TEST_F(LookAlikePass, UprightBarsAmongLatinLettersOfAVerticalLine) {
  enum class Ink { Stroke, EdgeStroke, Short, Dots };
  struct Case {
    std::u32string text;
    int judged;
    Ink drawn;
    char32_t expected;
  };
  const Case cases[] = {
      {U"ｃーａ", 1, Ink::Stroke, U'ｌ'}, {U"ＡーＢ", 1, Ink::Stroke, U'Ｉ'}, {U"Ａーｉ", 1, Ink::Stroke, U'ｌ'},
      {U"２ー３", 1, Ink::Stroke, U'１'}, {U"ａｌーは", 2, Ink::Stroke, U'ｌ'}, {U"ＡＢー互", 2, Ink::Stroke, U'Ｉ'},
      {U"アーイ", 1, Ink::Stroke, U'ー'}, {U"ｃーａ", 1, Ink::Short, U'－'},  {U"ｃーａ", 1, Ink::Dots, U'－'},
      {U"ｈーｆ", 1, Ink::EdgeStroke, U'＿'}, {U"ｄｈーコ", 2, Ink::EdgeStroke, U'＿'},
  };
  rcg__.direction = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    Recg* bar = boxes[static_cast<std::size_t>(c.judged)];
    // The line's width is the bar's cell: its middle third holds a letter.
    line_->x1 = bar->x1, line_->x2 = bar->x1 + 39;
    const int x = bar->x1 + 18;
    for (Recg* b : boxes)
      if (b != bar) ink(b->x1, b->y1, b->x2, b->y2);
    switch (c.drawn) {
      case Ink::Stroke: place(bar, x, 2, x + 3, 37), ink(x, 2, x + 3, 37); break;
      case Ink::EdgeStroke: place(bar, bar->x1, 2, bar->x1 + 3, 37), ink(bar->x1, 2, bar->x1 + 3, 37); break;
      case Ink::Short: place(bar, x, 14, x + 3, 25), ink(x, 14, x + 3, 25); break;
      case Ink::Dots: place(bar, x, 4, x + 3, 35), ink(x, 4, x + 3, 7), ink(x, 32, x + 3, 35); break;
    }
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(bar->codes[0], unicodeToSjisCode(c.expected));
  }
  // Counting the stroke's rows needs memory: without it the pass fails.
  clearChosen();
  std::vector<Recg*> boxes = chosen(U"ｃーａ");
  line_->x1 = kPitch, line_->x2 = kPitch + 39;
  place(boxes[1], 62, 2, 65, 37), ink(62, 2, 65, 37);
  alloc::FailNthAllocation fail(2);
  EXPECT_EQ(lookAlike(), -110);
  EXPECT_EQ(boxes[1]->codes[0], kCodeLongVowel);
}

// A vertical line of standard size 40, its boxes placed down the line: an
// upright stroke (4 by 16 pixels) read as a bar, or as a letter the rules
// turn into one, after a hiragana or a kanji and before a hiragana with a
// gap of 2 pixels is し; after katakana (or a katakana word's kana read as
// its hiragana twin), before anything but hiragana, 22 pixels before the
// next box (a dash between spaces), or lying flat it stays the bar; a
// horizontal line keeps its own rule (an upright bar there is １).
TEST_F(LookAlikePass, UprightBarsBetweenHiraganaOfAVerticalLineAreShi) {
  enum class Bar { Upright, Apart, Flat };
  struct Case {
    std::int16_t direction;
    std::u32string text;
    Bar drawn;
    char32_t expected;
  };
  const Case cases[] = {
      {1, U"とーて", Bar::Upright, U'し'}, {1, U"用ーた", Bar::Upright, U'し'}, {1, U"まｌょ", Bar::Upright, U'し'},
      {1, U"と－て", Bar::Upright, U'し'}, {1, U"アーて", Bar::Upright, U'ー'}, {1, U"とーア", Bar::Upright, U'ー'},
      {1, U"とー字", Bar::Upright, U'ー'}, {1, U"トりーで", Bar::Upright, U'ー'}, {1, U"すーな", Bar::Apart, U'ー'},
      {1, U"とーて", Bar::Flat, U'一'},    {0, U"とーて", Bar::Upright, U'１'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    rcg__.direction = c.direction;
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    const std::size_t at = boxes.size() - 2;
    Recg* bar = boxes[at];
    const int x = bar->x1 + 18;
    place(boxes[at - 1], boxes[at - 1]->x1, 0, boxes[at - 1]->x2, 5);
    if (c.drawn == Bar::Flat) {
      place(bar, bar->x1 + 2, 8, bar->x1 + 37, 11), ink(bar->x1 + 2, 8, bar->x1 + 37, 11);
    } else {
      place(bar, x, 8, x + 3, 23), ink(x, 8, x + 3, 23);
    }
    const int next = c.drawn == Bar::Apart ? 46 : 26;
    place(boxes[at + 1], boxes[at + 1]->x1, next, boxes[at + 1]->x2, next + 14);
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(bar->codes[0], unicodeToSjisCode(c.expected));
  }
}

// A horizontal line of standard size 40: a stroke 4 pixels wide read as a
// bar sign or ： between Latin letters, drawn unbroken 30 high, broken under
// a dot in its top third, as the two dots of a colon, or 39 high.
TEST_F(LookAlikePass, UprightStrokesBetweenLatinLettersOfAHorizontalLine) {
  enum class Ink { Stroke, Dotted, Dots, Tall };
  struct Case {
    std::u32string text;
    Ink drawn;
    char32_t expected;
  };
  const Case cases[] = {
      {U"ａ｜ｃ", Ink::Stroke, U'ｌ'}, {U"ｅ：ｏ", Ink::Stroke, U'ｌ'}, {U"Ｃ┃Ｏ", Ink::Stroke, U'Ｉ'},
      {U"ｂ│ｎ", Ink::Dotted, U'ｉ'},  {U"ｅ：ｏ", Ink::Dots, U'：'},   {U"ａ｜ｃ", Ink::Tall, U'｜'},
      {U"あ｜い", Ink::Stroke, U'｜'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    std::vector<Recg*> boxes = chosen(c.text);
    ink(boxes[0]->x1, boxes[0]->y1, boxes[0]->x2, boxes[0]->y2);
    ink(boxes[2]->x1, boxes[2]->y1, boxes[2]->x2, boxes[2]->y2);
    const int x = kPitch + 18;
    switch (c.drawn) {
      case Ink::Stroke: place(boxes[1], x, 5, x + 3, 34), ink(x, 5, x + 3, 34); break;
      case Ink::Dotted: place(boxes[1], x, 5, x + 3, 34), ink(x, 5, x + 3, 9), ink(x, 14, x + 3, 34); break;
      case Ink::Dots: place(boxes[1], x, 5, x + 3, 34), ink(x, 5, x + 3, 9), ink(x, 30, x + 3, 34); break;
      case Ink::Tall: place(boxes[1], x, 0, x + 3, 38), ink(x, 0, x + 3, 38); break;
    }
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected));
  }
}

// An arc read as ⌒ over the whole width of a vertical line is that line's
// opening parenthesis; a narrow arc, or one in a horizontal line, stays.
TEST_F(LookAlikePass, ArcAcrossAVerticalLineOpensAParenthesis) {
  struct Case {
    std::int16_t direction;
    int width;
    char32_t expected;
  };
  for (const Case& c : {Case{1, 36, U'（'}, Case{1, 16, U'⌒'}, Case{0, 36, U'⌒'}}) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.width);
    rcg__.direction = c.direction;
    clearChosen();
    std::vector<Recg*> boxes = chosen(U"漢⌒字");
    place(boxes[1], kPitch, 14, kPitch + c.width - 1, 25);
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected));
  }
}

// A caret read as ＾ on a line of standard size 40: in a horizontal line
// one as tall as a capital is an Ａ whose bar the print lost, one of three
// fifths of the line or less stays; in a vertical line a flat arc over the
// line is the opening parenthesis ︵, an upright chevron about as tall as
// it is wide stays.
TEST_F(LookAlikePass, CaretByItsHeightAndShape) {
  struct Case {
    std::int16_t direction;
    int width, height;
    char32_t expected;
  };
  const Case cases[] = {
      {0, 20, 32, U'Ａ'}, {0, 20, 24, U'＾'}, {0, 20, 16, U'＾'},
      {1, 36, 12, U'（'}, {1, 26, 20, U'＾'}, {1, 16, 8, U'＾'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    rcg__.direction = c.direction;
    clearChosen();
    std::vector<Recg*> boxes = chosen(U"漢＾字");
    place(boxes[1], kPitch, 2, kPitch + c.width - 1, 2 + c.height - 1);
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected));
  }
}

// On a line of standard size 40, a box-drawing cross or a black star well
// inside its cell is the plus sign or the asterisk; one that fills the
// cell keeps its reading.
TEST_F(LookAlikePass, CrossesAndStarsSmallerThanTheirCell) {
  struct Case {
    char32_t read;
    int size;
    char32_t expected;
  };
  const Case cases[] = {
      {U'╋', 24, U'＋'}, {U'┼', 24, U'＋'}, {U'╂', 24, U'＋'}, {U'┿', 24, U'＋'}, {U'╋', 36, U'╋'},
      {U'★', 20, U'＊'}, {U'★', 34, U'★'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clearChosen();
    std::vector<Recg*> boxes = chosen(std::u32string{U'漢', c.read, U'字'});
    place(boxes[1], kPitch, 2, kPitch + c.size - 1, 2 + c.size - 1);
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected));
  }
}

// A dot at the middle of a horizontal line, 8 pixels wide: where it
// stands at the right of an empty cell, close before a kana or kanji, it
// is what light print left of mincho's 一 (its scale); centred in its cell
// (or before a Latin letter) it stays ・.
TEST_F(LookAlikePass, DotAtTheEndOfAnEmptyCellIsTheScaleOfOne) {
  struct Case {
    std::u32string text;
    int dotLeft;  // the dot's left edge within its cell
    char32_t expected;
  };
  const Case cases[] = {
      {U"も・緒", 32, U'一'}, {U"、・回", 32, U'一'}, {U"ア・イ", 16, U'・'},
      {U"も・緒", 16, U'・'}, {U"も・ａ", 32, U'・'}, {U"Ａ・緒", 32, U'・'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], kPitch + c.dotLeft, 16, kPitch + c.dotLeft + 7, 23);
    ASSERT_EQ(lookAlike(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected));
  }
}

TEST_F(LookAlikePass, TallTwoSendsItsEqualsToTheLastPlace) {
  std::vector<Recg*> boxes = chosen(U"漢二字");
  read(boxes[1], sjis(U"二＝三ニ"), {300, 400, 500, 600});
  ASSERT_EQ(lookAlike(), 1);
  EXPECT_EQ((Codes{boxes[1]->codes, boxes[1]->codes + 4}), sjis(U"二三ニ＝"));
  EXPECT_EQ(boxes[1]->distances[1], 400) << "distances stay in place";
}

}  // namespace
}  // namespace quvel::kestrun
