// Alternative segmentations: runs of plain boxes, their windows and join
// patterns, the recognition of the chains, and the exported list
// operations. Lines of stdWidth 40: alternatives span at most 60 pixels.

#include <gtest/gtest.h>

#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/tests/stage_test_support.h"
#include "records/recg_list.h"

namespace {

using namespace stagetest;

// n boxes `width` wide from x = 0 with `gap` white pixels between, rows 0..39.
std::vector<BoxSpec> boxRow(int n, int width, int gap, std::uint16_t distance) {
  std::vector<BoxSpec> out;
  for (int i = 0; i < n; ++i) out.push_back({{i * (width + gap), 0, i * (width + gap) + width - 1, 39}, kKan, distance});
  return out;
}

std::vector<quvel::Rect> chainRects(const Recg* base) {
  std::vector<quvel::Rect> out;
  for (const Recg* a = base->alternatives; a != nullptr; a = a->alternatives) out.push_back(rectOf(*a));
  return out;
}

TEST(BuildAlternatives, MarksRunsThatOfferNoGrouping) {
  std::vector<BoxSpec> wide = boxRow(4, 32, 8, 1500);
  std::vector<BoxSpec> longRun = boxRow(22, 32, 8, 1500);
  std::vector<quvel::Rect> longRects;
  for (const BoxSpec& b : longRun) longRects.push_back(b.rect);
  std::vector<std::int16_t> longKinds(22, -1);
  longKinds[20] = 30;  // the 21st plain box in a row
  longKinds[21] = 20;  // then alone before the line's end
  // A dotted line: 45 dots, each too short to cut the run at the 21st box
  // and too far apart to join; the 42nd is accepted all the same.
  std::vector<BoxSpec> dots = boxRow(45, 24, 40, 1500);
  std::vector<quvel::Rect> dotRects;
  for (const BoxSpec& b : dots) dotRects.push_back(b.rect);
  std::vector<std::int16_t> dotKinds(45, -1);
  dotKinds[41] = 30;
  const StageCase cases[] = {
      {"one plain box between marked boxes",
       {{{0, 0, 39, 39}, kKan, 500, 30}, {{60, 0, 79, 39}, kKan, 1500}, {{100, 0, 139, 39}, kKan, 500, 70}},
       {},
       {{0, 0, 39, 39}, {60, 0, 79, 39}, {100, 0, 139, 39}},
       {30, 20, 70}},
      {"boxes each wider than half the span limit",
       wide,
       {},
       {wide[0].rect, wide[1].rect, wide[2].rect, wide[3].rect},
       {-1, -1, -1, -1}},
      {"a run of more than 20 boxes", longRun, {}, longRects, longKinds},
      {"a run of more than 41 short boxes", dots, {}, dotRects, dotKinds},
  };
  for (const StageCase& c : cases) {
    StageRun run(c);
    EXPECT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1) << c.name;
    run.expectResult(c);
    for (const Recg* b = run.line->recg->next; b != run.line->recg; b = b->next)
      EXPECT_EQ(b->alternatives, nullptr) << c.name;
    EXPECT_EQ(run.recognizer.calls(), 0) << c.name;
  }
}

TEST(BuildAlternatives, LongRunIsCutAtACharacterLongBox) {
  // 23 boxes of 32 pixels 8 apart, the 21st only 15 wide: a stroke that
  // may join its neighbour stays plain, and the next box is accepted.
  std::vector<BoxSpec> boxes = boxRow(23, 32, 8, 1500);
  boxes[20].rect.x2 = boxes[20].rect.x1 + 14;
  std::vector<quvel::Rect> rects;
  for (const BoxSpec& b : boxes) rects.push_back(b.rect);
  std::vector<std::int16_t> kinds(23, -1);
  kinds[21] = 30;
  kinds[22] = 20;
  const StageCase c{"", boxes, {}, rects, kinds};
  StageRun run(c);
  ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
  run.expectResult(c);
}

