// The small-kana, voicing-mark and profile pass on small chosen lists, and
// the learned readings the first three passes leave alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/alloc/alloc.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/look_alike_pass.h"
#include "recog_jpn/mark_bar_pass.h"
#include "recog_jpn/merge_split_pass.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;
using Codes = std::vector<std::uint16_t>;
class MarkAndBarPass : public test::ChosenListTest {
 protected:
  std::int16_t mergeSplit() { return mergeSplitPass(&image_, &field_, line_, head(), head()->next); }
  std::int16_t lookAlike() { return lookAlikePass(&image_, &field_, line_, head(), head()->next); }
  std::int16_t markAndBar() { return markAndBarPass(&image_, &field_, line_, head(), head()->next); }
};

TEST_F(MarkAndBarPass, SmallKanaGrowWhereJapaneseAllowsNone) {
  struct Case {
    std::u32string text, expected;
  };
  const Case cases[] = {
      {U"漢ぁ", U"漢あ"}, {U"かぁ", U"かぁ"}, {U"きゃ", U"きゃ"}, {U"かゃ", U"かや"},
      {U"漢ァ", U"漢ア"}, {U"キャ", U"キャ"}, {U"カャ", U"カヤ"},
      // The field's first box: nothing before it, its size decided.
      {U"ァイル", U"ァイル"}, {U"ょう", U"ょう"}, {U"ョン", U"ョン"},
  };
  for (const Case& c : cases) {
    clearChosen();
    chosen(c.text);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected));
  }
}

TEST_F(MarkAndBarPass, VoicingMarksJoinOnlyUnvoicedKana) {
  struct Case {
    std::u32string text, expected;
  };
  const Case cases[] = {
      {U"カ゛", U"ガ"}, {U"ハ゜", U"パ"}, {U"へ゛", U"ベ"}, {U"ウ”", U"ヴ"},
      {U"ガ゛", U"ガ゛"}, {U"ッ゛", U"ッ゛"}, {U"バ゜", U"バ゜"}, {U"゛カ", U"゛カ"},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    // The kana is narrow for its height with the mark; the mark small and close.
    place(boxes[0], 0, 12, 19, 39);
    place(boxes[1], 21, 0, 29, 9);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected));
    if (c.expected.size() == 1) {
      EXPECT_EQ(head()->next->y1, 0) << "the kana takes the mark's rectangle";
    }
  }
}

TEST_F(MarkAndBarPass, AngleBracketsFollowTheClosingOneLater) {
  struct Case {
    std::u32string text;
    char32_t expected;
  };
  const Case cases[] = {{U"Ａくａ〉", U'〈'}, {U"Ａくａ＞", U'＜'}, {U"Ａくａ", U'く'}, {U"漢〈字", U'く'}};
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(c.expected));
  }
}

TEST_F(MarkAndBarPass, InkProfileTellsSlashFromOneAndExclamation) {
  std::vector<Recg*> boxes = chosen(U"ａ１ａ！");
  // A thin diagonal stroke, two pixels a row, 20 rows in a 10-wide box.
  place(boxes[1], kPitch, 0, kPitch + 9, 19);
  for (int y = 0; y < 20; ++y) ink(kPitch + 9 - y / 2 - 1, y, kPitch + 9 - y / 2, y);
  // A solid bar in a vertical line reads ー.
  place(boxes[3], 3 * kPitch, 0, 3 * kPitch + 9, 19);
  ink(3 * kPitch, 0, 3 * kPitch + 9, 19);
  rcg__.direction = 1;
  ASSERT_EQ(markAndBar(), 1);
  EXPECT_EQ(boxes[1]->codes[0], unicodeToSjisCode(U'／'));
  EXPECT_EQ(boxes[3]->codes[0], kCodeLongVowel);
  read(boxes[1], {0x8250}, {500});
  {
    alloc::FailNthAllocation fail(1);
    EXPECT_EQ(markAndBar(), -110);
  }
}

TEST_F(MarkAndBarPass, RoundCommaIsAFilledFullStop) {
  std::vector<Recg*> boxes = chosen(U"す、す、は、す、");
  // Filled discs: both diagonals hold alike. After は, a particle no
  // sentence ends on, the swollen blot stays a comma.
  for (int left : {kPitch, 5 * kPitch}) {
    place(boxes[left / kPitch], left, 28, left + 11, 39);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if ((2 * x - 11) * (2 * x - 11) + (2 * y - 11) * (2 * y - 11) <= 144) ink(left + x, 28 + y, left + x, 28 + y);
  }
  // A stroke falling to the right, three pixels thick.
  place(boxes[3], 3 * kPitch, 28, 3 * kPitch + 11, 39);
  for (int y = 0; y < 12; ++y) ink(3 * kPitch + std::max(0, y - 1), 28 + y, 3 * kPitch + std::min(11, y + 1), 28 + y);
  // Too small for its quarters to tell (yet larger than a speck).
  place(boxes[7], 7 * kPitch, 36, 7 * kPitch + 5, 39);
  ink(7 * kPitch, 36, 7 * kPitch + 5, 39);
  ASSERT_EQ(markAndBar(), 1);
  EXPECT_EQ(reading(), sjis(U"す。す、は、す、"));
}

TEST_F(MarkAndBarPass, FilledStopAfterAParticleIsAComma) {
  std::vector<Recg*> boxes = chosen(U"は。ば。す。が。も。");
  // Filled discs after は, ば, す and も; a ring with its counter after が.
  for (int left : {kPitch, 3 * kPitch, 5 * kPitch, 7 * kPitch, 9 * kPitch}) {
    place(boxes[left / kPitch], left, 28, left + 11, 39);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const int r2 = (2 * x - 11) * (2 * x - 11) + (2 * y - 11) * (2 * y - 11);
        if (r2 <= 144 && (left != 7 * kPitch || r2 > 36)) ink(left + x, 28 + y, left + x, 28 + y);
      }
  }
  ASSERT_EQ(markAndBar(), 1);
  // A sentence ends on す, and blur reads す as も; the ring is 。
  // wherever it stands.
  EXPECT_EQ(reading(), sjis(U"は、ば、す。が。も。"));
}

