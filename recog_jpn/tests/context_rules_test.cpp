// The per-box context rules, the band test and the merge-code split on
// tiny hand-built lines: a 1-bit page where each test draws the ink the
// rules measure, the line figures of rcg__ set by hand, every code allowed
// and the flag table cleared (both put back afterwards).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "classify/fixtures/fixture_dictionary.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/letter_rules.h"
#include "recog_jpn/line_passes.h"
#include "recog_jpn/merged_boxes.h"
#include "recog_jpn/punctuation_rules.h"
#include "recog_jpn/rule_codes.h"
#include "recog_jpn/tests/line_boxes.h"
#include "recog_jpn/tests/small_set_suite.h"

namespace quvel::kestrun {
namespace {

using namespace sj;
using test::addPartRing;
using test::addReadBox;
using test::firstCodes;

constexpr int kPageWidth = 512, kPageHeight = 64, kRowBytes = kPageWidth / 8;

class ContextRules : public ::testing::Test {
 protected:
  ContextRules() : pixels_(kRowBytes * kPageHeight) {
    line_.x1 = 0, line_.y1 = 0, line_.x2 = 499, line_.y2 = 39;
    line_.stdWidth = line_.stdHeight = 40;
    line_.goodDistance = 300;
    image_.pixels = pixels_.data();
    image_.bytesPerRow = kRowBytes;
    image_.height = kPageHeight;
    image_.width = kPageWidth;
    image_.bitsPerPixel = 1;
  }
  ~ContextRules() override {
    freeRecgList(&line_.recg);
  }

