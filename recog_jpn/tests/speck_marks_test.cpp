// Specks read as punctuation between two letters: the test on a table of
// neighbours and spacings, whole chosen lists with a speck squeezed
// into a word's gap or at a line's end, and real marks in cells of their own.

#include <gtest/gtest.h>

#include <string>

#include "records/circular_list.h"
#include "recog_jpn/speck_marks.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;

std::uint16_t code(char32_t c) { return sjis(std::u32string(1, c))[0]; }

TEST(SpeckMarkBetween, NoCellBetweenTheLetters) {
  struct Case {
    char32_t mark;
    int width, centres;
    char32_t prev, next;
    bool expected;
  };
  // Pitch 44.
  const Case cases[] = {
      {U'、', 6, 44, U'パ', U'ッ', true},    // letters one pitch apart
      {U'・', 8, 58, U'ス', U'ト', true},    // up to 1.35 pitches
      {U'。', 10, 50, U'プ', U'ロ', true},
      {U'，', 5, 46, U'定', U'テ', true},
      {U'．', 5, 46, U'ー', U'以', false},   // after ー, which is no letter
      {U'、', 12, 88, U'て', U'そ', false},  // a cell of its own: a real mark
      {U'、', 12, 64, U'て', U'そ', false},  // more than 1.35 pitches
      {U'・', 30, 50, U'ス', U'ト', false},  // wider than half a pitch
      {U'、', 6, 44, U'g', U'に', false},    // after a Latin letter
      {U'、', 6, 44, U'に', U'1', false},    // before a digit
      {U'ー', 6, 44, U'ア', U'ル', false},   // not a punctuation mark
  };
  for (const Case& c : cases)
    EXPECT_EQ(speckMarkBetween(code(c.mark), c.width, c.centres, kPitch, code(c.prev), code(c.next)), c.expected)
        << "case " << (&c - cases);
  EXPECT_FALSE(speckMarkBetween(code(U'、'), 6, 44, 0, code(U'パ'), code(U'ッ'))) << "no pitch";
}

TEST(TinySpeckMark, FarSmallerThanAnyPrintedSign) {
  struct Case {
    char32_t mark;
    int longSide;
    char32_t prev, next;
    bool expected;
  };
  // Standard size 40: specks up to 5 pixels.
  const Case cases[] = {
      {U'、', 4, U'ス', U'ト', true},   {U'’', 5, U'ス', U'ト', true},  {U'．', 3, U'定', U'を', true},
      {U'，', 4, U'、', U'こ', true},   {U'．', 3, U'ー', U'と', true}, {U'・', 4, U'、', U'イ', true},
      {U'、', 6, U'ス', U'ト', false},  // a printed comma's size
      {U'・', 4, U'ス', U'ト', false},  // a light print's middle dot between letters
      {U'ー', 4, U'ア', U'ル', false},  // a piece of a long vowel mark
      {U'．', 3, U'g', U'z', false},    // a period in a Latin word
      {U'、', 4, U'に', U'1', false},   // before a digit
      {U'．', 3, U'）', U'に', false},  // after a bracket
  };
  for (const Case& c : cases)
    EXPECT_EQ(tinySpeckMark(code(c.mark), c.longSide, 40, code(c.prev), code(c.next)), c.expected)
        << "case " << (&c - cases);
  EXPECT_FALSE(tinySpeckMark(code(U'、'), 4, 0, code(U'ス'), code(U'ト'))) << "no standard size";
}

