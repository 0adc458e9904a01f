// The path choice of a line: copies of settled boxes, shortest paths over
// runs of undecided boxes, ties, the rings of joined boxes, specks left out,
// pieces read as marks they do not fit or that crowd the box after them,
// pieces of one cut character against two characters, kana weighed by
// the nearer of their size twins, strokes cut off the left of a kanji, and
// running out of memory.

#include "recog_jpn/segment_path.h"

#include <gtest/gtest.h>

#include "engine/linerecog/fixtures/test_lines.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/shape_weight.h"
#include "recog_jpn/tests/line_boxes.h"

namespace quvel::kestrun {
namespace {

using dorvane::testing::TestField;
using test::addMergeAlternative;
using test::addPartRing;
using test::addReadBox;
using test::firstCodes;

// Kanji that no weight rule names.
constexpr std::uint16_t kA = 0x88A0, kB = 0x88A1, kC = 0x88A2, kMerged = 0x88A3;

// A horizontal line without Japanese statistics: every plain box weighs
// 1.2, every merge alternative without a rule 1.0.
class SegmentPath : public ::testing::Test {
 protected:
  SegmentPath() {
    rcg__ = RcgCommon{};
    rcg__.stdWidth = rcg__.stdHeight = 40;
    line_ = field_.addLine({0, 0, 399, 39}, {});
  }
  Recg* box(int i, std::uint16_t code, std::int16_t d, std::int16_t kind = kSegPlain) {
    return addReadBox(line_, {i * 45, 0, i * 45 + 39, 39}, code, d, kind);
  }
  std::int16_t choose() { return selectSegmentPath(&field_->attr, line_, line_->recg, &line_->chosen); }
  // On a new line of `field`: plain boxes reading kA and kB at 500, a
  // settled kC after them, and the merge alternative over the first two
  // that reads `code` at `distance`, which is returned.
  Recg* twoBoxesAndTheirMerge(TestField& field, std::uint16_t code, std::int16_t distance) {
    line_ = field.addLine({0, 0, 399, 39}, {});
    Recg* a = box(0, kA, 500);
    Recg* b = box(1, kB, 500);
    box(2, kC, 500, 20);
    return addMergeAlternative(a, b->next, code, distance);
  }
  // Makes line_ a fresh horizontal 40-pixel line of `field` whose good
  // distance is 1000.
  void freshLine(TestField& field) {
    line_ = field.addLine({0, 0, 399, 39}, {});
    line_->stdWidth = line_->stdHeight = 40;
    line_->goodDistance = 1000;
  }