  void ink(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) pixels_[y * kRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  // A square outline: ink with a hole.
  void ring(int x1, int y1, int x2, int y2) {
    ink(x1, y1, x2, y1), ink(x1, y2, x2, y2), ink(x1, y1, x1, y2), ink(x2, y1, x2, y2);
  }
  Recg* box(int x1, int y1, int x2, int y2, std::uint16_t code, std::int16_t distance = 100,
            std::int16_t kind = kSegPlain) {
    return addReadBox(&line_, {x1, y1, x2, y2}, code, distance, kind);
  }
  void vertical() {
    rcg__.direction = 1;
    line_.x1 = 0, line_.y1 = 0, line_.x2 = 39, line_.y2 = 499;
  }
  void runRules() { applyBoxRules(&image_, &line_, line_.recg, line_.recg->next); }
  RuleBox measured(Recg* b) { return measureRuleBox(&image_, &line_, line_.recg, b); }

  // A box of `code` on `rect`: the rule's result and the first code after it.
  struct RuleCase {
    quvel::Rect rect;
    std::uint16_t code;
    std::int16_t result;
    std::uint16_t expect;
  };
  template <std::size_t N>
  void checkRule(std::int16_t (*rule)(const RuleBox&), const RuleCase (&cases)[N]) {
    for (const RuleCase& c : cases) {
      Recg* b = box(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, c.code);
      EXPECT_EQ(rule(measured(b)), c.result) << c.rect.x1;
      EXPECT_EQ(b->codes[0], c.expect) << c.rect.x1;
    }
  }

  TextLine line_{};
  CPICT_INFO image_{};

 private:
  test::RecogTablesForRules tables_;
  std::vector<std::uint8_t> pixels_;
};

// ---- Frame

TEST_F(ContextRules, ZoneFromTheLineThirdsAndFromTheFittedCentreLine) {
  line_.y2 = 30;  // third = 10
  struct Case {
    int y1, y2;
    std::int16_t zone;
  } cases[] = {{8, 11, 0} /* cy 9 */, {9, 12, 1} /* cy 10: on the boundary */, {17, 20, 1}, {19, 22, 2}};
  for (const Case& c : cases) {
    Recg* b = box(10, c.y1, 13, c.y2, kComma);
    EXPECT_EQ(boxZone(&line_, b), c.zone) << c.y1;
  }
  // Vertical: on line.x2 - third is the middle band, on line.x1 + third the left one.
  vertical();
  line_.x2 = 30;
  Recg* onRight = box(19, 10, 22, 13, kComma);  // cx = 20
  Recg* onLeft = box(9, 10, 12, 13, kComma);    // cx = 10
  EXPECT_EQ(boxZone(&line_, onRight), 1);
  EXPECT_EQ(boxZone(&line_, onLeft), 0);
  // A usable centre line decides instead (t = 8): 9 below it is the lower band.
  rcg__.direction = 0;
  line_.x2 = 499, line_.y2 = 30;
  rcg__.fitCount = 5, rcg__.fitResidual = 1, rcg__.centreSlope = 0.0001f, rcg__.centreOffset = 2;
  Recg* low = box(100, 10, 103, 13, kComma);  // cy 11, line at ~2.01
  EXPECT_EQ(boxZone(&line_, low), 2);
  rcg__.centreSlope = 0;  // a zero slope: the thirds again
  EXPECT_EQ(boxZone(&line_, low), 1);
}

TEST_F(ContextRules, DriverVisitsAlternativesBeforeLaterBoxesAndTheBoxesBackwards) {
  Recg* a = box(0, 0, 9, 9, 0x88A0);
  Recg* b = box(10, 0, 19, 9, 0x88A0);
  Recg* c = box(20, 0, 29, 9, 0x88A0);
  Recg* aAlt = test::addMergeAlternative(a, c, 0x88A0, 100);
  Recg* aAlt2 = test::addMergeAlternative(a, c, 0x88A0, 100);
  Recg* bAlt = test::addMergeAlternative(b, c->next, 0x88A0, 100);
  std::vector<Recg*> order;
  forEachBoxLastFirst(line_.recg, a, [&](Recg* r) { order.push_back(r); });
  EXPECT_EQ(order, (std::vector<Recg*>{aAlt2, aAlt, bAlt, c, b, a}));
}

TEST_F(ContextRules, DriverSkipsFlatBoxesAndTrustedLearnedReadings) {
  // 〃 in the upper band becomes ” whenever the box is judged.
  struct Case {
    quvel::Rect rect;
    std::uint16_t learned;
    std::int16_t distance;
    std::uint16_t expect;
  } cases[] = {
      {{10, 0, 20, 8}, 1, 669, kDitto}, {{30, 0, 40, 8}, 1, 670, kCloseDouble}, {{50, 0, 60, 8}, 0, 100, kCloseDouble},
      {{70, 0, 70, 8}, 0, 100, kDitto},  {{80, 4, 90, 4}, 0, 100, kDitto},
  };
  for (const Case& c : cases) box(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, kDitto, c.distance)->learned = c.learned;
  runRules();
  std::vector<std::uint16_t> expect;
  for (const Case& c : cases) expect.push_back(c.expect);
  EXPECT_EQ(firstCodes(line_.recg), expect);
}

TEST_F(ContextRules, TheLineDriverTableHoldsTheSplitAndTheRules) {
  EXPECT_EQ(linePasses().splitMergedBoxes, &splitMergedBoxes);
  EXPECT_EQ(linePasses().applyBoxRules, &applyBoxRules);
}

// ---- Quote, small-mark and bar rules

TEST_F(ContextRules, QuoteRule) {
  // A large 〃 in the upper band: ”, and the later rules still run (0).
  Recg* ditto = box(10, 0, 35, 12, kDitto);
  EXPECT_EQ(quoteRule(measured(ditto)), 0);
  EXPECT_EQ(ditto->codes[0], kCloseDouble);
  // A small 、 high in a horizontal line is ’; in a vertical line it stays.
  Recg* comma = box(50, 0, 55, 5, kIdeoComma);
  EXPECT_EQ(quoteRule(measured(comma)), 1);
  EXPECT_EQ(comma->codes[0], kCloseSingle);
  vertical();
  Recg* vComma = box(2, 100, 7, 105, kIdeoComma);
  EXPECT_EQ(quoteRule(measured(vComma)), 0);
  EXPECT_EQ(vComma->codes[0], kIdeoComma);
}

TEST_F(ContextRules, SmallMarkRuleOnSetAsideBoxes) {
  // A 。 too tall to be judged by height alone, filling its box: ．
  ink(10, 22, 25, 37);
  Recg* solid = box(10, 22, 25, 37, kIdeoStop, 100, 5);
  EXPECT_EQ(smallMarkRule(measured(solid)), 1);
  EXPECT_EQ(solid->codes[0], kPeriod);
  // 。 drawn as a ring: stays 。
  ring(30, 22, 45, 37);
  Recg* hollow = box(30, 22, 45, 37, kIdeoStop, 100, 5);
  EXPECT_EQ(smallMarkRule(measured(hollow)), 1);
  EXPECT_EQ(hollow->codes[0], kIdeoStop);
  // ， wider than tall: ．
  Recg* flatComma = box(50, 30, 57, 35, kComma, 100, 5);
  EXPECT_EQ(smallMarkRule(measured(flatComma)), 1);
  EXPECT_EQ(flatComma->codes[0], kPeriod);
  // A kana not small enough to be a mark is left for the small-kana rule.
  Recg* tsu = box(70, 20, 86, 36, kHiraTsu, 100, 5);
  EXPECT_EQ(smallMarkRule(measured(tsu)), 0);
  EXPECT_EQ(tsu->codes[0], kHiraTsu);
}

// A set-aside dot read ． taller than wide by a third, on a line of
// standard size 40: one of a period's size (at most 8 high) is a blurred
// period, a taller one a comma with its tail.
TEST_F(ContextRules, SetAsideDotTallerThanWideIsACommaOnlyPastAPeriodsSize) {
  struct Case {
    int w, h;
    std::uint16_t expect;
  };
  const Case cases[] = {{5, 7, kPeriod}, {3, 5, kPeriod}, {6, 8, kPeriod}, {6, 10, kComma}, {8, 12, kComma}};
  int x = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    ink(x, 36 - c.h, x + c.w - 1, 35);
    Recg* dot = box(x, 36 - c.h, x + c.w - 1, 35, kPeriod, 100, 5);
    EXPECT_EQ(smallMarkRule(measured(dot)), 1);
    EXPECT_EQ(dot->codes[0], c.expect);
    x += 20;
  }
}

TEST_F(ContextRules, SmallMarkRuleOnOtherBoxes) {
  getCharAttrFlagTable()[kIdeoStop] = kFlagMaySmall;  // a large 。 is still judged
  const RuleCase cases[] = {
      {{10, 15, 17, 22}, capital('O'), 1, kMiddleDot},   // small Ｏ mid-line
      {{30, 0, 37, 7}, small('o'), 1, kSemiVoiced},      // high
      {{50, 16, 55, 21}, kIdeoStop, 1, kMiddleDot},       // small 。 mid-line
      {{70, 28, 79, 37}, kIdeoStop, 2, kIdeoStop},        // 。 low, not tiny
      {{80, 30, 88, 38}, kIdeoStop, 2, kPeriod},          // 。 low and tiny
      {{90, 2, 110, 30}, kIdeoStop, 0, capital('O')},     // large 。
      {{120, 30, 124, 38}, kDigit1, 1, kIdeoComma},       // １ low
      {{130, 30, 136, 38}, kDitto, 1, kOpenDouble},
      {{140, 0, 146, 8}, kCloseSingle, 0, kCloseSingle},
      {{150, 16, 165, 18}, kPeriod, 1, kCodeLongVowel},   // elongated dot
  };
  checkRule(smallMarkRule, cases);
}

TEST_F(ContextRules, LargeStopFallsBackWhenCapitalOIsRefused) {
  getCharAttrFlagTable()[kIdeoStop] = kFlagMaySmall;
  getRcgAttrtbl()[capital('O')] = 0;
  getRcgAttrtbl()[small('o')] = 0;
  Recg* b = box(90, 2, 110, 30, kIdeoStop);
  EXPECT_EQ(smallMarkRule(measured(b)), 1);
  EXPECT_EQ(b->codes[0], kDigit0);
}

TEST_F(ContextRules, BarRuleHorizontal) {
  ink(10, 36, 40, 37);
  const RuleCase cases[] = {
      {{10, 36, 40, 37}, kCodeLongVowel, 1, kLowLine},  // long flat stroke, low
      {{50, 19, 80, 20}, kCodeLongVowel, 1, kCodeMinus},  // mid-line
      {{90, 10, 95, 30}, kEquals, 0, kColon},
      {{200, 0, 201, 39}, kCodeLongVowel, 1, small('l')},  // tall thin stroke
  };
  checkRule(barRule, cases);
}

TEST_F(ContextRules, BarRuleVertical) {
  vertical();
  const RuleCase cases[] = {
      {{18, 10, 20, 40}, 0x88A0, 1, kCodeLongVowel},  // long thin stroke
      {{18, 60, 20, 70}, 0x88A0, 0, kCodeMinus},      // short thin stroke, middle band
      {{18, 80, 20, 110}, kColon, 1, kColon},         // a thin mark stays
  };
  checkRule(barRule, cases);
  // Read as a mark of dots, one unbroken stroke is ー; with a gap it stays.
  ink(100, 10, 102, 40);
  ink(150, 10, 152, 20), ink(150, 30, 152, 40);
  const RuleCase strokes[] = {
      {{100, 10, 102, 40}, kColon, 1, kCodeLongVowel},
      {{150, 10, 152, 40}, kColon, 1, kColon},
  };
  checkRule(barRule, strokes);
  // Ｌ lying flat reads as 」 when that is among its candidates.
  Recg* el = box(5, 150, 35, 160, capital('L'));
  ASSERT_EQ(setcode2cand(el, kCloseCorner), 0);
  ASSERT_EQ(setcode2cand(el, capital('L')), 0);
  EXPECT_EQ(barRule(measured(el)), 1);
  EXPECT_EQ(el->codes[0], kCloseCorner);
  // A box read by the English recogniser is left alone.
  Recg* english = box(18, 200, 20, 240, 0x88A0);
  english->workMark = 1;
  EXPECT_EQ(barRule(measured(english)), 0);
  EXPECT_EQ(english->codes[0], 0x88A0);
}

TEST_F(ContextRules, TallStrokeBetweenDigitsIsOneAndIOnlyWhenNothingElseIsAdmitted) {
  box(100, 0, 120, 39, kDigit9);
  Recg* stroke = box(130, 0, 131, 39, kCodeMinus);
  box(140, 0, 160, 39, kDigit0);
  EXPECT_EQ(barRule(measured(stroke)), 1);
  EXPECT_EQ(stroke->codes[0], kDigit1);
  Recg* alone = box(300, 0, 301, 39, kCodeMinus);
  getRcgAttrtbl()[small('l')] = 0;
  getRcgAttrtbl()[kDigit1] = 0;
  EXPECT_EQ(barRule(measured(alone)), 1);
  EXPECT_EQ(alone->codes[0], capital('I'));
}

// ---- Bracket, Latin case and small-kana rules

TEST_F(ContextRules, BracketOrR) {
  ring(10, 0, 20, 30);
  Recg* hollowWhite = box(10, 0, 20, 30, kCloseWhite);
  EXPECT_EQ(bracketOrRRule(measured(hollowWhite)), 0);
  Recg* plainWhite = box(30, 0, 40, 30, kCloseWhite);
  EXPECT_EQ(bracketOrRRule(measured(plainWhite)), 1);
  EXPECT_EQ(plainWhite->codes[0], kCloseCorner);
  Recg* highR = box(50, 0, 60, 12, small('r'));
  EXPECT_EQ(bracketOrRRule(measured(highR)), 1);
  EXPECT_EQ(highR->codes[0], kOpenCorner);
  // Beside Latin letters 『 low in the line is ｒ.
  box(70, 15, 80, 35, small('a'));
  Recg* white = box(82, 15, 92, 35, kOpenWhite);
  EXPECT_EQ(bracketOrRRule(measured(white)), 1);
  EXPECT_EQ(white->codes[0], small('r'));
}

TEST_F(ContextRules, LatinCaseFromTheNeighboursTop) {
  rcg__.capitalHeight = 30, rcg__.smallLetterHeight = 20;
  struct Case {
    std::uint16_t neighbour;
    std::uint16_t expect;
  } cases[] = {{capital('B'), capital('O')}, {small('n'), small('o')}};
  int x = 10;
  for (const Case& c : cases) {
    Recg* o = box(x, 15, x + 15, 37, capital('O'));  // between the two heights
    box(x + 20, 15, x + 35, 37, c.neighbour);
    EXPECT_EQ(latinCaseRule(measured(o)), 1);
    EXPECT_EQ(o->codes[0], c.expect) << std::hex << c.neighbour;
    x += 100;
  }
  // More than 10 Latin letters: size alone.
  rcg__.latinCount = 11;
  Recg* tall = box(300, 8, 315, 37, small('s'));
  box(320, 15, 335, 37, small('n'));
  EXPECT_EQ(latinCaseRule(measured(tall)), 1);
  EXPECT_EQ(tall->codes[0], capital('S'));
}

// A g as tall as the line's capitals: in a horizontal line level with the
// capital beside it, it hangs below no base line and is a 9; standing
// upright in a vertical line it keeps its reading, as its tail, not its
// case, makes it that tall. An ｓ of that height is a capital there.
TEST_F(ContextRules, UprightGInAVerticalLineIsNotMadeANine) {
  rcg__.capitalHeight = 30, rcg__.smallLetterHeight = 20;
  Recg* level = box(100, 8, 119, 37, small('g'));
  box(122, 8, 141, 37, capital('B'));
  EXPECT_EQ(latinCaseRule(measured(level)), 1);
  EXPECT_EQ(level->codes[0], kDigit9);
  vertical();
  Recg* g = box(10, 110, 29, 139, small('g'));
  EXPECT_EQ(latinCaseRule(measured(g)), 0);
  EXPECT_EQ(g->codes[0], small('g'));
  Recg* s = box(10, 150, 29, 179, small('s'));
  EXPECT_EQ(latinCaseRule(measured(s)), 1);
  EXPECT_EQ(s->codes[0], capital('S'));
}

TEST_F(ContextRules, SmallKanaRule) {
  rcg__.kanaHeight = 40;
  // Without a usable centre line: full-size neighbours whose centres lie
  // higher by more than 1/18 of the kana height.
  struct Case {
    std::uint16_t code;
    std::uint16_t expect;
  } cases[] = {{kKataA, 0x8340}, {kKataKa, kKataSmallKa}, {kKanjiTalent, kKanjiTalent}};
  int x = 0;
  for (const Case& c : cases) {
    box(x, 0, x + 35, 39, 0x88A0);
    Recg* k = box(x + 40, 7, x + 70, 38, c.code);  // 0.8 of the kana height, low
    box(x + 75, 0, x + 110, 39, 0x88A0);
    // A kanji is not judged small without a centre line.
    EXPECT_EQ(smallKanaRule(measured(k)), c.code == c.expect ? 0 : 1) << std::hex << c.code;
    EXPECT_EQ(k->codes[0], c.expect) << std::hex << c.code;
    x += 120;
  }
  // Below a usable fitted centre line: 工 ェ, 才 ォ, 力 ヵ.
  rcg__.fitCount = 5, rcg__.fitResidual = 1, rcg__.centreSlope = 0.0001f, rcg__.centreOffset = 20;
  for (const auto& [from, to] : {std::pair{kKanjiWork, kKataSmallE}, std::pair{kKanjiTalent, kKataSmallO},
                                 std::pair{kKanjiPower, kKataSmallKa}}) {
    Recg* low = box(450, 20, 470, 38, from);
    EXPECT_EQ(smallKanaRule(measured(low)), 1) << std::hex << from;
    EXPECT_EQ(low->codes[0], to) << std::hex << from;
  }
  // Full size on the centre line: stays.
  Recg* big = box(400, 0, 439, 39, kKataA);
  EXPECT_EQ(smallKanaRule(measured(big)), 0);
  EXPECT_EQ(big->codes[0], kKataA);
}

TEST_F(ContextRules, SmallKanaReadOnAFullSizeBoxTakesTheFullForm) {
  rcg__.kanaHeight = 40;
  rcg__.fitCount = 5, rcg__.fitResidual = 1, rcg__.centreSlope = 0.0001f, rcg__.centreOffset = 20;
  // On the centre line at full height: the full form, ヵ and ヶ included.
  struct Case {
    std::uint16_t code;
    std::uint16_t expect;
  } cases[] = {{0x82A1, 0x82A2}, {0x82C1, 0x82C2}, {0x8387, 0x8388}, {kKataSmallKe, kKataKe},
               {kKataSmallKa, kKataKa}};
  int x = 0;
  for (const Case& c : cases) {
    box(x, 0, x + 35, 39, 0x88A0);
    Recg* k = box(x + 40, 2, x + 72, 37, c.code);
    EXPECT_EQ(smallKanaRule(measured(k)), 1) << std::hex << c.code;
    EXPECT_EQ(k->codes[0], c.expect) << std::hex << c.code;
    x += 80;
  }
  // Half size on the base of the line: stays small.
  for (const std::uint16_t code : {std::uint16_t{0x82E1}, kKataSmallKe}) {
    Recg* low = box(450, 20, 470, 38, code);
    EXPECT_EQ(smallKanaRule(measured(low)), 0) << std::hex << code;
    EXPECT_EQ(low->codes[0], code) << std::hex << code;
  }
}

TEST_F(ContextRules, SmallKanaInAVerticalLineLiesRightOfItsNeighbours) {
  vertical();
  rcg__.kanaHeight = rcg__.kanaWidth = 40;
  box(0, 0, 39, 39, 0x88A0);
  Recg* right = box(14, 50, 39, 79, kKataA);
  Recg* centred = box(5, 90, 34, 119, kKataA);
  box(0, 130, 39, 169, 0x88A0);
  EXPECT_EQ(smallKanaRule(measured(right)), 1);
  EXPECT_EQ(right->codes[0], 0x8340);
  EXPECT_EQ(smallKanaRule(measured(centred)), 0);
  EXPECT_EQ(centred->codes[0], kKataA);
}

TEST_F(ContextRules, LocalCentreWithNeighboursOverOneAnother) {
  rcg__.kanaHeight = 40;
  // Two full-size boxes at the same x centre around the box: no line
  // through them; without a usable centre line the box's own centre is
  // expected (not small).
  Recg* before = box(0, 0, 39, 39, 0x88A0);
  Recg* small = box(10, 40, 20, 50, kKataA);
  Recg* after = box(0, 0, 39, 39, 0x88A0);
  (void)before, (void)after;
  EXPECT_EQ(localCentreSmall(measured(small), 15, 45, false), 0);
  rcg__.fitCount = 5, rcg__.fitResidual = 1, rcg__.centreSlope = 0.0001f, rcg__.centreOffset = 20;
  EXPECT_EQ(localCentreSmall(measured(small), 15, 45, false), 1);
}

// ---- Merge-code split

class MergeSplit : public test::WithSmallSet<ContextRules> {
 protected:
  std::int16_t split() { return splitMergedBoxes(&image_, &line_, line_.recg, line_.recg->next); }
  std::vector<quvel::Rect> rects() const {
    std::vector<quvel::Rect> out;
    for (const Recg* b = line_.recg->next; b != line_.recg; b = b->next) out.push_back({b->x1, b->y1, b->x2, b->y2});
    return out;
  }
};

TEST_F(MergeSplit, BoxWithoutPartsIsHalvedFromDistance240) {
  ink(10, 5, 17, 30), ink(22, 5, 29, 30);
  box(0, 0, 5, 30, 0x88A0);
  box(10, 5, 29, 30, kMerge, 239);
  ASSERT_EQ(split(), kRcgOk);
  EXPECT_EQ(firstCodes(line_.recg), (std::vector<std::uint16_t>{0x88A0, kMerge}));

  line_.recg->prev->distances[0] = 240;
  ASSERT_EQ(split(), kRcgOk);
  const std::vector<quvel::Rect> got = rects();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], (quvel::Rect{10, 5, 17, 30}));  // fitted to the left ink
  EXPECT_EQ(got[2], (quvel::Rect{22, 5, 29, 30}));
  for (const std::uint16_t code : firstCodes(line_.recg)) EXPECT_NE(code, kMerge);
  EXPECT_EQ(line_.recg->next->next->segKind, kSegPlain);
}

