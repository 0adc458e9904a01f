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

}  // namespace
}  // namespace quvel::kestrun