TEST_F(MarkAndBarPass, SmallMarkAtTheRightOfAVerticalCellAfterALetterIsAStopOrComma) {
  // A vertical column 40 wide (columns 0-39): the first box is the letter
  // (rows 0-`letterBottom`), the second the mark on columns
  // `x1`-`x1 + size - 1`, rows `y1`-`y1 + size - 1`; `round` fills it with
  // a disc.
  struct Case {
    std::u32string text;
    std::uint16_t mark;  // 0 keeps the text's reading
    int x1, y1, size, direction;
    bool round;
    std::u32string expected;
    int letterBottom = 39;
  };
  const Case cases[] = {
      {U"は．漢", 0, 28, 42, 8, 1, false, U"は、漢"},
      {U"す．漢", 0, 28, 42, 8, 1, false, U"す。漢"},
      {U"ん，漢", 0, 28, 42, 8, 1, false, U"ん。漢"},
      {U"て・漢", 0, 28, 42, 8, 1, false, U"て、漢"},
      {U"字‐漢", 0, 28, 42, 8, 1, false, U"字、漢"},
      {U"は：漢", 0, 28, 42, 8, 1, false, U"は、漢"},
      {U"は．漢", '.', 28, 42, 8, 1, false, U"は、漢"},  // the single-byte period
      {U"す、漢", 0, 28, 42, 8, 1, false, U"す。漢"},    // no comma after す or ん
      {U"は、漢", 0, 28, 42, 8, 1, false, U"は、漢"},
      {U"す´漢", 0, 28, 42, 8, 1, false, U"す。漢"},    // a fax's ring read as a sign after a sentence's end
      {U"ん¨漢", 0, 28, 42, 8, 1, false, U"ん。漢"},
      {U"は¨漢", 0, 28, 42, 8, 1, false, U"は¨漢"},    // after a particle: no stop
      {U"は．漢", 0, 26, 42, 12, 1, true, U"は。漢"},    // a round mark is a stop after any letter
      {U"は・漢", 0, 16, 42, 8, 1, false, U"は・漢"},    // the middle of the column: a middle dot
      {U"ａ．漢", 0, 28, 42, 8, 1, false, U"ａ．漢"},    // after a Latin letter
      {U"す．ａ", 0, 28, 42, 8, 1, false, U"す．ａ"},    // before a Latin letter
      {U"す．漢", 0, 10, 42, 24, 1, false, U"す．漢"},   // half the size of a letter
      {U"は．漢", 0, 28, 32, 8, 1, false, U"は、漢", 9},  // the letter's ink ends short of its cell
      {U"す．漢", 0, 28, 56, 6, 1, false, U"す．漢", 9},  // over a cell below the letter
      {U"は．漢", 0, 28, 42, 8, 0, false, U"は．漢"},    // a horizontal line
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    line_->x1 = 0, line_->x2 = 39;
    std::vector<Recg*> boxes = chosen(c.text);
    if (c.mark != 0) read(boxes[1], {c.mark}, {500});
    const int x2 = c.x1 + c.size - 1, y2 = c.y1 + c.size - 1;
    place(boxes[0], 0, 0, 39, c.letterBottom);
    place(boxes[1], c.x1, c.y1, x2, y2);
    if (c.round)
      for (int y = c.y1; y <= y2; ++y)
        for (int x = c.x1; x <= x2; ++x)
          if ((2 * (x - c.x1) - c.size + 1) * (2 * (x - c.x1) - c.size + 1) +
                  (2 * (y - c.y1) - c.size + 1) * (2 * (y - c.y1) - c.size + 1) <=
              c.size * c.size)
            ink(x, y, x, y);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.x1 << " " << c.y1 << " " << c.size;
  }
  rcg__.direction = 0;
}

TEST_F(MarkAndBarPass, RoundDotOfAFullStopsSizeInTheBandOfStopsIsAFilledFullStop) {
  // The line is 40 high; a disc of diameter d stands with its bottom on row
  // `bottom` in the second box.
  struct Case {
    std::u32string text;
    int diameter, bottom;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"す．", 14, 37, U"す。"},  // 。 whose hole filled
      {U"漢●", 14, 37, U"漢。"},
      {U"す．", 8, 37, U"す．"},   // a period's size
      {U"ａ．", 14, 37, U"ａ．"},  // after a Latin letter
      {U"２．", 14, 37, U"２．"},  // after a digit
      {U"す・", 14, 26, U"す・"},  // in the middle band
      {U"す．", 22, 37, U"す．"},  // larger than 。
      {U"すｅ漢", 14, 37, U"す。漢"},  // the ring's nick read as the letter's opening
      {U"漢ｃ", 14, 37, U"漢。"},
      {U"すｅｂ", 14, 37, U"すｅｂ"},  // a Latin word goes on
      {U"ａｅ", 14, 37, U"ａｅ"},
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    const int d = c.diameter, top = c.bottom - d + 1;
    place(boxes[1], kPitch, top, kPitch + d - 1, c.bottom);
    for (int y = 0; y < d; ++y)
      for (int x = 0; x < d; ++x)
        if ((2 * x - d + 1) * (2 * x - d + 1) + (2 * y - d + 1) * (2 * y - d + 1) <= d * d)
          ink(kPitch + x, top + y, kPitch + x, top + y);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.diameter << " " << c.bottom;
  }
}

