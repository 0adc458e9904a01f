// Bars one pixel thick, strokes split off a letter and upright long vowels:
// the size tests on a table of boxes, a chosen line whose one-row long
// vowels were read as kanji, a vertical one with a stroke cut off its 記,
// a vertical one whose long vowels' stems were read as signs, and a
// horizontal one whose bars and brackets were read as box-drawing lines.

#include <gtest/gtest.h>

#include <cstdint>

#include "recog_jpn/thin_bars.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::sjis;

// The size tests of one-pixel bars and split strokes, on a table of boxes.
TEST(ThinBoxSizes, BarsAndSplitStrokes) {
  struct Case {
    bool (*test)(std::int32_t, std::int32_t, std::int32_t);
    int length, thickness, standard;
    bool expected;
  };
  const Case cases[] = {
      {isOnePixelBar, 20, 1, 24, true},   // a long vowel of 200 dpi light print
      {isOnePixelBar, 8, 1, 24, true},    // a third of the line's width
      {isOnePixelBar, 7, 1, 24, false},   // a fragment of a stroke
      {isOnePixelBar, 20, 2, 24, false},  // two rows: the box rules judge it
      {isOnePixelBar, 20, 1, 0, false},   // no standard width
      {isSplitStroke, 15, 3, 46, true},   // 言's first stroke cut off a 記 of 12-point print
      {isSplitStroke, 12, 4, 35, true},   // the same in 9-point bold print
      {isSplitStroke, 23, 3, 46, true},   // half the standard width
      {isSplitStroke, 24, 3, 46, false},  // longer: a 一 or a dash
      {isSplitStroke, 15, 6, 46, false},  // thicker than an eighth: a piece the box rules judge
      {isSplitStroke, 3, 3, 46, false},   // a dot, no stroke
      {isSplitStroke, 15, 3, 0, false},   // no standard width
      // isUprightBar: width across the vertical line, then length along it
      {isUprightBar, 16, 24, 40, true},   // a faxed long vowel's stem: 0.4 wide, 0.6 long
      {isUprightBar, 17, 40, 40, false},  // wider: a letter's part or a bracket
      {isUprightBar, 12, 23, 40, false},  // shorter: a stroke's piece
      {isUprightBar, 12, 40, 0, false},   // no standard width
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.test(c.length, c.thickness, c.standard), c.expected)
        << (c.test == isOnePixelBar ? "bar " : c.test == isSplitStroke ? "stroke " : "upright ") << c.length << " "
        << c.thickness;
}

class OnePixelBarLine : public test::ChosenListTest {};

TEST_F(OnePixelBarLine, TakesTheBarAmongTheCandidates) {
  // ユーザーが玉a＿: rows of ink across the middle of the letters beside
  // them read 玉 and ￣ with dashes among their candidates; the 玉 after が
  // holds none; が keeps its reading, and so does a row at the foot of the
  // a read ＿.
  std::vector<Recg*> boxes = chosen(U"ユ玉ザ￣が玉a＿");
  for (std::size_t i : {1u, 3u, 5u}) place(boxes[i], boxes[i]->x1, 20, boxes[i]->x2, 20);
  place(boxes[7], boxes[7]->x1, 38, boxes[7]->x2, 38);
  read(boxes[1], sjis(U"玉―ー"), {0, 1, 2});
  read(boxes[3], sjis(U"￣－一"), {0, 0, 3});
  read(boxes[5], sjis(U"玉王"), {0, 5});
  read(boxes[7], sjis(U"＿ー"), {0, 5});
  EXPECT_EQ(readOnePixelBars(line_, head(), head()->next, true), 2);
  EXPECT_EQ(reading(), sjis(U"ユーザ－が玉a＿"));
  // The reading moved, its distance with it; the candidates stay.
  EXPECT_EQ(boxes[1]->codes[1], sjis(U"玉")[0]);
  EXPECT_EQ(boxes[1]->distances[0], 2);
  // Vertical lines are left alone.
  read(boxes[1], sjis(U"玉ー"), {0, 1});
  EXPECT_EQ(readOnePixelBars(line_, head(), head()->next, false), 0);
  EXPECT_EQ(boxes[1]->codes[0], sjis(U"玉")[0]);
}

class SplitStrokeLine : public test::ChosenListTest {};