TEST(BuildAlternatives, HangsEachGroupOnceOnItsFirstBox) {
  // 15-pixel boxes 3 apart: pairs span 33, triples 51, four boxes 69 (> 60).
  const StageCase c{"", boxRow(4, 15, 3, 1000),
                    {{{0, 0, 32, 39}, kKan, 900}, {{18, 0, 50, 39}, kKan, 900}},
                    {}, {}};
  StageRun run(c);
  ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
  Recg* b[4];
  for (int i = 0; i < 4; ++i) b[i] = boxAt(run.line, i);
  // b0 + b1 comes from two patterns (alone and beside b2 + b3): once.
  EXPECT_EQ(chainRects(b[0]), (std::vector<quvel::Rect>{{0, 0, 32, 39}, {0, 0, 50, 39}}));
  EXPECT_EQ(chainRects(b[1]), (std::vector<quvel::Rect>{{18, 0, 50, 39}, {18, 0, 68, 39}}));
  EXPECT_EQ(chainRects(b[2]), (std::vector<quvel::Rect>{{36, 0, 68, 39}}));
  EXPECT_EQ(b[3]->alternatives, nullptr);
  // Paths go on after the last box an alternative covers.
  EXPECT_EQ(b[0]->alternatives->next, b[2]);
  EXPECT_EQ(b[0]->alternatives->alternatives->next, b[3]);
  EXPECT_EQ(b[1]->alternatives->alternatives->next, run.line->recg);
  for (Recg* base : b) {
    for (const Recg* a = base->alternatives; a != nullptr; a = a->alternatives) {
      EXPECT_EQ(a->segKind, kSegMergeAlternative);
      EXPECT_EQ(a->prev, nullptr);
    }
  }
  // All but a chain's last are read; the last ones have no candidates.
  EXPECT_EQ(b[0]->alternatives->codes[0], kKan);
  EXPECT_EQ(b[0]->alternatives->alternatives->codes[0], 0);
  EXPECT_EQ(b[0]->alternatives->alternatives->candidateCount, 0);
  EXPECT_EQ(run.recognizer.callsFor({0, 0, 50, 39}), 0);
  EXPECT_EQ(b[2]->alternatives->codes[0], 0);
}

TEST(BuildAlternatives, PoorAlternativesLeaveTheirChain) {
  // The join of b0 (1400) and b1 (1600) against their mean of 1500.
  struct Case {
    std::uint16_t reading;
    bool stays;
  };
  for (const Case k : {Case{1800, false}, Case{1650, true}, Case{1510, true}}) {
    std::vector<BoxSpec> boxes = boxRow(3, 15, 3, 1400);
    boxes[1].distance = 1600;
    const StageCase c{"", boxes, {{{0, 0, 32, 39}, kKan, k.reading}}, {}, {}};
    StageRun run(c);
    ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
    const std::vector<quvel::Rect> want =
        k.stays ? std::vector<quvel::Rect>{{0, 0, 32, 39}, {0, 0, 50, 39}} : std::vector<quvel::Rect>{{0, 0, 50, 39}};
    EXPECT_EQ(chainRects(boxAt(run.line, 0)), want) << k.reading;
  }
}

TEST(BuildAlternatives, LastAlternativeTakesAnEarlierReadingOfItsRectangle) {
  const StageCase c{"", boxRow(4, 15, 3, 1000),
                    {{{0, 0, 50, 39}, kMei, 700}, {{0, 0, 32, 39}, kKan, 900}, {{18, 0, 50, 39}, kKan, 900}}, {}, {}};
  StageRun run(c);
  // An earlier stage of the line read the three first boxes together.
  Recg work{};
  work.x2 = 50, work.y2 = 39;
  ASSERT_EQ(recognizeBoxCached(run.recognizer, nullptr, &work, boxResultCache(), run.line, 1), 1);
  ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
  ASSERT_EQ(chainRects(boxAt(run.line, 0)).size(), 2u);
  const Recg* last = boxAt(run.line, 0)->alternatives->alternatives;
  ASSERT_EQ(rectOf(*last), (quvel::Rect{0, 0, 50, 39}));
  EXPECT_EQ(last->codes[0], kMei);
  EXPECT_EQ(last->distances[0], 700);
  EXPECT_EQ(last->candidateCount, 1);
  EXPECT_EQ(last->segKind, kSegMergeAlternative);
  EXPECT_EQ(run.recognizer.callsFor({0, 0, 50, 39}), 1);
  // Nothing was read for the last one of b1's chain.
  const Recg* other = boxAt(run.line, 1)->alternatives->alternatives;
  EXPECT_EQ(other->candidateCount, 0);
  EXPECT_EQ(other->codes[0], 0);
}

TEST(BuildAlternatives, LongRunWindowsReachBackOverTheirBound) {
  // Ten boxes: the first window is boxes 0..6 bounded by box 7; the next
  // one reaches back so that box 6 may still join box 7.
  const StageCase c{"", boxRow(10, 15, 3, 1000), {}, {}, {}};
  StageRun run(c);
  run.recognizer.setFallback([](const Recg&) {
    ScriptedAnswer a;
    a.candidates = {{kKan, 900}};
    return a;
  });
  ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
  EXPECT_EQ(chainRects(boxAt(run.line, 6)), (std::vector<quvel::Rect>{{108, 0, 140, 39}, {108, 0, 158, 39}}));
  EXPECT_EQ(chainRects(boxAt(run.line, 0)), (std::vector<quvel::Rect>{{0, 0, 32, 39}, {0, 0, 50, 39}}));
  // A rebuild frees the chains of the first and starts again.
  ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
  EXPECT_EQ(chainRects(boxAt(run.line, 6)).size(), 2u);
}