TEST_F(MarkAndBarPass, TallStrokeMarkReachingTheFootAfterALetterIsAComma) {
  // Standard size 40, the line on rows 0-39. The mark's box is w wide from
  // x kPitch, rows y1..y2; the letter before it ends at x 39,
  // `letterWidth` wide.
  struct Case {
    std::u32string text;
    int w, y1, y2;
    std::u32string expected;
    int letterWidth = 40;
  };
  const Case cases[] = {
      {U"は丶漢", 16, 10, 39, U"は、漢"},  // the swollen drop grown into ink above it
      {U"はヽ漢", 18, 8, 36, U"は、漢"},
      {U"は丶漢", 16, 4, 27, U"は丶漢"},   // ends above the foot: い's right stroke
      {U"は丶漢", 24, 10, 39, U"は丶漢"},  // wider than half a character
      {U"は丶漢", 16, 2, 39, U"は丶漢"},   // from the line's top
      {U"ａ丶漢", 16, 10, 39, U"ａ丶漢"},  // after a Latin letter
      {U"し丶漢", 16, 10, 39, U"し丶漢", 20},  // beside a narrow piece of a letter
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[0], 40 - c.letterWidth, 0, 39, 39);
    place(boxes[1], kPitch, c.y1, kPitch + c.w - 1, c.y2);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
  }
}

TEST_F(MarkAndBarPass, ShapelessDotBetweenJapaneseLettersIsTheStopTheLetterBeforeTells) {
  // The line is 40 high; the second box, read ．, is size x size with its
  // bottom on row `bottom` and holds a stroke falling to the right (no round
  // ink, so it is no filled 。).
  struct Case {
    std::u32string text;
    int size, bottom;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"は．こ", 12, 38, U"は、こ"},
      {U"す．こ", 12, 38, U"す。こ"},  // a sentence ends on す
      {U"は．ａ", 12, 38, U"は．ａ"},  // a Latin word follows
      {U"は．", 12, 38, U"は．"},      // nothing follows on the line
      {U"は．こ", 8, 38, U"は．こ"},   // a period's size
      {U"は．こ", 12, 26, U"は．こ"},  // in the middle band
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    const int top = c.bottom - c.size + 1;
    place(boxes[1], kPitch, top, kPitch + c.size - 1, c.bottom);
    for (int y = 0; y < c.size; ++y) ink(kPitch + std::max(0, y - 1), top + y, kPitch + std::min(c.size - 1, y + 1), top + y);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
  }
}

TEST_F(MarkAndBarPass, PerMilleBetweenJapaneseLettersIsTheStopTheLetterBeforeTells) {
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"ば‰あ", U"ば、あ"},
      {U"す‰こ", U"す。こ"},  // a sentence ends on す
      {U"５‰こ", U"５‰こ"},   // after a figure it is the sign
      {U"ば‰ａ", U"ば‰ａ"},   // a Latin word follows
      {U"ば‰", U"ば‰"},       // nothing follows on the line
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    clearChosen();
    (void)chosen(cases[i].first);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(cases[i].second)) << "case " << i;
  }
}

TEST_F(MarkAndBarPass, BlotOfASwollenFullStopAfterAJapaneseLetterIsAFullStopWhateverItReads) {
  // The line is 40 high; a disc of diameter d stands with its bottom on row
  // `bottom` in the second box, read as the second character of the text.
  struct Case {
    std::u32string text;
    int diameter, bottom;
    std::u32string expected;
    int direction = 0;
    int boxWidth = 0;  // the box's width when wider than the disc
  };
  const Case cases[] = {
      {U"す↓", 14, 37, U"す。"},
      {U"す」", 14, 37, U"す。"},
      {U"漢λ", 14, 37, U"漢。"},
      {U"す２", 14, 37, U"す２"},  // a digit keeps its reading
      {U"ａ↓", 14, 37, U"ａ↓"},  // after a Latin letter
      {U"（↓", 14, 37, U"（↓"},  // after no letter
      {U"す↓", 8, 37, U"す↓"},    // a period's size
      {U"す↓", 14, 26, U"す↓"},   // in the middle band
      {U"す↓", 22, 37, U"す↓"},   // larger than 。
      {U"す↓", 14, 37, U"す↓", 1},  // a vertical line
      {U"すで", 14, 37, U"すで", 0, 32},  // a letter's box nearly as wide as a character
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    const int d = c.diameter, top = c.bottom - d + 1;
    place(boxes[1], kPitch, top, kPitch + std::max(d, c.boxWidth) - 1, c.bottom);
    for (int y = 0; y < d; ++y)
      for (int x = 0; x < d; ++x)
        if ((2 * x - d + 1) * (2 * x - d + 1) + (2 * y - d + 1) * (2 * y - d + 1) <= d * d)
          ink(kPitch + x, top + y, kPitch + x, top + y);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.diameter << " " << c.bottom << " " << c.direction;
  }
}

TEST_F(MarkAndBarPass, FilledStopOfBlackPrintIsMeasuredByItsOwnInk) {
  // The line is 40 high. The second box holds an oval w x h with its bottom
  // on row 37; `tip` rows of a neighbour's stroke stand in the box's first
  // columns at its top, apart from the oval, when the box reaches up to them.
  struct Case {
    std::u32string text;
    int w, h, tip;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"す●", 21, 12, 0, U"す。"},  // swollen to an oval wider than half the size
      {U"す●", 20, 11, 2, U"す。"},  // the box reaches into a stroke's tip above
      {U"す．", 14, 14, 3, U"す。"},
      {U"す●", 26, 12, 0, U"す●"},  // over twice as wide as high
      {U"す●", 22, 20, 0, U"す●"},  // a blob larger than 。
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    const int top = 37 - c.h + 1;
    const int boxTop = c.tip > 0 ? 2 : top;
    place(boxes[1], kPitch, boxTop, kPitch + c.w - 1, 37);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int dx = (2 * x - c.w + 1) * c.h, dy = (2 * y - c.h + 1) * c.w;
        if (dx * dx + dy * dy <= c.w * c.w * c.h * c.h) ink(kPitch + x, top + y, kPitch + x, top + y);
      }
    if (c.tip > 0) ink(kPitch, 2, kPitch + 2, 2 + c.tip - 1);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.w << "x" << c.h << " tip " << c.tip;
  }
}

