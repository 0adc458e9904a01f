// The full-width bar between words: the bar test on a table of lengths,
// thicknesses and places, and a whole chosen line with the bar between
// words beside long vowels and a kanji one.

#include <gtest/gtest.h>

#include <string>

#include "recog_jpn/horizontal_bars.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::sjis;

std::uint16_t code(char32_t c) { return c == 0 ? 0 : sjis(std::u32string(1, c))[0]; }

TEST(HorizontalBar, LongThinAndSetApart) {
  struct Case {
    char32_t reading;
    float length, thickness, pitch;
    bool space;
    char32_t prev;
    bool expected;
  };
  // Standard size 40, line pitch 44: a space adds a fifth of it or more.
  const Case cases[] = {
      {U'ー', 40, 3, 64, false, U'す', true},    // a space's width before it
      {U'一', 38, 3, 60, false, U'ジ', false},   // nor a space's width after katakana
      {U'ー', 40, 3, 64, false, U'ー', false},   // nor after a long vowel
      {U'ー', 40, 3, 44, true, U'す', true},     // a space box before it
      {U'－', 40, 3, 64, false, U'a', true},     // after a Latin word
      {U'ー', 40, 6, 44, false, U'ケ', false},   // a long vowel at the line's pitch
      {U'ー', 40, 3, 44, true, U'ジ', false},    // never after katakana, a space box or not
      {U'ー', 40, 6, 48, false, U'リ', false},   // after a narrow kana, no space
      {U'一', 40, 5, 44, false, U'単', false},   // a kanji one after a kanji
      {U'ー', 34, 3, 64, false, U'す', false},   // short of the em
      {U'ー', 60, 3, 64, false, U'す', false},   // a rule, longer than a letter
      {U'ー', 40, 12, 64, false, U'す', false},  // thick: not a bar
      {U'一', 40, 3, 64, false, U'、', false},   // the pitch from a comma says nothing
      {U'ー', 40, 3, 0, false, 0, false},        // at the line's start
      {U'ロ', 40, 3, 64, false, U'す', false},   // no bar reading
  };
  for (const Case& c : cases) {
    const BarPlace p{code(c.reading), c.length, c.thickness, 40, c.pitch, 44, c.space, code(c.prev)};
    EXPECT_EQ(readsHorizontalBar(p), c.expected) << c.length << " " << c.thickness << " " << c.pitch;
  }
  // Without a standard size or a pitch of the line nothing is measured.
  EXPECT_FALSE(readsHorizontalBar(BarPlace{code(U'ー'), 40, 3, 0, 64, 44, false, code(U'す')}));
  EXPECT_FALSE(readsHorizontalBar(BarPlace{code(U'ー'), 40, 3, 40, 64, 0, false, code(U'す')}));
}

class HorizontalBarLine : public test::ChosenListTest {
 protected:
  // A bar in the box: `length` long from its left end, 3 or 6 thick.
  static void bar(Recg* b, int length, int thickness) {
    place(b, b->x1, 20 - thickness / 2, b->x1 + length - 1, 20 - thickness / 2 + thickness - 1);
  }
  static void shiftFrom(std::vector<Recg*>& boxes, std::size_t index, int shift) {
    for (std::size_t i = index; i < boxes.size(); ++i) {
      boxes[i]->x1 += shift;
      boxes[i]->x2 += shift;
    }
  }
};

TEST_F(HorizontalBarLine, ReadsTheBarBetweenWordsAndKeepsTheLongVowels) {
  // パッケージ ーバイナリーを一つ ― です　―なので: the long vowels stop
  // short of the em, the kanji one follows を at the pitch; the bar after
  // ジ stays a long vowel, the one a space's width after つ and the one
  // after a space box turn.
  std::vector<Recg*> boxes = chosen(U"パッケージーバイナリーを一つーです　ーなので");
  for (std::size_t i : {3u, 10u}) bar(boxes[i], 36, 6);
  bar(boxes[12], 40, 5);
  shiftFrom(boxes, 5, 20);
  bar(boxes[5], 40, 3);
  shiftFrom(boxes, 14, 20);
  bar(boxes[14], 40, 3);
  shiftFrom(boxes, 15, 20);
  bar(boxes[18], 40, 3);
  EXPECT_EQ(horizontalBarPass(&image_, line_, head(), head()->next), 1);
  EXPECT_EQ(reading(), sjis(U"パッケージーバイナリーを一つ―です　―なので"));
}

TEST_F(HorizontalBarLine, LeavesAFullLongVowelAtTheLinesPitch) {
  // A face whose long vowel fills the em: without a space before it, it
  // stays a long vowel.
  std::vector<Recg*> boxes = chosen(U"データ");
  bar(boxes[1], 40, 3);
  EXPECT_EQ(horizontalBarPass(&image_, line_, head(), head()->next), 1);
  EXPECT_EQ(reading(), sjis(U"データ"));
}

}  // namespace
}  // namespace quvel::kestrun