TEST_F(MergeSplit, OnePixelWideBoxStaysWhole) {
  box(10, 5, 10, 30, kMerge, 500);
  ASSERT_EQ(split(), kRcgOk);
  EXPECT_EQ(rects().size(), 1u);
}

TEST_F(MergeSplit, RingPartsTakeThePlaceOfTheBox) {
  box(0, 0, 5, 30, 0x88A0);
  Recg* one = box(10, 0, 40, 30, kMerge, 100, kSegRing);
  addPartRing(one, {{10, 0, 24, 30}});
  Recg* three = box(50, 0, 80, 30, kMerge, 100);
  addPartRing(three, {{50, 0, 59, 30}, {60, 0, 69, 30}, {70, 0, 80, 30}});
  box(90, 0, 95, 30, 0x88A1);
  ASSERT_EQ(split(), kRcgOk);
  EXPECT_EQ(rects(), (std::vector<quvel::Rect>{{0, 0, 5, 30},
                                               {10, 0, 24, 30},
                                               {50, 0, 59, 30},
                                               {60, 0, 69, 30},
                                               {70, 0, 80, 30},
                                               {90, 0, 95, 30}}));
  for (const Recg* b = line_.recg->next; b != line_.recg; b = b->next) {
    EXPECT_EQ(b->next->prev, b);
    EXPECT_EQ(b->alternatives, nullptr);
  }
}

TEST_F(MergeSplit, OutOfMemoryLeavesTheListWhole) {
  // The half copy cannot be had: nothing is linked.
  box(10, 5, 29, 30, kMerge, 500);
  {
    alloc::FailNthAllocation fail(1);
    EXPECT_EQ(split(), kRcgNoMemoryLoading);
  }
  EXPECT_EQ(rects().size(), 1u);
  // A ring copy cannot be had (first or second part): the ring stays on
  // its box and the copies made are given back.
  for (unsigned long nth = 1; nth <= 2; ++nth) {
    freeRecgList(&line_.recg);
    Recg* ringed = box(50, 0, 80, 30, kMerge, 100);
    addPartRing(ringed, {{50, 0, 59, 30}, {60, 0, 69, 30}});
    {
      alloc::FailNthAllocation fail(nth);
      EXPECT_EQ(split(), kRcgNoMemoryLoading) << nth;
    }
    EXPECT_EQ(rects().size(), 1u);
    EXPECT_EQ(ringed->segKind, kSegRing);
    EXPECT_EQ(countChain(ringed->alternatives, ringed), 2);
  }
}

}  // namespace
}  // namespace quvel::kestrun