TEST_F(MarkAndBarPass, StrokesOfRiAndRuCutApartJoinAgain) {
  // Standard size 40. The box read 丿 stands at x 100..117, rows 0..35; the
  // box before (after) it is placed as the case says.
  struct Case {
    std::u32string text;
    int x1, y1, x2, y2;  // the other stroke's box
    std::u32string expected;
  };
  const Case cases[] = {
      {U"ア†丿ス", 93, 0, 98, 21, U"アリス"},    // リ's short stroke and its long one
      {U"ア玉丿ス", 92, 1, 98, 22, U"アリス"},   // whatever the short stroke was read as
      {U"ア†丿ス", 93, 0, 98, 33, U"ア†丿ス"},   // as tall as the long stroke
      {U"ア†丿ス", 93, 10, 98, 31, U"ア†丿ス"},  // starting lower
      {U"ア†丿ス", 80, 0, 92, 21, U"ア†丿ス"},   // too wide for a stroke
      {U"ア†丿ス", 84, 0, 89, 21, U"ア†丿ス"},   // too far apart
      {U"ａ†丿ス", 93, 0, 98, 21, U"ａ†丿ス"},   // after a Latin letter
      {U"ｉ丿ス", 93, 0, 98, 21, U"ｉ丿ス"},     // read as a Latin letter
      {U"ト１丿ー", 93, 0, 98, 21, U"トリー"},   // read as a one-stroke digit after a kana
      {U"トｌ丿ー", 93, 0, 98, 21, U"トリー"},
      {U"ト２丿ー", 93, 0, 98, 21, U"ト２／ー"},  // a digit of more strokes: a slash after it
      {U"ａ１丿ー", 93, 0, 98, 21, U"ａ１丿ー"},  // a path's word: １/
      {U"ア丿レス", 119, 0, 136, 35, U"アルス"},  // ル's strokes
      {U"ア丿レス", 119, 0, 140, 25, U"ア丿レス"},  // the レ ends higher
      {U"ア丿レス", 126, 0, 143, 35, U"ア丿レス"},  // too far apart
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    const std::size_t no = c.text.find(U'丿');
    place(boxes[no], 100, 0, 117, 35);
    if (c.x2 > 0) place(boxes[c.x1 < 100 ? no - 1 : no + 1], c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(MarkAndBarPass, BarAndKoCutFromNiJoinAgain) {
  // Standard size 40. The bar and the こ stand in the second cell (x from
  // 44), as the case places them; the line is horizontal unless it says 1.
  struct Case {
    std::u32string text;
    int barX1, barY1, barX2, barY2, koX1, koX2;
    int direction;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"ア┃こス", 44, 0, 50, 38, 54, 73, 0, U"アにス"},
      {U"アｌごス", 44, 0, 50, 38, 54, 73, 0, U"アにス"},    // whatever the bar was read as; a speck read as voicing
      {U"ア┃こス", 42, 0, 54, 38, 56, 75, 0, U"ア┃こス"},   // too wide for a stroke
      {U"ア┃こス", 44, 16, 50, 38, 54, 73, 0, U"ア┃こス"},  // too short
      {U"ア┃こス", 44, 8, 50, 38, 54, 73, 0, U"ア┃こス"},   // starting lower than the こ
      {U"ア┃こス", 44, 0, 50, 30, 54, 73, 0, U"ア┃こス"},   // ending higher
      {U"ア（こス", 44, 0, 50, 38, 58, 77, 0, U"ア（こス"}, // a bracket's space apart
      {U"ア┃こス", 44, 0, 50, 38, 54, 83, 0, U"ア┃こス"},   // together wider than a letter
      {U"ア┃ニス", 44, 0, 50, 38, 54, 73, 0, U"ア┃ニス"},   // not read こ
      {U"ア┃こス", 44, 0, 50, 38, 54, 73, 1, U"ア┃こス"},   // vertical lines are cut across
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], c.barX1, c.barY1, c.barX2, c.barY2);
    place(boxes[2], c.koX1, 2, c.koX2, 38);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
    if (c.expected == U"アにス") {
      const Recg* ni = head()->next->next;
      EXPECT_EQ(ni->x1, c.barX1);
      EXPECT_EQ(ni->x2, c.koX2) << "に holds both boxes";
      EXPECT_EQ(ni->codes[1], sjis(c.text.substr(2, 1))[0]) << "the こ's reading stays behind";
    }
  }
}

