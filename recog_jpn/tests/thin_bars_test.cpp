// Bars one pixel thick: the size test on a table of boxes, and a chosen
// line whose one-row long vowels were read as kanji.

#include <gtest/gtest.h>

#include "recog_jpn/thin_bars.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::sjis;

TEST(OnePixelBar, OneRowAndLongEnough) {
  struct Case {
    int length, thickness, standard;
    bool expected;
  };
  const Case cases[] = {
      {20, 1, 24, true},   // a long vowel of 200 dpi light print
      {8, 1, 24, true},    // a third of the line's width
      {7, 1, 24, false},   // a fragment of a stroke
      {20, 2, 24, false},  // two rows: the box rules judge it
      {20, 1, 0, false},   // no standard width
  };
  for (const Case& c : cases)
    EXPECT_EQ(isOnePixelBar(c.length, c.thickness, c.standard), c.expected) << c.length << " " << c.thickness;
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

}  // namespace
}  // namespace quvel::kestrun
