// The merge stages of a horizontal line: small marks, narrow boxes, narrow
// pairs and acceptance by pitch, on recognised lines of 40-pixel kanji
// (stdWidth 40, stdGap 4, stdPitch 44, goodDistance 1100).

#include <gtest/gtest.h>

#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/mark_joins.h"
#include "engine/linerecog/narrow_boxes.h"
#include "engine/linerecog/tests/stage_test_support.h"

namespace {

using namespace stagetest;

// 明 drawn as 日 and 月 between two kanji.
std::vector<BoxSpec> meiLine(std::uint16_t left, std::uint16_t right) {
  return {{{0, 0, 39, 39}, kKan, 500},
          {{60, 2, 74, 37}, left, 900},
          {{78, 2, 95, 37}, right, 1000},
          {{110, 0, 149, 39}, kKan, 500}};
}

TEST(JoinSmallMarks, DecidesEachMarkByItsJoins) {
  const std::vector<StageCase> cases = {
      {"no pair reads well: the mark stays 5",
       {{{0, 0, 39, 39}, kKan, 500}, {{42, 30, 47, 37}, kIdeographicComma, 1500}, {{90, 0, 129, 39}, kKan, 500}},
       {},
       {{0, 0, 39, 39}, {42, 30, 47, 37}, {90, 0, 129, 39}},
       {-1, 5, -1}},
      {"left pair reading well joins",
       {{{0, 0, 33, 39}, kKan, 1200}, {{35, 30, 39, 37}, kIdeographicComma, 1500}, {{90, 0, 129, 39}, kKan, 500}},
       {{{0, 0, 39, 39}, kKan, 400}},
       {{0, 0, 39, 39}, {90, 0, 129, 39}},
       {60, -1}},
      {"the right pair wins when it reads better than the left",
       {{{0, 0, 29, 39}, kKan, 1200},
        {{32, 30, 37, 37}, kIdeographicComma, 1500},
        {{46, 0, 75, 39}, kKan, 1200},
        {{120, 0, 159, 39}, kKan, 500}},
       {{{0, 0, 37, 39}, kKan, 600}, {{32, 0, 75, 39}, kKan, 500}},
       {{0, 0, 29, 39}, {32, 0, 75, 39}, {120, 0, 159, 39}},
       {-1, 60, -1}},
      {"a good pair that is not better than its parts drops the mark",
       {{{0, 0, 33, 39}, kKan, 300}, {{35, 30, 39, 37}, kIdeographicComma, 1500}, {{90, 0, 129, 39}, kKan, 500}},
       {{{0, 0, 39, 39}, kKan, 400}},
       {{0, 0, 33, 39}, {35, 30, 39, 37}, {90, 0, 129, 39}},
       {-1, -1, -1}},
      {"a poorly read mark joins both boxes before it",
       {{{0, 0, 14, 39}, kKan, 1300},
        {{17, 0, 30, 39}, kKan, 1300},
        {{33, 30, 38, 37}, kIdeographicComma, 1200},
        {{100, 0, 139, 39}, kKan, 500}},
       {{{17, 0, 38, 39}, kKan, 1500}, {{0, 0, 38, 39}, kKan, 700}, {{0, 0, 30, 39}, kKan, 1400}},
       {{0, 0, 38, 39}, {100, 0, 139, 39}},
       {60, -1}},
  };
  expectStageCases(cases, joinSmallMarks);
}

TEST(JoinSmallMarks, MarkNearerItsRightNeighbourIsDroppedUntried) {
  const StageCase c{"",
                    {{{0, 0, 39, 39}, kKan, 500}, {{60, 30, 65, 37}, kComma, 1500}, {{70, 0, 109, 39}, kKan, 500}},
                    {},
                    {{0, 0, 39, 39}, {60, 30, 65, 37}, {70, 0, 109, 39}},
                    {-1, -1, -1}};
  StageRun run(c);
  EXPECT_EQ(joinSmallMarks(run.recognizer, run.line, nullptr), 1);
  run.expectResult(c);
  EXPECT_EQ(run.recognizer.calls(), 0);
}

// The reads a mark's decision needs, and no more: a mark whose left pair
// reads good joins it without its triple (nor the join of the triple's two
// neighbours) being read; a pair longer along the line than the joined
// box's size test lets a full-size character be is not read at all.
TEST(JoinSmallMarks, ReadsOnlyTheJoinsThatCanDecide) {
  struct Case {
    StageCase stage;
    int reads;
  };
  const Case cases[] = {
      {{"a good pair leaves the triple unread",
        {{{0, 0, 5, 39}, kKan, 1300},
         {{8, 0, 33, 39}, kKan, 1200},
         {{35, 30, 39, 37}, kIdeographicComma, 1500},
         {{100, 0, 139, 39}, kKan, 500}},
        {{{8, 0, 39, 39}, kKan, 400}, {{0, 0, 39, 39}, kKan, 300}, {{0, 0, 33, 39}, kKan, 1400}},
        {{0, 0, 5, 39}, {8, 0, 39, 39}, {100, 0, 139, 39}},
        {-1, 60, -1}},
       1},
      // The left pair spans 50 pixels of a 40-pixel standard width.
      {{"a pair too long stays unread",
        {{{0, 0, 39, 39}, kKan, 500}, {{43, 30, 49, 37}, kIdeographicComma, 1500}, {{90, 0, 129, 39}, kKan, 500}},
        {{{0, 0, 49, 39}, kKan, 400}},
        {{0, 0, 39, 39}, {43, 30, 49, 37}, {90, 0, 129, 39}},
        {-1, 5, -1}},
       0},
  };
  for (const Case& c : cases) {
    StageRun run(c.stage);
    ASSERT_EQ(joinSmallMarks(run.recognizer, run.line, nullptr), 1) << c.stage.name;
    run.expectResult(c.stage);
    EXPECT_EQ(run.recognizer.calls(), c.reads) << c.stage.name;
  }
}

TEST(JoinSmallMarks, GroupHoldsItsPartsAsARing) {
  const StageCase c{"",
                    {{{0, 0, 14, 39}, kKan, 1300},
                     {{17, 0, 30, 39}, kKan, 1300},
                     {{33, 30, 38, 37}, kIdeographicComma, 1200},
                     {{100, 0, 139, 39}, kKan, 500}},
                    {{{0, 0, 38, 39}, kKan, 700}, {{0, 0, 30, 39}, kKan, 1400}},
                    {},
                    {}};
  StageRun run(c);
  ASSERT_EQ(joinSmallMarks(run.recognizer, run.line, nullptr), 1);
  Recg* group = boxAt(run.line, 0);
  ASSERT_EQ(group->segKind, kSegRing);
  EXPECT_EQ(group->codes[0], kKan);
  EXPECT_EQ(group->distances[0], 700);
  Recg* part = group->alternatives;
  std::vector<quvel::Rect> parts;
  ASSERT_EQ(part->prev, group);
  for (; part != group; part = part->next) {
    parts.push_back(rectOf(*part));
    EXPECT_EQ(part->segKind, kSegPlain);
  }
  EXPECT_EQ(parts, (std::vector<quvel::Rect>{{0, 0, 14, 39}, {17, 0, 30, 39}, {33, 30, 38, 37}}));
}

TEST(JoinSmallMarks, EarlierGroupsLetTheirRingsGo) {
  // A second run over a line: the joined box becomes plain without its ring
  // (which would otherwise be taken for a chain of alternatives).
  const StageCase c{"", meiLine(kNichi, kTsuki), {{{60, 2, 95, 37}, kMei, 500}}, {}, {}};
  StageRun run(c);
  ASSERT_EQ(joinNarrowPairs(run.recognizer, run.line, nullptr), 1);
  ASSERT_EQ(boxAt(run.line, 1)->segKind, kSegRing);
  ASSERT_EQ(joinSmallMarks(run.recognizer, run.line, nullptr), 1);
  EXPECT_EQ(boxAt(run.line, 1)->segKind, kSegPlain);
  EXPECT_EQ(boxAt(run.line, 1)->alternatives, nullptr);
}

TEST(JoinSmallMarks, ChineseModeReadsMarksAtTheLineMean) {
  // A full stop of the GB table (0xA3AE), small and low in the line.
  for (short mode : {0, 100, 200}) {
    const StageCase c{"", {{{0, 30, 5, 37}, 0xA3AE, 1500}, {{90, 0, 129, 39}, kKan, 500}}, {}, {}, {}};
    StageRun run(c);
    run.recognizer.setChineseMode(mode);
    run.line->lineMeanDistance = 800;
    ASSERT_EQ(joinSmallMarks(run.recognizer, run.line, nullptr), 1);
    EXPECT_EQ(boxAt(run.line, 0)->segKind, kSegUnjoinedMark) << mode;
    EXPECT_EQ(boxAt(run.line, 0)->distances[0], mode == 100 ? 800 : 1500) << mode;
  }
}

TEST(AcceptNarrowBoxes, AcceptsBoxesStandingApart) {
  const std::vector<StageCase> cases = {
      {"apart from both plain neighbours",
       {{{0, 0, 39, 39}, kKan, 2000}, {{60, 0, 95, 39}, kKan, 500}, {{120, 0, 159, 39}, kKan, 2000}},
       {},
       {{0, 0, 39, 39}, {60, 0, 95, 39}, {120, 0, 159, 39}},
       {-1, 30, -1}},
      {"a short centre distance to a plain neighbour",
       {{{0, 0, 19, 39}, kKan, 2000}, {{22, 0, 57, 39}, kKan, 500}, {{120, 0, 159, 39}, kKan, 2000}},
       {},
       {{0, 0, 19, 39}, {22, 0, 57, 39}, {120, 0, 159, 39}},
       {-1, -1, -1}},
      {"a neighbour of 125 % standard width",
       {{{0, 0, 59, 39}, kKan, 2000}, {{80, 0, 115, 39}, kKan, 500}},
       {},
       {{0, 0, 59, 39}, {80, 0, 115, 39}},
       {-1, -1}},
      {"between marked boxes a box of the wrong size is left",
       {{{0, 0, 39, 39}, kKan, 500, 70}, {{60, 0, 79, 39}, kKan, 500}, {{100, 0, 139, 39}, kKan, 500, 70}},
       {},
       {{0, 0, 39, 39}, {60, 0, 79, 39}, {100, 0, 139, 39}},
       {70, -1, 70}},
      {"a first box beside a marked one counts by its distance alone",
       {{{0, 0, 19, 39}, kKan, 500}, {{40, 0, 79, 39}, kKan, 500, 70}},
       {},
       {{0, 0, 19, 39}, {40, 0, 79, 39}},
       {30, 70}},
      {"a poorly read box is not accepted",
       {{{0, 0, 19, 39}, kKan, 1100}, {{40, 0, 79, 39}, kKan, 500, 70}},
       {},
       {{0, 0, 19, 39}, {40, 0, 79, 39}},
       {-1, 70}},
  };
  expectStageCases(cases, onLine(acceptNarrowBoxes));
}

TEST(AcceptByPitch, AcceptsBoxesThatShareNoPitch) {
  const std::vector<StageCase> cases = {
      {"spread boxes", {{{0, 0, 39, 39}, kKan, 500}, {{80, 0, 119, 39}, kKan, 500}}, {},
       {{0, 0, 39, 39}, {80, 0, 119, 39}}, {70, 70}},
      {"two boxes within 175 % of the standard width", {{{0, 0, 29, 39}, kKan, 500}, {{35, 0, 64, 39}, kKan, 500}},
       {}, {{0, 0, 29, 39}, {35, 0, 64, 39}}, {-1, -1}},
      {"a too wide neighbour, whatever its kind",
       {{{0, 0, 79, 39}, kKan, 500, 30}, {{100, 0, 139, 39}, kKan, 500}, {{200, 0, 239, 39}, kKan, 500, 30}},
       {},
       {{0, 0, 79, 39}, {100, 0, 139, 39}, {200, 0, 239, 39}},
       {30, -1, 30}},
      {"kinds above 1004 count as plain", {{{0, 0, 39, 39}, kKan, 500, 1100}, {{80, 0, 119, 39}, kKan, 1500}},
       {}, {{0, 0, 39, 39}, {80, 0, 119, 39}}, {70, -1}},
  };
  expectStageCases(cases, onLine(acceptByPitch));
}

// Three pieces `step` apart, each 4 narrower than the step (the middle one
// read at `middleDistance`, the others at 900), before a kanji at x 100.
std::vector<quvel::Rect> threePieceRects(int step) {
  return {{0, 0, step - 5, 39}, {step, 0, 2 * step - 5, 39}, {2 * step, 0, 3 * step - 5, 39}, {100, 0, 139, 39}};
}

std::vector<BoxSpec> threePieces(int step, std::uint16_t middleDistance) {
  const std::vector<quvel::Rect> r = threePieceRects(step);
  return {{r[0], kKan, 900}, {r[1], kKan, middleDistance}, {r[2], kKan, 900}, {r[3], kKan, 500}};
}

TEST(JoinNarrowPairs, DecidesPairsByTheirJoin) {
  const std::vector<quvel::Rect> meiRects{{0, 0, 39, 39}, {60, 2, 74, 37}, {78, 2, 95, 37}, {110, 0, 149, 39}};
  const std::vector<StageCase> cases = {
      {"two halves reading as one kanji join",
       meiLine(kNichi, kTsuki),
       {{{60, 2, 95, 37}, kMei, 500}},
       {{0, 0, 39, 39}, {60, 2, 95, 37}, {110, 0, 149, 39}},
       {-1, 60, -1}},
      {"two full-width Latin letters never join", meiLine(kLatinA, kLatinB), {{{60, 2, 95, 37}, kMei, 500}},
       meiRects, {-1, -1, -1, -1}},
      {"a join reading as a circled digit is refused", meiLine(kNichi, kTsuki), {{{60, 2, 95, 37}, kCircled1, 500}},
       meiRects, {-1, -1, -1, -1}},
      {"a well read box whose join reads far worse is kept apart",
       {{{0, 0, 29, 39}, kKan, 500}, {{33, 0, 45, 39}, kKan, 600}, {{100, 0, 139, 39}, kKan, 500}},
       {{{0, 0, 45, 39}, kKan, 2000}},
       {{0, 0, 29, 39}, {33, 0, 45, 39}, {100, 0, 139, 39}},
       {120, -1, -1}},
      {"three thin boxes within 125 % are skipped over", threePieces(14, 900), {{{0, 0, 23, 39}, kKan, 300}},
       threePieceRects(14), {-1, -1, -1, -1}},
      {"three pieces of a character's width join when the whole reads as one", threePieces(14, 900),
       {{{0, 0, 37, 39}, kMei, 500}}, {{0, 0, 37, 39}, {100, 0, 139, 39}}, {60, -1}},
      {"three pieces reading as one no better than a part are skipped over", threePieces(14, 400),
       {{{0, 0, 37, 39}, kMei, 500}}, threePieceRects(14), {-1, -1, -1, -1}},
      {"three pieces narrower than a character are skipped over", threePieces(10, 900),
       {{{0, 0, 25, 39}, kMei, 500}}, threePieceRects(10), {-1, -1, -1, -1}},
      {"a lone well read box between marks",
       {{{0, 0, 39, 39}, kKan, 500, 30}, {{60, 0, 99, 39}, kKan, 500}, {{120, 0, 159, 39}, kKan, 500, 30}},
       {},
       {{0, 0, 39, 39}, {60, 0, 99, 39}, {120, 0, 159, 39}},
       {30, 80, 30}},
  };
  expectStageCases(cases, joinNarrowPairs);
}

TEST(JoinNarrowPairs, CutStrokeJoinsItsPartWhateverTheStrokeReads) {
  // A cut stroke is narrower than 10 (a quarter of stdWidth 40) and at
  // least 20 tall; read stretched to a whole cell it may read at 0. Its
  // partner is 12 to 29 wide, or to 35 when the join reads as a kanji.
  auto strokeLine = [](int partX2, std::uint16_t partCode) {
    return std::vector<BoxSpec>{{{0, 0, 39, 39}, kKan, 500},
                                {{60, 2, 65, 25}, kKan, 0},
                                {{70, 2, partX2, 37}, partCode, 300},
                                {{110, 0, 149, 39}, kKan, 500}};
  };
  constexpr std::uint16_t kBlackSquare = 0x81A1, kKanaA = 0x82A0;  // ■ あ
  const std::vector<quvel::Rect> apart{{0, 0, 39, 39}, {60, 2, 65, 25}, {70, 2, 95, 37}, {110, 0, 149, 39}};
  const std::vector<StageCase> cases = {
      {"a stroke joins its part although its parts' mean is lower",
       strokeLine(95, kKan),
       {{{60, 2, 95, 37}, kJi, 600}},
       {{0, 0, 39, 39}, {60, 2, 95, 37}, {110, 0, 149, 39}},
       {-1, 60, -1}},
      {"a join not read as kana or kanji stays apart", strokeLine(95, kKan), {{{60, 2, 95, 37}, kBlackSquare, 600}},
       apart, {-1, -1, -1, -1}},
      {"a part read as a Latin letter stays apart", strokeLine(95, kLatinB), {{{60, 2, 95, 37}, kJi, 600}}, apart,
       {-1, -1, -1, -1}},
      {"a part of 80 % joins when the join reads as a kanji",
       strokeLine(101, kKan),
       {{{60, 2, 101, 37}, kJi, 600}},
       {{0, 0, 39, 39}, {60, 2, 101, 37}, {110, 0, 149, 39}},
       {-1, 60, -1}},
      {"a part of 80 % stays apart when the join reads as kana",
       strokeLine(101, kKan),
       {{{60, 2, 101, 37}, kKanaA, 600}},
       {{0, 0, 39, 39}, {60, 2, 65, 25}, {70, 2, 101, 37}, {110, 0, 149, 39}},
       {-1, -1, -1, -1}},
      {"a whole character beside a stroke is a neighbour",
       strokeLine(105, kKan),
       {{{60, 2, 105, 37}, kJi, 600}},
       {{0, 0, 39, 39}, {60, 2, 65, 25}, {70, 2, 105, 37}, {110, 0, 149, 39}},
       {-1, -1, -1, -1}},
  };
  expectStageCases(cases, joinNarrowPairs);
}

TEST(JoinNarrowPairs, RightJoinReadOnlyWhenItDecides) {
  // The right box's neighbour lies within the pair limit (50) of it, not of
  // the left box: the join of the right box and its neighbour may decide
  // the pair (the pair and the neighbour against the left box and that
  // join). Good is 1100, so a pair joins reading below 880.
  const quvel::Rect pair{60, 2, 95, 37}, rightJoin{78, 2, 115, 37};
  auto line = [](std::uint16_t leftDistance) {
    return std::vector<BoxSpec>{{{0, 0, 39, 39}, kKan, 500},
                                {{60, 2, 74, 37}, kNichi, leftDistance},
                                {{78, 2, 95, 37}, kTsuki, 1000},
                                {{100, 2, 115, 37}, kNichi, 500},
                                {{150, 0, 189, 39}, kKan, 500}};
  };
  struct Case {
    const char* name;
    std::uint16_t leftDistance;
    std::uint16_t rightJoinDistance;
    bool joined;
    int rightJoinReads;
  };
  const Case cases[] = {
      // 500 + 500 < 1500 + any right join: joined, the right join unread.
      {"a pair that reads better with its neighbour than its left box alone", 1500, 200, true, 0},
      // 500 + 500 against 700 + the right join: it decides both ways.
      {"a right join reading below 300 keeps the pair apart", 700, 200, false, 1},
      {"a right join reading above 300 lets the pair join", 700, 400, true, 1},
  };
  for (const Case& c : cases) {
    const StageCase sc{c.name, line(c.leftDistance), {{pair, kMei, 500}, {rightJoin, kKan, c.rightJoinDistance}},
                       {}, {}};
    StageRun run(sc);
    ASSERT_EQ(joinNarrowPairs(run.recognizer, run.line, nullptr), 1) << c.name;
    EXPECT_EQ(rectOf(*boxAt(run.line, 1)) == pair, c.joined) << c.name;
    EXPECT_EQ(run.recognizer.callsFor(pair), 1) << c.name;
    EXPECT_EQ(run.recognizer.callsFor(rightJoin), c.rightJoinReads) << c.name;
  }
}

TEST(JoinNarrowPairs, JoinReadOnlyWhenThePairMayJoinOrBeKeptApart) {
  // Two Latin letters never join; the left one may still be kept apart
  // when it reads below good (1100), so only then is their join read. The
  // first box is marked, so that the pair opens its run.
  const quvel::Rect pair{60, 2, 95, 37};
  struct Case {
    const char* name;
    std::uint16_t left, right, leftDistance;
    int joinReads;
    std::int16_t leftKind;
  };
  const Case cases[] = {
      {"Latin letters, the left one read poorly", kLatinA, kLatinB, 1200, 0, -1},
      {"Latin letters, the left one read well: kept apart", kLatinA, kLatinB, 900, 1, 120},
      {"kanji halves read poorly", kNichi, kTsuki, 1200, 1, -1},
  };
  for (const Case& c : cases) {
    std::vector<BoxSpec> boxes = meiLine(c.left, c.right);
    boxes[0].kind = 30;
    boxes[1].distance = c.leftDistance;
    const StageCase sc{c.name, boxes, {{pair, kMei, 2000}}, {}, {}};
    StageRun run(sc);
    ASSERT_EQ(joinNarrowPairs(run.recognizer, run.line, nullptr), 1) << c.name;
    EXPECT_EQ(boxKinds(run.line), (std::vector<std::int16_t>{30, c.leftKind, -1, -1})) << c.name;
    EXPECT_EQ(run.recognizer.callsFor(pair), c.joinReads) << c.name;
  }
}

TEST(JoinNarrowPairs, JoinedKanjiCarriesItsHalves) {
  const StageCase c{"", meiLine(kNichi, kTsuki), {{{60, 2, 95, 37}, kMei, 500}}, {}, {}};
  StageRun run(c);
  ASSERT_EQ(joinNarrowPairs(run.recognizer, run.line, nullptr), 1);
  Recg* group = boxAt(run.line, 1);
  ASSERT_EQ(group->segKind, kSegRing);
  EXPECT_EQ(group->codes[0], kMei);
  Recg* first = group->alternatives;
  ASSERT_NE(first, nullptr);
  Recg* second = first->next;
  EXPECT_EQ(rectOf(*first), (quvel::Rect{60, 2, 74, 37}));
  EXPECT_EQ(rectOf(*second), (quvel::Rect{78, 2, 95, 37}));
  EXPECT_EQ(first->prev, group);
  EXPECT_EQ(second->next, group);
  EXPECT_EQ(first->codes[0], kNichi);
  EXPECT_EQ(second->codes[0], kTsuki);
  // The join was read once, through the cache.
  EXPECT_EQ(run.recognizer.callsFor({60, 2, 95, 37}), 1);
}

}  // namespace