TEST_F(MarkAndBarPass, ShiAndStrokeCutFromIJoinAgain) {
  // Standard size 40. The left part stands at x 44..66, rows 4..38; the
  // right stroke as the case places it; the line is horizontal unless it
  // says 1, its standard width, height and pitch as the case gives them.
  struct Case {
    std::u32string text;
    int x1, y1, x2, y2;  // the right stroke's box
    int direction;
    std::u32string expected;
    int width = 40, height = 40, pitch = 0;
  };
  const Case cases[] = {
      {U"あしヽす", 66, 6, 80, 24, 0, U"あいす"},
      {U"あし、す", 68, 4, 80, 20, 0, U"あいす"},   // the stroke read as a comma
      {U"あもヽす", 66, 6, 80, 24, 0, U"あいす"},   // し with a speck read も
      {U"あＶヽす", 66, 6, 80, 24, 0, U"あいす"},   // swollen し read as a Latin letter
      {U"あｈ丶す", 66, 6, 80, 24, 0, U"あいす"},
      {U"あｒ、す", 68, 4, 80, 20, 0, U"あｒ、す"},  // a comma after a letter stays
      {U"あＶヽす", 68, 6, 96, 24, 0, U"あＶヽす"},  // together wider than a letter
      {U"あし、す", 68, 28, 78, 38, 0, U"あし、す"},  // a comma sits low
      {U"あしヽす", 66, 6, 80, 36, 0, U"あしヽす"},  // as low as the し
      {U"あしヽす", 74, 6, 88, 24, 0, U"あしヽす"},  // too far apart
      {U"あしヽす", 68, 6, 96, 24, 0, U"あしヽす"},  // together wider than a letter
      {U"あしヽす", 68, 6, 86, 24, 0, U"あいす", 40, 30, 50},  // a wide line: its pitch bounds the width
      {U"あしヽす", 73, 6, 86, 24, 0, U"あいす", 40, 30, 50},  // and the gap
      {U"あしヽす", 68, 6, 86, 24, 0, U"あしヽす", 30, 30},    // without a larger size the smaller does
      {U"あしヽす", 73, 6, 86, 24, 0, U"あしヽす", 30, 30},
      {U"あしヽす", 68, 6, 86, 24, 0, U"あいす", 30, 40, 31},  // a narrow line: its height does
      {U"あさヽす", 66, 6, 80, 24, 0, U"あさヽす"},  // not read し
      {U"あしヽす", 66, 6, 80, 24, 1, U"あしヽす"},  // vertical lines are cut across
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], 44, 4, 66, 38);
    place(boxes[2], c.x1, c.y1, c.x2, c.y2);
    line_->stdWidth = static_cast<std::int16_t>(c.width), line_->stdHeight = static_cast<std::int16_t>(c.height);
    line_->stdPitch = static_cast<std::int16_t>(c.pitch);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
    if (c.expected == U"あいす") {
      const Recg* i = head()->next->next;
      EXPECT_EQ(i->x1, 44);
      EXPECT_EQ(i->x2, c.x2) << "い holds both boxes";
      EXPECT_EQ(i->next, boxes[3]);
    }
  }
}

TEST_F(MarkAndBarPass, SmallStrokeMarkInTheBandOfStopsAfterALetterIsAComma) {
  // Standard size 40; the mark's box is x1..x1+w-1, y1..y1+h-1. The line is
  // horizontal (rows 0-39) unless the case says 1, then a column 40 wide.
  struct Case {
    std::u32string text;
    int x1, y1, w, h, direction;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"はヽ漢", kPitch, 26, 12, 13, 0, U"は、漢"},
      {U"は丶漢", kPitch, 26, 12, 13, 0, U"は、漢"},
      {U"は丶漢", 28, 42, 10, 12, 1, U"は、漢"},       // the right of a vertical cell
      {U"は｀漢", kPitch, 26, 12, 13, 0, U"は、漢"},
      {U"は｀漢", kPitch, 2, 12, 13, 0, U"は｀漢"},      // the top of the line
      {U"はヾ漢", kPitch, 26, 12, 13, 0, U"はヾ漢"},     // the voiced mark has two more strokes
      {U"はヽ漢", kPitch, 13, 12, 13, 0, U"はヽ漢"},     // the middle of the line
      {U"はヽ漢", kPitch, 14, 22, 24, 0, U"はヽ漢"},     // half the standard size
      {U"ａヽ漢", kPitch, 26, 12, 13, 0, U"ａ、漢"},     // after a Latin letter too
      {U"は丶漢", 2, 42, 10, 12, 1, U"は丶漢"},          // the left of a vertical cell
  };
  for (const Case& c : cases) {
    clearChosen();
    line_->x1 = 0, line_->x2 = c.direction == 0 ? test::kPageWidth - 1 : 39;
    std::vector<Recg*> boxes = chosen(c.text);
    if (c.direction == 1) place(boxes[0], 0, 0, 39, 39);
    place(boxes[1], c.x1, c.y1, c.x1 + c.w - 1, c.y1 + c.h - 1);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
  }
  rcg__.direction = 0;
}

TEST_F(MarkAndBarPass, TallMarksBesideLatinLettersAreSlashes) {
  // Standard size 40; the second box is `h` rows high.
  struct Case {
    std::u32string text;
    int h;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"ａ′ｂ", 30, U"ａ／ｂ"}, {U"ａ´ｂ", 30, U"ａ／ｂ"}, {U"ａ丿ｂ", 30, U"ａ／ｂ"},
      {U"す丿ａ", 30, U"す／ａ"},  // a path begins
      {U"ａ′す", 30, U"ａ／す"},   // a path ends
      {U"ａ′ｂ", 12, U"ａ′ｂ"},   // a prime's size
      {U"す′す", 30, U"す′す"},   // no Latin letter beside it
      {U"ｉ丿ー", 30, U"ｉ丿ー"},   // beside a stroke read i: a cut リ
      {U"ａ丿ｂ", 12, U"ａ／ｂ"},  // 丿 between letters is a slash whatever its size
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], kPitch, 2, kPitch + 10, 2 + c.h - 1);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.h;
  }
}

TEST_F(MarkAndBarPass, RingOfAFullStopsSizeReadAsARoundLetterIsAFullStop) {
  // The line is 40 high (standard size 40); the second box is w x h with its
  // bottom on row `bottom`.
  struct Case {
    std::u32string text;
    int w, h, bottom;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"すＯ", 12, 12, 38, U"す。"},   {U"漢ｏ", 12, 12, 38, U"漢。"},   {U"す〇", 13, 12, 38, U"す。"},
      {U"す０", 12, 12, 38, U"す。"},   {U"すＯａ", 12, 12, 38, U"すＯａ"},  // a Latin word begins
      {U"ａｏ", 12, 12, 38, U"ａｏ"},   // inside a Latin word
      {U"すＯ", 12, 12, 26, U"すＯ"},   // in the middle band
      {U"すＯ", 26, 26, 38, U"すＯ"},   // a letter's size
      {U"すＯ", 6, 6, 38, U"すＯ"},     // smaller than 。
      {U"すＯ", 12, 20, 38, U"すＯ"},   // tall
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], kPitch, c.bottom - c.h + 1, kPitch + c.w - 1, c.bottom);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.w << "x" << c.h << " at " << c.bottom;
  }
}