TEST_F(SplitStrokeLine, JoinsTheLetterItMeets) {
  // 上玉記一玉: a vertical line (top to bottom) of standard width 40. The
  // first 玉 is a stroke meeting the 記 under it; the second, as short and
  // thin, stands in 一's columns but two rows off it, and 一 itself is a
  // thin box as long as a letter's width.
  std::vector<Recg*> boxes = chosen(U"上玉記一玉");
  place(boxes[0], 100, 0, 140, 40);
  place(boxes[1], 104, 50, 116, 52);
  place(boxes[2], 100, 52, 140, 92);
  place(boxes[3], 102, 110, 138, 113);
  place(boxes[4], 110, 116, 120, 118);
  EXPECT_EQ(joinSplitStrokes(line_, head(), true), 1);
  EXPECT_EQ(reading(), sjis(U"上記一玉"));
  EXPECT_EQ(boxes[2]->y1, 50);
  EXPECT_EQ(boxes[2]->y2, 92);
  // Horizontal lines are left alone.
  EXPECT_EQ(joinSplitStrokes(line_, head(), false), 0);
}

class UprightLongVowelLine : public test::ChosenListTest {};

TEST_F(UprightLongVowelLine, ReadsAStemAfterKatakanaAsTheLongVowel) {
  // A vertical line of standard width 40, letters 40 high one under the
  // other: the stems after パッケ and after ジ (thin and long) read ー, the
  // wide 」 after ジ and the short stem after ケ stay, and so do a stem after
  // a hiragana, a Latin l after katakana and the ー already read.
  std::vector<Recg*> boxes = chosen(U"パ┃ケ⊥ジ」の丨ツｌーⅠ");
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const int y = static_cast<int>(i) * 44;
    place(boxes[i], 100, y, 140, y + 39);
  }
  place(boxes[1], 116, 44, 128, 83);    // ┃ after パ: a stem 12 x 40
  place(boxes[3], 116, 132, 128, 150);  // ⊥ after ケ: only 19 long
  place(boxes[5], 104, 220, 136, 259);  // 」 after ジ: 32 wide
  place(boxes[7], 116, 308, 128, 347);  // 丨 after の
  place(boxes[9], 116, 396, 128, 435);  // ｌ after ツ
  place(boxes[10], 116, 440, 128, 479);  // ー
  place(boxes[11], 115, 484, 129, 523);  // Ⅰ after ー: 15 x 40
  EXPECT_EQ(readUprightLongVowels(line_, head(), true), 2);
  EXPECT_EQ(reading(), sjis(U"パーケ⊥ジ」の丨ツｌーー"));
  // Horizontal lines are left alone.
  read(boxes[1], sjis(U"┃"), {0});
  EXPECT_EQ(readUprightLongVowels(line_, head(), false), 0);
  EXPECT_EQ(boxes[1]->codes[0], sjis(U"┃")[0]);
}

class BoxDrawingLine : public test::ChosenListTest {};

TEST_F(BoxDrawingLine, ReadsBarsAndCornersBesideLettersAsTheLettersTheyAre) {
  // A horizontal line of standard width 40: flat bars read ┯ after パ and ┥
  // after 統 are the long vowel and 一, a ┌ before 出 and a ┏ before 指
  // are the bracket; a narrow ┃ after 出, a bar narrower than half the
  // standard width after ジ, the ─┬ of a drawn table after を, a small ュ
  // read ┘ after キ and the ┌ of a footnote mark before its digit stay.
  std::vector<Recg*> boxes = chosen(U"パ┯ジ━統┥的┌出┃しを─┬、┏指キ┘ょ┌６");
  for (std::size_t i : {1u, 5u, 12u, 13u}) place(boxes[i], boxes[i]->x1, 14, boxes[i]->x2, 26);
  place(boxes[3], boxes[3]->x1, 18, boxes[3]->x1 + 18, 22);
  place(boxes[9], boxes[9]->x1 + 16, 0, boxes[9]->x1 + 24, 39);
  place(boxes[18], boxes[18]->x1, 16, boxes[18]->x2, 39);
  read(boxes[18], sjis(U"┘ュ"), {0, 10});
  EXPECT_EQ(readBoxDrawingLetters(line_, head(), true), 4);
  EXPECT_EQ(reading(), sjis(U"パージ━統一的「出┃しを─┬、「指キ┘ょ┌６"));
  // Vertical lines are left alone.
  read(boxes[1], sjis(U"┯"), {0});
  EXPECT_EQ(readBoxDrawingLetters(line_, head(), false), 0);
  EXPECT_EQ(boxes[1]->codes[0], sjis(U"┯")[0]);
}

}  // namespace
}  // namespace quvel::kestrun
