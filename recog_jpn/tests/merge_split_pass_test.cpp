// The merge and split pass on small chosen lists: runs of dots and quotes,
// merge-coded choices and run-together parentheses put back as their boxes.

#include <gtest/gtest.h>

#include "platform/alloc/alloc.h"
#include "recog_jpn/merge_split_pass.h"
#include "recog_jpn/small_tsu_join.h"
#include "recog_jpn/tests/chosen_list_fixture.h"

namespace quvel::kestrun {
namespace {

using test::kPitch;
using test::sjis;
using Codes = std::vector<std::uint16_t>;
class MergeSplitPass : public test::ChosenListTest {
 protected:
  std::int16_t mergeSplit() { return mergeSplitPass(&image_, &field_, line_, head(), head()->next); }
};

TEST_F(MergeSplitPass, DotsAndQuotesMergeOnlyInExactRuns) {
  struct Case {
    std::u32string text, expected;
  };
  const Case cases[] = {
      {U"あ・・・い", U"あ…い"},
      {U"・・・・", U"・…"},  // the first of four stays
      {U"・・", U"・・"},
      {U"’’’", U"’”"},      // no merge at the first of three
      {U"’’", U"”"},
  };
  for (const Case& c : cases) {
    clearChosen();
    const std::vector<Recg*> boxes = chosen(c.text);
    const int lastX2 = boxes.back()->x2;
    ASSERT_EQ(mergeSplit(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
    if (c.text == U"・・・・") {
      // The ellipsis spans the three dots it stands for.
      const Recg* e = head()->prev;
      EXPECT_EQ(e->x1, kPitch);
      EXPECT_EQ(e->x2, lastX2);
      EXPECT_EQ(e->alternatives, nullptr);
    }
  }
}

TEST_F(MergeSplitPass, TwoArcsAfterALetterMergeIntoAFullStop) {
  struct Case {
    std::u32string text, expected;
    int rightX1;  // the second mark's left edge
  };
  const Case cases[] = {
      {U"す、，", U"す。", kPitch + 6},      // halves of a 12 x 12 ring
      {U"す、，", U"す、，", kPitch + 20},   // marks apart: a box too wide
      {U"ａ、，", U"ａ、，", kPitch + 6},    // not after a Japanese letter
      {U"すあ，", U"すあ，", kPitch + 6},    // not two marks
  };
  for (const Case& c : cases) {
    clearChosen();
    const std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], kPitch, 28, kPitch + 5, 39);
    place(boxes[2], c.rightX1, 28, c.rightX1 + 5, 39);
    ASSERT_EQ(mergeSplit(), 1);
    EXPECT_EQ(reading(), sjis(c.expected)) << "case " << (&c - cases);
    if (c.expected == U"す。") {
      const Recg* stop = head()->prev;
      EXPECT_EQ(stop->x1, kPitch);
      EXPECT_EQ(stop->x2, kPitch + 11);
    }
  }
}

TEST_F(MergeSplitPass, MergeCodedChoicesGoBackToTheirBoxes) {
  // Box list: 日 本 語, the first two joined as a merge alternative read as
  // the merge code; the chosen list took that alternative.
  Recg* a = test::addReadBox(line_, {0, 0, 39, 39}, 0x93FA, 300);
  Recg* b = test::addReadBox(line_, {44, 0, 83, 39}, 0x967B, 300);
  test::addReadBox(line_, {88, 0, 127, 39}, 0x8CEA, 300);
  Recg* alt = test::addMergeAlternative(a, b->next, 0x8187, 200);
  alt->segKind = kSegMergeAlternative;
  ASSERT_EQ(appendRecgCopy(alt, &line_->chosen), 1);
  line_->chosen->prev->segKind = kSegMergeAlternative;
  chosen(U"語");
  ASSERT_EQ(mergeSplit(), 1);
  EXPECT_EQ(reading(), sjis(U"日本語"));
  EXPECT_EQ(head()->next->x2, 39);
  EXPECT_EQ(head()->next->next->x1, 44);
}

TEST_F(MergeSplitPass, RunTogetherParenthesisSplitsOnlyAfterAnOpenOne) {
  struct Case {
    const char* what;
    std::u32string before;  // the earlier line
    char32_t firstPart;
    int firstDistance, parenDistance;
    std::u32string expected;
  };
  const Case cases[] = {
      {"after （, both parts read better", U"（あ", U'い', 200, 100, U"い）"},
      {"the ） part reads worse", U"（あ", U'い', 200, 900, U"う"},
      {"the first part reads worse: a letter's stroke", U"（あ", U'σ', 900, 100, U"う"},
      {"no （ before", U"あ）", U'い', 200, 100, U"う"},
      {"the first part is （", U"（あ", U'（', 200, 100, U"う"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dropLines();
    TextLine* earlier = addTextLine();
    chosen(c.before, earlier);
    line_ = addTextLine();
    Recg* owner = test::addReadBox(line_, {0, 0, 79, 39}, 0x82A2, 500, kSegRing);
    test::addPartRing(owner, {{0, 0, 39, 39}, {44, 0, 79, 39}});
    test::addReadBox(line_, {84, 0, 123, 39}, 0x82A0, 300);  // the owner is not the line's last box
    read(owner->alternatives, {unicodeToSjisCode(c.firstPart)}, {c.firstDistance});
    read(owner->alternatives->next, {0x816A}, {c.parenDistance});
    ASSERT_EQ(appendRecgCopy(owner, &line_->chosen), 1);
    Recg* copy = line_->chosen->next;
    copy->alternatives = owner->alternatives;  // the chosen copy shares the ring
    read(copy, {unicodeToSjisCode(U'う')}, {500});
    ASSERT_EQ(mergeSplit(), 1);
    EXPECT_EQ(reading(), sjis(c.expected));
    EXPECT_EQ(owner->alternatives != nullptr, true) << "the ring stays with the box list";
  }
}

TEST_F(MergeSplitPass, EveryFailedAllocationLeavesAWholeList) {
  // Dots, quotes and a merge-coded ring: each allocation of the pass in
  // turn fails; the pass reports it and the list stays linked both ways,
  // with the merges made before the failure.
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE(n);
    dropLines();
    line_ = addTextLine();
    Recg* owner = test::addReadBox(line_, {0, 0, 79, 39}, 0x8187, 500, kSegRing);
    test::addPartRing(owner, {{0, 0, 39, 39}, {44, 0, 79, 39}});
    test::addReadBox(line_, {84, 0, 123, 39}, 0x82A0, 300);
    chosen(U"・・・’’");
    ASSERT_EQ(appendRecgCopy(owner, &line_->chosen), 1);
    line_->chosen->prev->alternatives = owner->alternatives;
    std::int16_t status;
    {
      alloc::FailNthAllocation fail(n);
      status = mergeSplit();
    }
    int forward = 0, backward = 0;
    for (const Recg* b = head()->next; b != head(); b = b->next) ++forward;
    for (const Recg* b = head()->prev; b != head(); b = b->prev) ++backward;
    EXPECT_EQ(forward, backward);
    if (status == 1) {
      const Codes r = reading();
      ASSERT_EQ(r.size(), 4u) << "the ellipsis, the double quote and the ring's two parts";
      EXPECT_EQ((Codes{r[0], r[1]}), sjis(U"…”"));
      break;
    }
    EXPECT_EQ(status, -110);
    ASSERT_LT(n, 10u);
  }
}

TEST_F(MergeSplitPass, DotAndSweepFitASmallTsuBoxOnlyWhenPlacedAsOne) {
  // Line 40 high; the dot and the sweep stand in the second and third cells.
  struct Case {
    std::u32string text;
    int dot[4], sweep[4];
    bool expected;
  };
  const Case cases[] = {
      {U"ケ・ソ", {48, 16, 53, 21}, {56, 14, 72, 36}, true},
      {U"ケ・ノ", {48, 16, 53, 21}, {56, 14, 72, 36}, true},
      {U"ケ・ソ", {56, 16, 61, 21}, {88, 2, 125, 37}, false},  // a middle dot before a full ソ
      {U"ａ・ソ", {48, 16, 53, 21}, {56, 14, 72, 36}, false},  // not after a kana
      {U"ケ・ツ", {48, 16, 53, 21}, {56, 14, 72, 36}, false},  // not ソ or ノ
      {U"ケ・ソ", {74, 16, 79, 21}, {56, 14, 72, 36}, false},  // dot right of the sweep
      {U"ケ・ソ", {48, 30, 53, 35}, {56, 14, 72, 36}, false},  // dot in the sweep's foot
      {U"ケ・ソ", {48, 2, 53, 7}, {56, 0, 72, 18}, false},     // foot in the line's upper half
      {U"ケ・ン", {48, 16, 53, 21}, {56, 14, 72, 36}, true},
      {U"ケ・ソ", {48, 16, 53, 21}, {56, 3, 72, 36}, false},   // a sweep from the line's top: full size
      {U"ケ・ソ", {48, 16, 53, 21}, {56, 7, 72, 34}, true},    // its top a sixth of the line's height down
      {U"ケ・ノ", {48, 16, 53, 21}, {56, 14, 86, 36}, false},  // wider than a small kana
  };
  for (const Case& c : cases) {
    clearChosen();
    const std::vector<Recg*> boxes = chosen(c.text);
    place(boxes[1], c.dot[0], c.dot[1], c.dot[2], c.dot[3]);
    place(boxes[2], c.sweep[0], c.sweep[1], c.sweep[2], c.sweep[3]);
    EXPECT_EQ(smallTsuPairShape(line_, head(), boxes[1]), c.expected) << "case " << (&c - cases);
    EXPECT_FALSE(smallTsuPairShape(line_, head(), boxes[2])) << "case " << (&c - cases);
  }
}

TEST_F(MergeSplitPass, SmallTsuBoxMeasuredAgainstAShrunkStandardSize) {
  // Specks have shrunk the line's standard size below its 40-pixel height.
  line_->stdWidth = 26;
  line_->stdHeight = 33;
  struct Case {
    int sweep[4];
    bool expected;
  };
  const Case cases[] = {
      {{49, 12, 71, 37}, true},   // 24 wide, 26 high: within the standard width, 0.79 of its height
      {{49, 10, 71, 37}, false},  // 28 high: more than four fifths of the standard height
      {{49, 12, 75, 37}, false},  // 28 wide: wider than the standard width
  };
  for (const Case& c : cases) {
    clearChosen();
    const std::vector<Recg*> boxes = chosen(U"ケ・ソ");
    place(boxes[1], 48, 14, 53, 19);
    place(boxes[2], c.sweep[0], c.sweep[1], c.sweep[2], c.sweep[3]);
    EXPECT_EQ(smallTsuPairShape(line_, head(), boxes[1]), c.expected) << "case " << (&c - cases);
  }
}

TEST_F(MergeSplitPass, PiecesOfALongVowelMarkJoinIntoOneBar) {
  // Line 40 high, standard size 40; the bars stand in the fourth cell
  // (x 132..171), between ケ (ends at x 127) and the box after them.
  struct Piece {
    int x1, y1, x2, y2;
  };
  struct Case {
    const char* what;
    std::u32string text;
    std::vector<Piece> pieces;  // the boxes from the fourth on
    int direction;
    std::u32string expected;
  };
  const Case cases[] = {
      {"a bar cut in two", U"パッケ－－ジ", {{134, 18, 153, 21}, {155, 19, 168, 21}}, 0, U"パッケ－ジ"},
      {"cut in three", U"パッケ－‐－ジ", {{134, 18, 143, 21}, {146, 18, 150, 20}, {153, 18, 168, 21}}, 0,
       U"パッケ－ジ"},
      {"pieces read as the long vowel and 一", U"パッケー一ジ", {{134, 18, 153, 21}, {155, 18, 168, 21}}, 0,
       U"パッケージ"},
      {"before a kana only", U"ａｂｃ－－ジ", {{134, 18, 153, 21}, {155, 18, 168, 21}}, 0, U"ａｂｃ－ジ"},
      {"two hyphens of a Latin option", U"ａｂｃ－－ｄ", {{134, 18, 145, 21}, {156, 18, 167, 21}}, 0,
       U"ａｂｃ－－ｄ"},
      {"hyphens as near, beside no kana", U"ａｂｃ－－ｄ", {{134, 18, 153, 21}, {155, 18, 168, 21}}, 0,
       U"ａｂｃ－－ｄ"},
      {"too far apart", U"パッケ－－ジ", {{134, 18, 145, 21}, {156, 18, 167, 21}}, 0, U"パッケ－－ジ"},
      {"a mark and 一, each a character wide", U"ユーザー一覧", {{134, 18, 168, 21}, {173, 18, 208, 21}}, 0,
       U"ユーザー一覧"},
      {"not in one band", U"パッケ－－ジ", {{134, 18, 153, 21}, {155, 26, 168, 29}}, 0, U"パッケ－－ジ"},
      {"a piece too high for a bar", U"パッケ－－ジ", {{134, 18, 153, 21}, {155, 12, 168, 27}}, 0,
       U"パッケ－－ジ"},
      {"a vertical line", U"パッケ－－ジ", {{134, 18, 153, 21}, {155, 19, 168, 21}}, 1, U"パッケ－－ジ"},
  };
  for (const Case& c : cases) {
    clearChosen();
    rcg__.direction = static_cast<std::int16_t>(c.direction);
    const std::vector<Recg*> boxes = chosen(c.text);
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const Piece& p = c.pieces[i];
      place(boxes[3 + i], p.x1, p.y1, p.x2, p.y2);
    }
    ASSERT_EQ(mergeSplit(), 1) << c.what;
    EXPECT_EQ(reading(), sjis(c.expected)) << c.what;
    if (reading().size() + c.pieces.size() - 1 == boxes.size()) {
      // The joined bar spans its pieces.
      const Recg* bar = head()->next->next->next->next;
      EXPECT_EQ(bar->x1, c.pieces.front().x1) << c.what;
      EXPECT_EQ(bar->x2, c.pieces.back().x2) << c.what;
    }
  }
}

TEST_F(MergeSplitPass, JoinsAtALinesStartLookBackToThePreviousLinesEnd) {
  // The field's text runs on from the first line into the second: a long
  // vowel mark cut in two before 内 (no kana after it) and a small ッ split
  // into its dot and sweep join after the first line's last kana, and not
  // at the start of the field's text or after a Latin letter.
  struct Case {
    std::u32string firstLine;
    bool joined;
  };
  for (const Case& c : {Case{U"ビルドツリ", true}, Case{U"", false}, Case{U"ａｂ", false}}) {
    clearChosen();
    if (!c.firstLine.empty()) (void)chosen(c.firstLine);
    TextLine* second = addTextLine();
    const std::vector<Recg*> boxes = chosen(U"－－内・ソケ", second);
    place(boxes[0], 2, 18, 21, 21);
    place(boxes[1], 23, 18, 36, 21);
    EXPECT_EQ(mergeSplitPass(&image_, &field_, second, second->chosen, second->chosen->next), 1);
    EXPECT_EQ(reading(second), sjis(c.joined ? U"－内・ソケ" : U"－－内・ソケ")) << c.joined;
    Recg* dot = second->chosen->prev->prev->prev;
    place(dot, 92, 16, 97, 21);
    place(dot->next, 100, 14, 116, 36);
    // The first line's boxes may end; only the second line starts with the dot.
    while (second->chosen->next != dot) (void)freeRecgBp(second->chosen->next);
    EXPECT_EQ(smallTsuPairShape(second, second->chosen, dot), c.joined) << c.joined;
    freeTextLineBp(second);
  }
}

}  // namespace
}  // namespace quvel::kestrun