  TestField field_;
  TextLine* line_;
};

TEST_F(SegmentPath, SettledBoxesAreCopiedBoxForBoxAndOnlyJoinedBoxesKeepTheirRing) {
  box(0, kA, 300, 20);
  Recg* joined = box(1, kB, 400, kSegRing);
  addPartRing(joined, {{45, 0, 60, 39}, {62, 0, 84, 39}});
  box(2, kC, 500, 5);
  Recg* accepted = box(3, kA, 600, 120);
  addMergeAlternative(accepted, accepted->next, kMerged, 10);  // not read: the box is settled
  ASSERT_EQ(choose(), kRcgOk);

  ASSERT_EQ(numberOfRecgs(line_->chosen), 4);
  const Recg* b = line_->recg->next;
  for (const Recg* c = line_->chosen->next; c != line_->chosen; c = c->next, b = b->next) {
    EXPECT_NE(c, b);
    EXPECT_EQ(c->codes[0], b->codes[0]);
    EXPECT_EQ(c->segKind, b->segKind);
    EXPECT_EQ(c->x1, b->x1);
    EXPECT_EQ(c->distances[0], b->distances[0]);
    EXPECT_EQ(c->alternatives, c->segKind == kSegRing ? b->alternatives : nullptr) << c->segKind;
  }
  // The box list keeps owning the ring.
  EXPECT_EQ(rrpDpclr(line_), 1);
  EXPECT_EQ(line_->chosen->next->next->alternatives, nullptr);
}

TEST_F(SegmentPath, AnEmptyOrMissingBoxListGivesAnEmptyChosenList) {
  ASSERT_EQ(choose(), kRcgOk);  // no box list at all
  ASSERT_NE(line_->chosen, nullptr);
  EXPECT_EQ(line_->chosen->next, line_->chosen);
  freeRecgList(&line_->chosen);

  box(0, kA, 300);
  freeRecgBp(line_->recg->next);  // a bare sentinel
  ASSERT_EQ(choose(), kRcgOk);
  EXPECT_EQ(numberOfRecgs(line_->chosen), 0);
}

// An alternative over two boxes against the two plain boxes (500 each, so
// the plain path costs 1.2 x 500 x 2 = 1200): a tie keeps the plain boxes.
TEST_F(SegmentPath, AnAlternativeWinsOnlyWhenStrictlyCheaper) {
  struct Case {
    std::int16_t mergedDistance;
    std::vector<std::uint16_t> chosen;
  };
  for (const Case& c : {Case{600, {kA, kB, kC}}, Case{599, {kMerged, kC}}, Case{700, {kA, kB, kC}}}) {
    SCOPED_TRACE(c.mergedDistance);
    TestField field;
    Recg* merged = twoBoxesAndTheirMerge(field, kMerged, c.mergedDistance);
    Recg* a = line_->recg->next;
    ASSERT_FLOAT_EQ(getBoxShapeWeight(&field->attr, line_, a, a), 1.2f);
    ASSERT_FLOAT_EQ(getBoxShapeWeight(&field->attr, line_, merged, a), 1.0f);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    EXPECT_EQ(firstCodes(line_->chosen), c.chosen);
    for (const Recg* x = line_->chosen->next; x != line_->chosen; x = x->next) EXPECT_EQ(x->alternatives, nullptr);
  }
}

// A merge alternative read い whose second candidate is its small twin ぃ
// (the size rules put い first with its own template's distance): the path
// weighs it by the nearer of the two, so the kana beats its strokes read
// apart (1.2 x 500 x 2 = 1200 against 2 x 550); a second candidate of
// another code, or a twin farther than the first, changes nothing (1400).
TEST_F(SegmentPath, AKanaReadAsItsSizeTwinIsWeighedByTheNearerForm) {
  constexpr std::uint16_t kI = 0x82A2, kSmallI = 0x82A1;
  struct Case {
    const char* what;
    std::uint16_t second;
    std::int16_t secondDistance;
    std::vector<std::uint16_t> chosen;
  };
  const Case cases[] = {
      {"small twin nearer", kSmallI, 550, {kI, kC}},
      {"small twin farther", kSmallI, 800, {kA, kB, kC}},
      {"another code nearer", kC, 550, {kA, kB, kC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    Recg* merged = twoBoxesAndTheirMerge(field, kI, 700);
    merged->codes[1] = c.second;
    merged->distances[1] = static_cast<std::uint16_t>(c.secondDistance);
    merged->candidateCount = 2;
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    EXPECT_EQ(firstCodes(line_->chosen), c.chosen);
  }
}

// Runs between settled boxes and a run that ends the line, where the
// alternative reaches the list head.
TEST_F(SegmentPath, RunsBetweenSettledBoxesAndAtTheEndOfTheLine) {
  box(0, kC, 300, 20);
  Recg* a1 = box(1, kA, 500);
  Recg* b1 = box(2, kB, 500);
  addMergeAlternative(a1, b1->next, kMerged, 900);  // dearer: 1800 against 1200
  box(3, kC, 300, 30);
  Recg* a2 = box(4, kA, 500);
  box(5, kB, 500);
  Recg* c2 = box(6, kC, 500);
  addMergeAlternative(a2, a2->next->next, 0x88A4, 100);  // covers a2, b2: 200 against 1200
  addMergeAlternative(a2->next, line_->recg, 0x88A5, 400);  // covers b2, c2: 800 against 1200
  ASSERT_EQ(choose(), kRcgOk);
  // a2 + b2 merged (200) then c2 (600) = 800 beats a2 then b2 + c2 (600 + 800).
  EXPECT_EQ(firstCodes(line_->chosen), (std::vector<std::uint16_t>{kC, kA, kB, kC, 0x88A4, kC}));
  EXPECT_EQ(line_->chosen->prev->x1, c2->x1);
}

// Ink beside the characters of a 40-pixel line (the zones by thirds of the
// line: no centre line is fitted). A box under 4 pixels on both sides is a
// speck unless it reads as a period or comma at the bottom, where those
// sit; a box of 4 pixels, a bar and every box of a line without a standard
// size are kept.
TEST_F(SegmentPath, SpecksBesideCharactersAreLeftOutButMarksOfTheLineStay) {
  constexpr std::uint16_t kColon = 0x8146, kMiddleDot = 0x8145, kFullStop = 0x8144, kLongVowel = 0x815B;
  struct Case {
    const char* what;
    quvel::Rect rect;
    std::uint16_t code;
    std::int16_t kind;
    std::int16_t lineSize;
    bool kept;
  };
  const Case cases[] = {
      {"colon speck at mid-height", {50, 18, 51, 20}, kColon, kSegPlain, 40, false},
      {"middle-dot speck of a settled kind", {50, 18, 52, 20}, kMiddleDot, 30, 40, false},
      {"period speck at mid-height", {50, 18, 52, 20}, kFullStop, kSegPlain, 40, false},
      {"period speck on the bottom", {50, 35, 52, 37}, kFullStop, kSegPlain, 40, true},
      {"middle dot of four pixels", {50, 18, 53, 21}, kMiddleDot, kSegPlain, 40, true},
      {"short thin bar", {50, 19, 61, 20}, kLongVowel, kSegPlain, 40, true},
      {"speck of a line without a standard size", {50, 18, 51, 20}, kColon, kSegPlain, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    line_ = field.addLine({0, 0, 399, 39}, {});
    line_->stdWidth = line_->stdHeight = c.lineSize;
    box(0, kA, 300);
    addReadBox(line_, c.rect, c.code, 0, c.kind);
    addReadBox(line_, {90, 0, 129, 39}, kB, 300);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    const std::vector<std::uint16_t> expected =
        c.kept ? std::vector<std::uint16_t>{kA, c.code, kB} : std::vector<std::uint16_t>{kA, kB};
    EXPECT_EQ(firstCodes(line_->chosen), expected);
  }
}

// A speck that a merge alternative could cover: when the path takes the
// merge the ink is read with its character; when it keeps the speck apart,
// the speck is left out and the character stays.
TEST_F(SegmentPath, ASpeckMergedIntoItsCharacterOrLeftOut) {
  for (const std::int16_t mergedDistance : {100, 900}) {
    SCOPED_TRACE(mergedDistance);
    TestField field;
    line_ = field.addLine({0, 0, 399, 39}, {});
    line_->stdWidth = line_->stdHeight = 40;
    Recg* a = box(0, kA, 300);
    Recg* speck = addReadBox(line_, {41, 18, 42, 20}, 0x8146, 0);
    addReadBox(line_, {90, 0, 129, 39}, kB, 300, 20);
    addMergeAlternative(a, speck->next, kMerged, mergedDistance);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    EXPECT_EQ(firstCodes(line_->chosen),
              mergedDistance == 100 ? (std::vector<std::uint16_t>{kMerged, kB}) : (std::vector<std::uint16_t>{kA, kB}));
  }
}

// Two pieces between two kanji of a 40-pixel line whose good distance is
// 1000, each read at distance 0, and their union read at `unionDistance`.
// Pieces that do not fit their reading (the two dots of a ： each read as
// ：, the dot of an ｉ read as a ・ far smaller than this line's ・, the
// left stroke of リ read as a ： too thin for its dots, a ・ of the right
// size nearer to its neighbour than a fifth of the line's size) count
// the good distance and give way to the union; marks that fit the line stay
// apart from a neighbour whose union with them reads poorly.
TEST_F(SegmentPath, PiecesReadAsMarksTheyDoNotFitTakeTheirUnion) {
  constexpr std::uint16_t kColon = 0x8146, kMiddleDot = 0x8145, kSmallL = 0x828C, kSmallI = 0x8289;
  constexpr std::uint16_t kKanaNo = 0x836D, kKataRi = 0x838A;  // ノ, リ
  struct Piece {
    quvel::Rect rect;
    std::uint16_t code;
  };
  struct Case {
    const char* what;
    Piece first, second;
    std::uint16_t unionCode;
    std::int16_t unionDistance;
    bool united;
  };
  const Case cases[] = {
      {"colon cut into its dots", {{50, 10, 53, 13}, kColon}, {{50, 26, 53, 29}, kColon}, kColon, 30, true},
      {"i cut into dot and stem", {{50, 8, 53, 11}, kMiddleDot}, {{50, 16, 53, 39}, kSmallL}, kSmallI, 30, true},
      {"stroke of two pixels read as a colon", {{50, 5, 51, 22}, kColon}, {{56, 0, 75, 39}, kKanaNo}, kKataRi, 350, true},
      {"middle dot of the line's size", {{50, 17, 55, 22}, kMiddleDot}, {{64, 0, 103, 39}, kB}, kMerged, 200, false},
      {"middle dot two pixels from the rest of its character", {{50, 17, 55, 22}, kMiddleDot}, {{58, 0, 85, 39}, kB},
       kMerged, 200, true},
      {"colon of the line's size", {{50, 10, 53, 29}, kColon}, {{58, 0, 97, 39}, kB}, kMerged, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    freshLine(field);
    box(0, kA, 300);
    Recg* first = addReadBox(line_, c.first.rect, c.first.code, 0);
    // A second mark or ｌ is read at distance 0, other characters at 300.
    const bool secondIsMark = c.second.code == kColon || c.second.code == kSmallL;
    Recg* second = addReadBox(line_, c.second.rect, c.second.code, secondIsMark ? 0 : 300);
    addReadBox(line_, {150, 0, 189, 39}, kC, 300, 20);
    addMergeAlternative(first, second->next, c.unionCode, c.unionDistance);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    const std::vector<std::uint16_t> expected = c.united ? std::vector<std::uint16_t>{kA, c.unionCode, kC}
                                                         : std::vector<std::uint16_t>{kA, c.first.code, c.second.code, kC};
    EXPECT_EQ(firstCodes(line_->chosen), expected);
  }
}

// A vertical 40-pixel line: a dot of a ・'s size read at distance 0 above
// a stroke read as ｌ at 0, their union read as ｉ at 30. Three pixels
// above the stroke the dot is the ｉ's; in a cell of its own, 12 pixels
// from the kanji above and the stroke below, it stays a ・.
TEST_F(SegmentPath, MiddleDotCrowdingItsNeighbourInAVerticalLineJoinsIt) {
  constexpr std::uint16_t kMiddleDot = 0x8145, kSmallL = 0x828C, kSmallI = 0x8289;
  struct Case {
    std::int32_t dotTop;
    bool united;
  };
  for (const Case& c : {Case{52, true}, Case{52 - 9, false}}) {
    SCOPED_TRACE(c.dotTop);
    TestField field;
    rcg__.direction = 1;
    line_ = field.addLine({0, 0, 39, 399}, {});
    line_->stdWidth = line_->stdHeight = 40;
    line_->goodDistance = 1000;
    addReadBox(line_, {0, 0, 39, 30}, kA, 300);
    Recg* dot = addReadBox(line_, {17, c.dotTop, 22, c.dotTop + 5}, kMiddleDot, 0);
    Recg* stroke = addReadBox(line_, {18, 61, 21, 90}, kSmallL, 0);
    addReadBox(line_, {0, 150, 39, 189}, kC, 300, 20);
    addMergeAlternative(dot, stroke->next, kSmallI, 30);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    EXPECT_EQ(firstCodes(line_->chosen), c.united ? (std::vector<std::uint16_t>{kA, kSmallI, kC})
                                                   : (std::vector<std::uint16_t>{kA, kMiddleDot, kSmallL, kC}));
  }
}

// A vertical 40-pixel line: a dot read as 、 or 。 at distance 0 above a
// sweep read as ノ at 200, their union read as ン at 300. Two pixels above
// the sweep the dot is the ン's; a stop of its own lies half a cell above
// the character after it, however near it follows the one before; a
// period right before a Latin letter (.deb) is the Latin run's.
TEST_F(SegmentPath, StopCrowdingTheKanaAfterItJoinsIt) {
  constexpr std::uint16_t kIdeoComma = 0x8141, kIdeoStop = 0x8142, kKanaNo = 0x836D, kKanaN = 0x8393;
  constexpr std::uint16_t kSmallD = 0x8284;
  struct Case {
    const char* what;
    std::uint16_t stop;
    std::int32_t stopTop;
    std::uint16_t after;
    bool united;
  };
  const Case cases[] = {
      {"comma two pixels above the sweep", kIdeoComma, 52, kKanaNo, true},
      {"stop two pixels above the sweep", kIdeoStop, 52, kKanaNo, true},
      {"comma in a cell of its own", kIdeoComma, 32, kKanaNo, false},
      {"period two pixels before a Latin letter", kIdeoStop, 52, kSmallD, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    rcg__.direction = 1;
    line_ = field.addLine({0, 0, 39, 399}, {});
    line_->stdWidth = line_->stdHeight = 40;
    line_->goodDistance = 1000;
    addReadBox(line_, {0, 0, 39, 30}, kA, 300);
    Recg* dot = addReadBox(line_, {26, c.stopTop, 31, c.stopTop + 5}, c.stop, 0);
    Recg* sweep = addReadBox(line_, {5, 60, 30, 89}, c.after, 200);
    addReadBox(line_, {0, 150, 39, 189}, kC, 300, 20);
    addMergeAlternative(dot, sweep->next, kKanaN, 300);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    EXPECT_EQ(firstCodes(line_->chosen), c.united ? (std::vector<std::uint16_t>{kA, kKanaN, kC})
                                                   : (std::vector<std::uint16_t>{kA, c.stop, c.after, kC}));
  }
}

// A horizontal 40-pixel line (plain boxes weigh 1.2, merges 1.0): a kanji
// that thin print cut into a stroke (read as ｜ at 100) and the rest (read
// as another kanji at 300) joins when the union spans a character and
// reads within the good distance. Two characters stay apart: when their
// union is longer than a character, when a piece reads well as a Latin
// letter or a bracket, when the union reads poorly, and when a piece
// nearer than the pieces are to each other is left outside (the union
// would be a part of a character).
TEST_F(SegmentPath, CutPiecesOfOneCharacterJoinButTwoCharactersStayApart) {
  constexpr std::uint16_t kBar = 0x8162, kSmallL = 0x828C, kKanaNo = 0x836D, kOpenCorner = 0x8175;
  struct Piece {
    quvel::Rect rect;
    std::uint16_t code;
  };
  struct Case {
    const char* what;
    Piece lead, stroke, rest;  // lead: a piece before the union, none when its code is 0
    std::int16_t unionDistance;
    bool united;
  };
  const Piece rest{{59, 0, 81, 39}, kB};
  const Case cases[] = {
      {"stroke cut from its kanji", {}, {{50, 0, 55, 39}, kBar}, rest, 450, true},
      {"union read beyond the good distance", {}, {{50, 0, 55, 39}, kBar}, rest, 1100, false},
      {"two narrow characters", {}, {{50, 0, 71, 39}, kBar}, {{78, 0, 99, 39}, kB}, 450, false},
      {"a piece read well as a Latin letter", {}, {{50, 0, 55, 39}, kSmallL}, {{64, 0, 86, 39}, kB}, 450, false},
      {"a piece read well as a bracket", {}, {{50, 0, 55, 39}, kOpenCorner}, rest, 450, false},
      {"a nearer piece left outside", {{44, 0, 47, 39}, kKanaNo}, {{49, 0, 51, 39}, kBar}, rest, 450, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    freshLine(field);
    box(0, kA, 300);
    if (c.lead.code != 0) addReadBox(line_, c.lead.rect, c.lead.code, 100);
    Recg* stroke = addReadBox(line_, c.stroke.rect, c.stroke.code, 100);
    Recg* rest = addReadBox(line_, c.rest.rect, c.rest.code, 300);
    addReadBox(line_, {150, 0, 189, 39}, kC, 300, 20);
    addMergeAlternative(stroke, rest->next, kMerged, c.unionDistance);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    std::vector<std::uint16_t> expected{kA};
    if (c.lead.code != 0) expected.push_back(c.lead.code);
    if (c.united) {
      expected.push_back(kMerged);
    } else {
      expected.push_back(c.stroke.code);
      expected.push_back(c.rest.code);
    }
    expected.push_back(kC);
    EXPECT_EQ(firstCodes(line_->chosen), expected);
  }
}

// A horizontal 40-pixel line (plain boxes weigh 1.2, merges 1.0): a stroke
// that thin print cut off the left of a kanji reads at 20 as a letter or a
// bar, the rest of the kanji (0.7 of the standard size) as another kanji at
// 300, their union as the kanji at 450. The stroke counts the line's good
// distance, so the kanji is read whole, whatever the stroke reads; narrow
// characters of their own, pieces too wide, too low or too far apart, and
// a union that reads poorly or spans more than a character stay apart.
TEST_F(SegmentPath, StrokeCutOffTheLeftOfAKanjiJoinsItWhateverTheStrokeReads) {
  constexpr std::uint16_t kBar = 0x8162, kSmallL = 0x828C, kDigit1 = 0x8250, kOpenParen = 0x8169;
  constexpr std::uint16_t kCapitalA = 0x8260, kDigit2 = 0x8251;
  struct Case {
    const char* what;
    std::uint16_t before, stroke;
    quvel::Rect strokeRect;
    std::uint16_t rest;
    quvel::Rect restRect;
    std::int16_t unionDistance;
    bool united;
  };
  const quvel::Rect stroke{50, 0, 55, 39}, rest{59, 0, 86, 39};
  const Case cases[] = {
      {"a stroke read as a Latin letter", kA, kSmallL, stroke, kB, rest, 450, true},
      {"a stroke read as a bar", kA, kBar, stroke, kB, rest, 450, true},
      {"a letter after a Latin letter", kCapitalA, kSmallL, stroke, kB, rest, 450, false},
      {"a stroke read well as a digit", kA, kDigit1, stroke, kB, rest, 450, false},
      {"an opening parenthesis", kA, kOpenParen, stroke, kB, rest, 450, false},
      {"a bracket before a digit", kA, kBar, stroke, kDigit2, rest, 450, false},

      {"a stroke a third of a character wide", kA, kBar, {50, 0, 63, 39}, kB, {66, 0, 86, 39}, 450, false},
      {"a stroke under half a character high", kA, kBar, {50, 22, 55, 39}, kB, rest, 450, false},
      {"a fifth of a character before the rest", kA, kBar, stroke, kB, {64, 0, 90, 39}, 450, false},
      {"a union read at 0.8 of the good distance", kA, kBar, stroke, kB, rest, 800, false},
      {"a union wider than a character and a fifth", kA, kBar, stroke, kB, {59, 0, 105, 39}, 450, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    freshLine(field);
    box(0, c.before, 300);
    Recg* piece = addReadBox(line_, c.strokeRect, c.stroke, 20);
    Recg* part = addReadBox(line_, c.restRect, c.rest, 300);
    addReadBox(line_, {150, 0, 189, 39}, kC, 300, 20);
    addMergeAlternative(piece, part->next, kMerged, c.unionDistance);
    ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
    EXPECT_EQ(firstCodes(line_->chosen), c.united ? (std::vector<std::uint16_t>{c.before, kMerged, kC})
                                                   : (std::vector<std::uint16_t>{c.before, c.stroke, c.rest, kC}));
  }
}

// A vertical 40-pixel line: the roof of a kanji read as へ and the rest
// below it read as 日, both at 200, join into the kanji read at 500.
TEST_F(SegmentPath, KanjiCutAcrossAVerticalLineJoins) {
  constexpr std::uint16_t kHiraHe = 0x82D6, kSun = 0x93FA, kFit = 0x8D87;  // へ 日 合
  TestField field;
  rcg__.direction = 1;
  line_ = field.addLine({0, 400, 39, 799}, {});
  line_->stdWidth = line_->stdHeight = 40;
  line_->goodDistance = 1000;
  addReadBox(line_, {0, 400, 39, 439}, kA, 300);
  Recg* roof = addReadBox(line_, {0, 450, 39, 463}, kHiraHe, 200);
  Recg* rest = addReadBox(line_, {5, 466, 34, 488}, kSun, 200);
  addReadBox(line_, {0, 550, 39, 589}, kC, 300, 20);
  addMergeAlternative(roof, rest->next, kFit, 500);
  ASSERT_EQ(selectSegmentPath(&field->attr, line_, line_->recg, &line_->chosen), kRcgOk);
  EXPECT_EQ(firstCodes(line_->chosen), (std::vector<std::uint16_t>{kA, kFit, kC}));
}

// Every allocation of the path choice fails once in turn: the partial list
// is freed and the pointer cleared.
TEST_F(SegmentPath, RunningOutOfMemoryLeavesNoChosenList) {
  Recg* joined = box(0, kC, 300, kSegRing);
  addPartRing(joined, {{0, 0, 15, 39}, {20, 0, 39, 39}});
  Recg* a = box(1, kA, 500);
  box(2, kB, 500);
  addMergeAlternative(a, line_->recg, kMerged, 100);
  const std::size_t live = alloc::allocLiveBlocks();
  bool succeeded = false;
  for (unsigned long nth = 1; !succeeded && nth < 20; ++nth) {
    SCOPED_TRACE(nth);
    std::int16_t status;
    {
      alloc::FailNthAllocation fail(nth);
      status = choose();
    }
    if (status == kRcgOk) {
      succeeded = true;
      EXPECT_EQ(firstCodes(line_->chosen), (std::vector<std::uint16_t>{kC, kMerged}));
    } else {
      EXPECT_EQ(status, kRcgNoMemoryLoading);
      EXPECT_EQ(line_->chosen, nullptr);
      EXPECT_EQ(alloc::allocLiveBlocks(), live);
    }
  }
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(rrpDpclr(line_), 1);
}

}  // namespace
}  // namespace quvel::kestrun
