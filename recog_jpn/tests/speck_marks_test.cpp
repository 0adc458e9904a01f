// Specks read as punctuation between two letters: the test on a table of
// neighbours and spacings, and whole chosen lists with a speck squeezed
// into a word's gap and with real marks in cells of their own.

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

}  // namespace
}  // namespace quvel::kestrun