TEST(BuildAlternatives, WindowWithoutGroupingLeavesTheRestOfTheRunOpen) {
  // Eight boxes of 32 pixels 8 apart fill the first window and no two of
  // them fit in 60 pixels; the two strokes after them (one kana whose
  // strokes swollen print set apart) still get their join.
  std::vector<BoxSpec> boxes = boxRow(8, 32, 8, 1500);
  boxes.push_back({{330, 0, 344, 39}, kKan, 1500});
  boxes.push_back({{348, 0, 362, 39}, kKan, 1500});
  const StageCase c{"", boxes, {{{330, 0, 362, 39}, kKan, 900}}, {}, {}};
  StageRun run(c);
  ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(boxAt(run.line, i)->alternatives, nullptr) << i;
  EXPECT_EQ(chainRects(boxAt(run.line, 8)), (std::vector<quvel::Rect>{{330, 0, 362, 39}}));
}

TEST(BuildAlternatives, WellReadLettersAreNeverGroupedWithEachOther) {
  // Four 15-pixel boxes 3 apart (the line's good distance is 1100). The
  // groups that hold only letters read below it are no alternatives; a
  // group with another box in it, or with a letter read at the good
  // distance, still is.
  struct Case {
    const char* name;
    std::uint16_t codes[4];
    std::uint16_t distances[4];
    std::vector<quvel::Rect> chains[3];
    int reads;
  };
  const Case cases[] = {
      {"a word read well", {kLatinA, kLatinB, kLatinA, kLatinB}, {800, 900, 700, 1099}, {{}, {}, {}}, 0},
      {"a letter at the good distance",
       {kLatinA, kLatinB, kLatinA, kLatinB},
       {800, 1100, 700, 800},
       {{{0, 0, 32, 39}, {0, 0, 50, 39}}, {{18, 0, 50, 39}, {18, 0, 68, 39}}, {}},
       2},
      {"letters before two kanji pieces",
       {kLatinA, kLatinB, kKan, kKan},
       {800, 800, 800, 800},
       {{{0, 0, 50, 39}}, {{18, 0, 50, 39}, {18, 0, 68, 39}}, {{36, 0, 68, 39}}},
       1},
  };
  for (const Case& k : cases) {
    std::vector<BoxSpec> boxes = boxRow(4, 15, 3, 0);
    for (int i = 0; i < 4; ++i) boxes[i].code = k.codes[i], boxes[i].distance = k.distances[i];
    const StageCase c{k.name, boxes, {}, {}, {}};
    StageRun run(c);
    run.recognizer.setFallback([](const Recg&) {
      ScriptedAnswer a;
      a.candidates = {{kKan, 900}};
      return a;
    });
    ASSERT_EQ(buildAlternatives(run.recognizer, run.line, nullptr), 1) << k.name;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(chainRects(boxAt(run.line, i)), k.chains[i]) << k.name << ", box " << i;
    EXPECT_EQ(run.recognizer.calls(), k.reads) << k.name;
  }
}

TEST(RemakeBaseList, JoinsBoxesByPattern) {
  struct Case {
    std::uint32_t pattern;
    std::vector<quvel::Rect> want;
  };
  const Case cases[] = {
      {0b101, {{0, 0, 32, 41}, {36, 0, 68, 39}}},
      {0b011, {{0, 0, 50, 41}, {54, 0, 68, 39}}},
      {0b100, {{0, 2, 14, 39}, {18, 0, 32, 41}, {36, 0, 68, 39}}},
  };
  for (const Case& k : cases) {
    dorvane::testing::TestField field;
    std::vector<BoxSpec> boxes = boxRow(4, 15, 3, 1000);
    boxes[0].rect.y1 = 2;
    boxes[1].rect.y2 = 41;
    TextLine* line = dorvane::testing::addRecognisedLine(field, boxes);
    EXPECT_EQ(remakeBaseList(line->recg, line->recg, k.pattern, 3), 1);
    EXPECT_EQ(dorvane::testing::boxRects(line), k.want) << k.pattern;
  }
  // The end box is never absorbed.
  dorvane::testing::TestField field;
  TextLine* line = dorvane::testing::addRecognisedLine(field, boxRow(3, 15, 3, 1000));
  EXPECT_EQ(remakeBaseList(line->recg, boxAt(line, 2), 0b11, 2), 1);
  EXPECT_EQ(dorvane::testing::boxRects(line), (std::vector<quvel::Rect>{{0, 0, 32, 39}, {36, 0, 50, 39}}));
}

TEST(DeleteSameDpList, KeepsTheFirstOfEqualRectangles) {
  dorvane::testing::TestField field;
  TextLine* line = dorvane::testing::addRecognisedLine(field, boxRow(3, 15, 3, 1000));
  Recg* base = boxAt(line, 0);
  for (int x2 : {32, 50, 32, 50, 32}) {
    Recg* alt = allocRecg();
    alt->x2 = x2, alt->y2 = 39;
    Recg** tail = &base->alternatives;
    while (*tail != nullptr) tail = &(*tail)->alternatives;
    *tail = alt;
  }
  EXPECT_EQ(deleteSameDpList(line->recg, line->recg), 1);
  EXPECT_EQ(chainRects(base), (std::vector<quvel::Rect>{{0, 0, 32, 39}, {0, 0, 50, 39}}));
}

}  // namespace