TEST(TinySpeckLetter, AKanjiOrDaggerFarSmallerThanItsCell) {
  struct Case {
    char32_t letter;
    int longSide, shortSide;
    char32_t prev, next;
    bool expected;
  };
  // Standard size 40: specks up to 8 pixels.
  const Case cases[] = {
      {U'玉', 3, 3, U'す', U'そ', true},    {U'†', 6, 5, U'定', U'を', true},  {U'玉', 8, 4, U'ー', U'、', true},
      {U'玉', 9, 9, U'す', U'そ', false},   // larger than a fifth of the cell
      {U'玉', 6, 1, U'す', U'そ', true},    // a bar far shorter than a dash
      {U'玉', 7, 2, U'す', U'そ', false},   // a bar that may be a piece of a dash
      {U'一', 5, 5, U'す', U'そ', false},   // one of the dashes
      {U'ッ', 5, 5, U'す', U'そ', false},   // a small kana keeps its place
      {U'゛', 4, 4, U'か', U'る', false},   // so does a voiced mark
      {U'。', 4, 4, U'す', U'そ', false},   // and a stop (the mark rules')
      {U'玉', 4, 4, U'1', U'2', false},     // between digits
      {U'玉', 4, 4, U'g', U'に', false},    // after a Latin letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(tinySpeckLetter(code(c.letter), c.longSide, c.shortSide, 40, code(c.prev), code(c.next)), c.expected)
        << "case " << (&c - cases);
  EXPECT_FALSE(tinySpeckLetter(code(U'玉'), 3, 3, 0, code(U'す'), code(U'そ'))) << "no standard size";
}

TEST(EdgeSpeckMark, TinyBesideTextOrFarFromIt) {
  struct Case {
    char32_t mark;
    int longSide, gap;
    char32_t neighbour;
    bool expected;
  };
  // Standard size 40: specks up to 5 pixels beside Japanese text, up to 8
  // pixels 60 or more away from any text.
  const Case cases[] = {
      {U'．', 3, 10, U'い', true},   {U'’', 5, 4, U'ス', true},   {U'，', 4, 2, U'ー', true},
      {U'・', 7, 70, U'す', true},   // far out past the line's last letter
      {U'，', 8, 60, U'g', true},    // far out past a Latin word
      {U'、', 6, 4, U'ス', false},   // a printed comma's size
      {U'．', 3, 4, U'n', false},    // a Latin word's period
      {U'・', 4, 4, U'ス', false},   // a light print's middle dot, a list's bullet
      {U'。', 4, 4, U'す', false},   // a line's closing stop shrunk in faint print
      {U'・', 7, 50, U'す', false},  // not far enough for its size
      {U'。', 9, 70, U'す', false},  // a printed stop's size
      {U'ー', 4, 70, U'ア', false},  // one of the dashes
  };
  for (const Case& c : cases)
    EXPECT_EQ(edgeSpeckMark(code(c.mark), c.longSide, c.gap, 40, code(c.neighbour)), c.expected)
        << "case " << (&c - cases);
  EXPECT_FALSE(edgeSpeckMark(code(U'．'), 3, 10, 0, code(U'い'))) << "no standard size";
}

TEST(LoneSpeck, AFifthOfTheFieldsSizeOrLess) {
  struct Case {
    char32_t code;
    int longSide;
    bool expected;
  };
  // The field's character size is 40: boxes under 8 pixels are specks.
  const Case cases[] = {
      {U'玉', 3, true},  {U'，', 5, true},   {U'」', 7, true},
      {U'。', 8, false},   // the smallest stop standing alone
      {U'、', 11, false},  // a printed comma wrapped onto a line of its own
      {U'１', 28, false}, {U'○', 36, false}, {U'×', 30, false},
      {U'・', 7, false},   // a bullet
      {U'－', 8, false},   // a short rule for an empty cell
  };
  for (const Case& c : cases) EXPECT_EQ(loneSpeck(code(c.code), c.longSide, 40), c.expected) << "case " << (&c - cases);
  EXPECT_FALSE(loneSpeck(code(U'玉'), 3, 0)) << "no field size";
}

class DropSpeckMarks : public test::ChosenListTest {
 protected:
  // A narrow box reading `mark` in the gap after box `after`.
  static void squeeze(Recg* after, Recg* mark) { place(mark, after->x2 + 1, 30, after->x2 + 3, 33); }
};

TEST_F(DropSpeckMarks, RemovesTheSpeckInAWordsGap) {
  std::vector<Recg*> boxes = chosen(U"パッケージをインストールする");
  Recg* speck = createRecg(&line_->chosen);
  read(speck, sjis(U"、"), {800});
  dorvane::listUnlink(speck);
  dorvane::listLinkAfter(boxes[0], speck);
  squeeze(boxes[0], speck);
  EXPECT_EQ(reading(), sjis(U"パ、ッケージをインストールする"));
  EXPECT_EQ(dropSpeckMarks(head()), 1);
  EXPECT_EQ(reading(), sjis(U"パッケージをインストールする"));
}

TEST_F(DropSpeckMarks, KeepsMarksInTheirCells) {
  // Every box, marks too, stands in a cell of its own.
  chosen(U"設定します。毎時間、毎日、毎週");
  const test::Codes before = reading();
  EXPECT_EQ(dropSpeckMarks(head()), 0);
  EXPECT_EQ(reading(), before);
}

TEST_F(DropSpeckMarks, TinySpeckGoesWhileSmallRealMarksStay) {
  // The line's standard size is 40. A 4 x 3 speck read ’ lies in the gap
  // after パ; the comma is a printed one 8 x 10, the middle dot one of light
  // print 4 x 4, the period 3 x 3 a Latin word's.
  std::vector<Recg*> boxes = chosen(U"パッケージ、ノート・パソコン、ｇｚ．ｔ");
  Recg* speck = createRecg(&line_->chosen);
  read(speck, sjis(U"’"), {800});
  dorvane::listUnlink(speck);
  dorvane::listLinkAfter(boxes[0], speck);
  place(speck, boxes[0]->x2 + 1, 30, boxes[0]->x2 + 4, 32);
  place(boxes[5], boxes[5]->x1, 28, boxes[5]->x1 + 7, 37);
  place(boxes[9], boxes[9]->x1, 18, boxes[9]->x1 + 3, 21);
  place(boxes[17], boxes[17]->x1, 35, boxes[17]->x1 + 2, 37);
  EXPECT_EQ(dropTinySpeckMarks(line_, head()), 1);
  EXPECT_EQ(reading(), sjis(U"パッケージ、ノート・パソコン、ｇｚ．ｔ"));
}

TEST_F(DropSpeckMarks, SpecksReadAsLettersGoWhileSmallRealMarksStay) {
  // The line's standard size is 40. Specks 4 x 4 read 玉 and 3 x 5 read †
  // lie after す; the small ッ (20 x 24), the voiced mark read apart
  // (6 x 6) and the stop (7 x 7) are printed ones and stay, and so does a
  // 8 x 1 piece of the dash after ケ.
  std::vector<Recg*> boxes = chosen(U"すそッ゛。ケーキ");
  Recg* jewel = createRecg(&line_->chosen);
  read(jewel, sjis(U"玉"), {800});
  dorvane::listUnlink(jewel);
  dorvane::listLinkAfter(boxes[0], jewel);
  place(jewel, boxes[0]->x2 + 1, 30, boxes[0]->x2 + 4, 33);
  Recg* dagger = createRecg(&line_->chosen);
  read(dagger, sjis(U"†"), {800});
  dorvane::listUnlink(dagger);
  dorvane::listLinkAfter(jewel, dagger);
  place(dagger, jewel->x2 + 2, 12, jewel->x2 + 4, 16);
  Recg* piece = createRecg(&line_->chosen);
  read(piece, sjis(U"玉"), {800});
  dorvane::listUnlink(piece);
  dorvane::listLinkAfter(boxes[5], piece);
  place(piece, boxes[5]->x1 + 2, 20, boxes[5]->x1 + 9, 20);
  place(boxes[2], boxes[2]->x1, 16, boxes[2]->x1 + 19, 39);
  place(boxes[3], boxes[3]->x1, 0, boxes[3]->x1 + 5, 5);
  place(boxes[4], boxes[4]->x1, 33, boxes[4]->x1 + 6, 39);
  EXPECT_EQ(reading(), sjis(U"す玉†そッ゛。ケ玉ーキ"));
  EXPECT_EQ(dropTinySpeckLetters(line_, head()), 2);
  EXPECT_EQ(reading(), sjis(U"すそッ゛。ケ玉ーキ"));
}

TEST_F(DropSpeckMarks, SpecksAtALinesEndsGoWhileItsMarksStay) {
  // The line's standard size is 40. A 3 x 3 speck read ． stands before
  // 設, a 6 x 7 one read ・ 80 pixels past the stop; the line's own stop
  // (8 x 8) and the middle dot between letters stay.
  std::vector<Recg*> boxes = chosen(U"．設定・します。・");
  place(boxes[0], 30, 35, 32, 37);
  place(boxes[3], boxes[3]->x1, 16, boxes[3]->x1 + 3, 19);
  place(boxes[7], boxes[7]->x1, 31, boxes[7]->x1 + 7, 38);
  place(boxes[8], boxes[7]->x2 + 81, 20, boxes[7]->x2 + 86, 26);
  EXPECT_EQ(dropEdgeSpeckMarks(line_, head(), false), 2);
  EXPECT_EQ(reading(), sjis(U"設定・します。"));

  // Down a column the gap is taken along it: a tiny speck 24 pixels under
  // the last letter is one.
  clearChosen();
  boxes = chosen(U"設定．");
  for (int i = 0; i < 3; ++i) place(boxes[i], 0, i * kPitch, 39, i * kPitch + 39);
  place(boxes[2], 20, kPitch + 64, 22, kPitch + 66);
  EXPECT_EQ(dropEdgeSpeckMarks(line_, head(), true), 1);
  EXPECT_EQ(reading(), sjis(U"設定"));

  // A line of two boxes keeps both.
  clearChosen();
  boxes = chosen(U"す．");
  place(boxes[1], boxes[1]->x1, 35, boxes[1]->x1 + 2, 37);
  EXPECT_EQ(dropEdgeSpeckMarks(line_, head(), false), 0);
}

TEST_F(DropSpeckMarks, ALinesOnlyBoxGoesWhenTinyBesideTheFieldsSize) {
  // The line's own size is the speck's; the field's is 40.
  field_.charWidth = field_.charHeight = 40;
  std::vector<Recg*> boxes = chosen(U"玉");
  line_->stdWidth = line_->stdHeight = 3;
  place(boxes[0], 20, 30, 22, 32);
  EXPECT_EQ(dropLoneSpeck(&field_, head()), 1);
  EXPECT_EQ(head()->next, head());

  // A printed comma alone, and a speck beside a letter, stay.
  clearChosen();
  boxes = chosen(U"、");
  place(boxes[0], 0, 28, 10, 39);
  EXPECT_EQ(dropLoneSpeck(&field_, head()), 0);
  clearChosen();
  boxes = chosen(U"す．");
  place(boxes[1], boxes[1]->x1, 35, boxes[1]->x1 + 2, 37);
  EXPECT_EQ(dropLoneSpeck(&field_, head()), 0);
  EXPECT_EQ(reading(), sjis(U"す．"));
}

}  // namespace
}  // namespace quvel::kestrun