TEST_F(MarkAndBarPass, RingAtALinesStartIsAFullStopAfterThePreviousLinesLetter) {
  // The field's text runs on from the first line into the second, which
  // starts with a ring of 。's size read as Ｏ: a full stop after the first
  // line's last letter, a letter at the start of the field's text or after
  // a Latin word.
  struct Case {
    std::u32string firstLine, expected;
  };
  for (const Case& c : {Case{U"しています", U"。あり"}, Case{U"", U"Ｏあり"}, Case{U"ａｂ", U"Ｏあり"}}) {
    clearChosen();
    if (!c.firstLine.empty()) (void)chosen(c.firstLine);
    TextLine* second = addTextLine();
    const std::vector<Recg*> boxes = chosen(U"Ｏあり", second);
    place(boxes[0], 0, 27, 11, 38);
    ASSERT_EQ(markAndBarPass(&image_, &field_, second, second->chosen, second->chosen->next), 1);
    EXPECT_EQ(reading(second), sjis(c.expected)) << c.expected.size();
    freeTextLineBp(second);
  }
}

TEST_F(MarkAndBarPass, LoneRingOfAFullStopsSizeAgainstTheFieldIsAFullStop) {
  // A line of one box w x h read as Ｏ, measured on that box alone (a table
  // cell holding only 。, or the stop of a paragraph on a line of its own);
  // the field's characters are `fieldSize` square. `before` is the text of
  // a line before it in the field.
  struct Case {
    const char* name;
    std::u32string before;
    int w, h, fieldSize;
    std::u32string expected;
  };
  const Case cases[] = {
      {"alone in its field", U"", 12, 12, 40, U"。"},
      {"after a paragraph's last letter", U"です", 12, 12, 40, U"。"},
      {"after a Latin word", U"ａｂ", 12, 12, 40, U"Ｏ"},
      {"a letter's size", U"", 26, 26, 40, U"Ｏ"},
      {"smaller than a stop: a speck, dropped", U"", 6, 6, 40, U""},
      {"tall", U"", 12, 20, 40, U"Ｏ"},
      {"no size for the field", U"", 12, 12, 0, U"Ｏ"},
  };
  for (const Case& c : cases) {
    clearChosen();
    field_.charWidth = field_.charHeight = static_cast<std::int16_t>(c.fieldSize);
    if (!c.before.empty()) (void)chosen(c.before);
    TextLine* lone = addTextLine();
    const std::vector<Recg*> boxes = chosen(U"Ｏ", lone);
    place(boxes[0], 0, 40, c.w - 1, 40 + c.h - 1);
    lone->x1 = 0, lone->y1 = 40, lone->x2 = c.w - 1, lone->y2 = 40 + c.h - 1;
    lone->stdWidth = static_cast<std::int16_t>(c.w), lone->stdHeight = static_cast<std::int16_t>(c.h);
    ASSERT_EQ(markAndBarPass(&image_, &field_, lone, lone->chosen, lone->chosen->next), 1);
    EXPECT_EQ(reading(lone), sjis(c.expected)) << c.name;
    freeTextLineBp(lone);
  }
  // Beside another box the line's own size decides (a ring at the start of
  // a field's text stays a letter).
  clearChosen();
  field_.charWidth = field_.charHeight = 40;
  const std::vector<Recg*> boxes = chosen(U"Ｏあ");
  place(boxes[0], 0, 27, 11, 38);
  ASSERT_EQ(markAndBar(), 1);
  EXPECT_EQ(reading(), sjis(U"Ｏあ"));
}

TEST_F(MarkAndBarPass, TwoArcsOfABrokenFullStopJoinIntoOne) {
  // Two arcs 4 x 8 standing on row 38, `gap` apart, after the first box; on
  // a page of paired rows (`doubledRows`) a ring may keep just two specks of
  // its lowest rows.
  struct Case {
    int direction;
    std::u32string text;
    int gap, height;
    std::u32string expected;
    bool doubledRows = false;
  };
  const Case cases[] = {
      {0, U"す，，漢", 4, 8, U"す。漢"},  {0, U"す、，漢", 3, 8, U"す。漢"},
      {0, U"す、、", 4, 10, U"す。"},      {0, U"す．）", 2, 8, U"す。"},
      {0, U"ａ，，", 4, 8, U"ａ，，"},     // after a Latin letter
      {0, U"す，，", 12, 8, U"す，，"},    // too far apart for one ring
      {0, U"す，，", 4, 4, U"す，，"},     // too flat
      {0, U"す，漢", 4, 8, U"す，漢"},     // one mark only
      {1, U"す，，", 4, 8, U"す，，"},     // vertical lines stack their boxes
      {0, U"す．．漢", 8, 2, U"す。漢", true},
      {0, U"す、．漢", 6, 2, U"す。漢", true},
      {0, U"す．．漢", 8, 2, U"す．．漢"},        // specks of a page scanned row by row
      {0, U"す．．漢", 13, 2, U"す．．漢", true},  // too far apart for one ring
      {0, U"ａ．．ｂ", 8, 2, U"ａ．．ｂ", true},   // after a Latin letter
  };
  for (const Case& c : cases) {
    clearChosen();
    std::vector<Recg*> boxes = chosen(c.text);
    const int left = kPitch, top = 38 - c.height + 1;
    place(boxes[1], left, top, left + 3, 38);
    place(boxes[2], left + 4 + c.gap, top, left + 7 + c.gap, 38);
    rcg__.direction = c.direction;
    recogSettings().doubledRows = c.doubledRows ? 1 : 0;
    ASSERT_EQ(markAndBar(), 1);
    recogSettings().doubledRows = 0;
    EXPECT_EQ(reading(), sjis(c.expected)) << c.gap;
    if (c.expected.size() < c.text.size()) {
      const Recg* stop = head()->next->next;
      EXPECT_EQ(stop->x1, left);
      EXPECT_EQ(stop->x2, left + 7 + c.gap) << "the stop holds both arcs";
    }
  }
}

TEST_F(MarkAndBarPass, RightArcWhoseLeftArcWentIntoTheLetterIsAFullStop) {
  // The second box is a right arc 4 x 9 on columns 44-47, rows `top`-38; the
  // left arc is ink on columns `x1`-38, rows `inkTop`-`inkBottom`, inside the
  // letter's box (columns 0-39); x1 0 draws none.
  struct Case {
    int direction;
    std::u32string text;
    int top, x1, inkTop, inkBottom;
    std::u32string expected;
  };
  const Case cases[] = {
      {0, U"す，", 30, 36, 30, 38, U"す。"},  {0, U"す）", 30, 35, 31, 38, U"す。"},
      {0, U"す、", 30, 36, 30, 37, U"す。"},
      {0, U"す，", 30, 0, 0, 0, U"す，"},     // no ink beside it: a comma
      {0, U"す，", 30, 36, 12, 38, U"す，"},  // a stroke of the letter, taller than the arc
      {0, U"す，", 30, 10, 30, 38, U"す，"},  // ink running on into the letter
      {0, U"す，", 30, 36, 35, 38, U"す，"},  // a dot, not an arc as high as the box
      {0, U"す，", 14, 36, 14, 22, U"す，"},  // in the middle band
      {0, U"ａ，", 30, 36, 30, 38, U"ａ，"},  // after a Latin letter
      {0, U"す，漢", 30, 36, 30, 38, U"す。漢"},  // within the line
      {0, U"す．ａ", 30, 36, 30, 38, U"す。ａ"},  // before a Latin word
      {0, U"す，漢", 30, 36, 12, 38, U"す，漢"},  // a stroke of the letter, within the line
      {1, U"す，", 30, 36, 30, 38, U"す，"},  // vertical lines stack their boxes
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], kPitch, c.top, kPitch + 3, 38);
    ink(kPitch, c.top, kPitch + 3, 38);
    if (c.x1 > 0) ink(c.x1, c.inkTop, 38, c.inkBottom);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.x1 << " " << c.inkTop << "-" << c.inkBottom;
  }
  // Ink touching the mark is a piece of the mark (the head of 、 cut off
  // it); one blank column between them is the ring's hollow.
  for (const int blank : {0, 1}) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(U"す、漢");
    place(boxes[1], kPitch, 30, kPitch + 3, 38);
    ink(kPitch, 30, kPitch + 3, 38);
    ink(kPitch - 4 - blank, 30, kPitch - 1 - blank, 36);
    rcg__.direction = 0;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(blank == 0 ? U"す、漢" : U"す。漢")) << blank;
  }
  // Without the page no ink can be seen.
  clearChosen();
  std::vector<Recg*> boxes = chosen(U"す，");
  place(boxes[1], kPitch, 30, kPitch + 3, 38);
  rcg__.direction = 0;
  EXPECT_EQ(markAndBarPass(nullptr, &field_, line_, head(), head()->next), 1);
  EXPECT_EQ(reading(), sjis(U"す，"));
}

TEST_F(MarkAndBarPass, RingBrokenOpenByNoiseIsAFullStopWhereAMarksStrokeStays) {
  // The line is 40 high (standard size 40). The third box is drawn in a
  // 12 x 12 cell whose top is on row `top` (27: the band of the stops) and
  // fits its ink: a ring 2 pixels thick, less the arcs a noisy threshold
  // broke off (kTwoPieces: two blots on its diagonal, what speckled print
  // leaves of it), or a mark's stroke, which runs through the box's middle.
  enum Shape {
    kNoLeftArc,
    kWholeRing,
    kRightHalf,
    kTopAndBottomArcs,
    kTwoPieces,
    kFallingStroke,
    kCommaWithTail,
    kDotOverTail
  };
  struct Case {
    std::u32string text;
    Shape shape;
    int top;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"です、次に", kNoLeftArc, 27, U"です。次に"},
      {U"です，次に", kNoLeftArc, 27, U"です。次に"},
      {U"です．次に", kNoLeftArc, 27, U"です。次に"},
      {U"漢字、次", kWholeRing, 27, U"漢字。次"},
      {U"です，次に", kRightHalf, 27, U"です，次に"},      // an arc alone is too narrow for a ring
      {U"です、次に", kFallingStroke, 27, U"です、次に"},  // a real comma's stroke
      {U"です，次に", kCommaWithTail, 27, U"です，次に"},
      {U"です，次に", kTopAndBottomArcs, 27, U"です。次に"},  // the sides lost: narrower than a ring
      {U"です．次に", kTopAndBottomArcs, 27, U"です。次に"},
      {U"です，次に", kDotOverTail, 27, U"です，次に"},  // a comma's tail broken off its dot
      // Pieces after す or ん, where a sentence ends: 。 broken open.
      {U"です、次に", kTwoPieces, 27, U"です。次に"},
      {U"せん，次に", kTwoPieces, 27, U"せん。次に"},
      {U"です、", kTwoPieces, 27, U"です。"},
      {U"では、次に", kTwoPieces, 27, U"では、次に"},  // after a particle a comma stands
      {U"です、ａｂ", kTwoPieces, 27, U"です、ａｂ"},  // a Latin word follows
      {U"です、次に", kTwoPieces, 14, U"です、次に"},
      {U"です：次に", kTopAndBottomArcs, 27, U"です：次に"},  // only a comma or a period is mended
      {U"です，次に", kTopAndBottomArcs, 14, U"です，次に"},
      {U"ａｂ，ｃｄ", kTopAndBottomArcs, 27, U"ａｂ，ｃｄ"},
      {U"です・次に", kNoLeftArc, 14, U"です・次に"},      // in the middle band
      {U"ａｂ，ｃｄ", kNoLeftArc, 27, U"ａｂ，ｃｄ"},      // after a Latin letter
      {U"３４．５", kNoLeftArc, 27, U"３４．５"},          // after a digit
  };
  auto drawn = [](Shape shape, int x, int y) {
    const int d2 = (2 * x - 11) * (2 * x - 11) + (2 * y - 11) * (2 * y - 11);
    const bool ring = d2 <= 144 && d2 >= 64;
    switch (shape) {
      case kNoLeftArc: return ring && x >= 3;
      case kWholeRing: return ring;
      case kRightHalf: return ring && x >= 6;
      case kTopAndBottomArcs: return ring && (y <= 1 || y >= 10) && x >= 4 && x <= 7;
      case kTwoPieces: return (x - 3) * (x - 3) + (y - 3) * (y - 3) <= 5 || (x - 8) * (x - 8) + (y - 8) * (y - 8) <= 5;
      case kFallingStroke: return x >= y - 1 && x <= y + 1;
      case kCommaWithTail: return (x - 4) * (x - 4) + (y - 3) * (y - 3) <= 9 || (y >= 5 && x >= 5 && x <= 7);
      case kDotOverTail: return (x - 5) * (x - 5) + (y - 2) * (y - 2) <= 4 || (y >= 8 && x >= 4 && x <= 5);
    }
    return false;
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    const int left = 2 * kPitch;
    int x1 = 12, x2 = -1, y1 = 12, y2 = -1;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (drawn(c.shape, x, y)) {
          ink(left + x, c.top + y, left + x, c.top + y);
          x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
        }
    place(boxes[2], left + x1, c.top + y1, left + x2, c.top + y2);
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << static_cast<int>(c.shape) << " at " << c.top;
  }
}

TEST_F(MarkAndBarPass, LongVowelMarkUnderSpecksReadNiIsTheMark) {
  // The box read ニ is 30 wide on rows 8-24 with a bar 3 rows high at its
  // foot (columns 0-29) and, above a blank gap, ink on rows 8-10 in
  // columns `a1`-`a2` and `b1`-`b2` (none when b2 < b1): 3-pixel specks or
  // ニ's upper stroke.
  struct Case {
    int direction;
    std::u32string text;
    int a1, a2, b1, b2;
    std::u32string expected;
  };
  const Case cases[] = {
      {0, U"パッケニジ", 12, 14, 0, -1, U"パッケージ"},
      {0, U"スペニス", 0, 2, 0, -1, U"スペース"},     // a speck at the box's edge
      {0, U"アップグレニド", 4, 6, 24, 26, U"アップグレード"},  // two specks far apart
      {0, U"マニュアル", 4, 25, 0, -1, U"マニュアル"},  // ニ's upper stroke
      {0, U"マニュアル", 4, 12, 18, 25, U"マニュアル"},  // ... broken by the noise
      {0, U"ほにニジ", 12, 14, 0, -1, U"ほにニジ"},     // after hiragana no ー is read
      {1, U"パッケニジ", 12, 14, 0, -1, U"パッケニジ"},  // vertical lines stand ー upright
  };
  for (const Case& c : cases) {
    clearChosen();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    std::vector<Recg*> boxes = chosen(c.text);
    Recg* ni = boxes[c.text.find(U'ニ')];
    const int left = ni->x1;
    place(ni, left, 8, left + 29, 24);
    ink(left, 22, left + 29, 24);
    ink(left + c.a1, 8, left + c.a2, 10);
    if (c.b2 >= c.b1) ink(left + c.b1, 8, left + c.b2, 10);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
  }
}

TEST_F(MarkAndBarPass, LoneSemiVoicedMarkInAVerticalLineIsAFullStop) {
  struct Case {
    int direction;
    std::u32string text, expected;
  };
  const Case cases[] = {
      {1, U"す゜", U"す。"}, {1, U"漢゜", U"漢。"}, {1, U"ａ゜", U"ａ゜"}, {0, U"す゜", U"す゜"},
  };
  for (const Case& c : cases) {
    clearChosen();
    chosen(c.text);
    rcg__.direction = c.direction;
    ASSERT_EQ(markAndBar(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << c.direction;
  }
}

TEST(LabelRuns, GroupsTakeTheirLargestIndex) {
  const std::int32_t values[] = {0, 5, 6, 0, 8, 20};
  std::int32_t labels[6];
  labelRuns(values, 6, valuesClose, labels);
  // 5-6-8 linked through 6; the zeros together; 20 alone.
  EXPECT_EQ((std::vector<std::int32_t>(labels, labels + 6)), (std::vector<std::int32_t>{3, 4, 4, 3, 4, 5}));
}

TEST_F(MarkAndBarPass, TrustedLearnedBoxesAreLeftAlone) {
  field_.attr.preferLearned = 1;
  std::vector<Recg*> boxes = chosen(U"・・・漢ぁ人ロ数");
  for (Recg* b : boxes) b->learned = 1, b->distances[0] = 600;
  ASSERT_EQ(mergeSplit(), 1);
  ASSERT_EQ(lookAlike(), 1);
  ASSERT_EQ(markAndBar(), 1);
  EXPECT_EQ(reading(), sjis(U"・・・漢ぁ人ロ数"));
  field_.attr.preferLearned = 0;
  ASSERT_EQ(mergeSplit(), 1);
  ASSERT_EQ(markAndBar(), 1);
  EXPECT_EQ(reading(), sjis(U"…漢あ人ロ数")) << "the look-alikes pass over learned boxes whatever the field";
}

}  // namespace
}  // namespace quvel::kestrun
