// The stages of a vertical line where they differ from the horizontal
// ones, on recognised lines of 40-pixel characters stacked along y
// (stdHeight 40, stdGap 4, stdPitch 44, goodDistance 1100).

#include <gtest/gtest.h>

#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/box_joins.h"
#include "engine/linerecog/cut_candidates.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/mark_joins.h"
#include "engine/linerecog/narrow_boxes.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/linerecog/tests/stage_test_support.h"
#include "engine/linerecog/vertical_splits.h"
#include "records/recg_list.h"

namespace {

using namespace stagetest;

constexpr std::uint16_t kKanaA = 0x82A0;  // あ

// A case lists the boxes with code and first distance, the readings scripted for joined
// rectangles, then the rectangles and kinds expected afterwards; -1 is a box the stage left
// undecided, 60 a joined one, 5 an unjoined mark. Whether kana drops a mark depends on the gaps:
// the mark at 42..49 starts 3 below the box above, so kana starting at 51, 2 below it, drops the
// mark, while kana at 56, 7 below it, does not. A dropped mark stays in the line as a box and only
// loses its kind.
TEST(VerticalMarks, EveryMarkIsTriedAndKanaBelowDropsAnUnjoinedOne) {
  // Marks lie at the right of the line (x 28..35) and are small against
  // its width of 40.
  expectStageCases(
      {
          {"a mark nearer the box below still joins the box above",
           {{{0, 0, 39, 30}, kKan, 1300}, {{28, 32, 35, 39}, kComma, 1500}, {{0, 45, 39, 84}, kKan, 500}},
           {{{0, 0, 39, 39}, kJi, 500}},
           {{0, 0, 39, 39}, {0, 45, 39, 84}},
           {60, -1}},
          {"no join helps, kana just below: dropped",
           {{{0, 0, 39, 39}, kKan, 500}, {{28, 42, 35, 49}, kIdeographicComma, 1500}, {{0, 51, 39, 90}, kKanaA, 500}},
           {},
           {{0, 0, 39, 39}, {28, 42, 35, 49}, {0, 51, 39, 90}},
           {-1, -1, -1}},
          {"no join helps, kanji just below: stays 5",
           {{{0, 0, 39, 39}, kKan, 500}, {{28, 42, 35, 49}, kIdeographicComma, 1500}, {{0, 51, 39, 90}, kKan, 500}},
           {},
           {{0, 0, 39, 39}, {28, 42, 35, 49}, {0, 51, 39, 90}},
           {-1, 5, -1}},
          {"no join helps, kana further below than the box above: stays 5",
           {{{0, 0, 39, 39}, kKan, 500}, {{28, 42, 35, 49}, kIdeographicComma, 1500}, {{0, 56, 39, 95}, kKanaA, 500}},
           {},
           {{0, 0, 39, 39}, {28, 42, 35, 49}, {0, 56, 39, 95}},
           {-1, 5, -1}},
          {"a mark at the left of the line is no mark",
           {{{0, 0, 39, 30}, kKan, 1300}, {{4, 32, 11, 39}, kComma, 1500}, {{0, 45, 39, 84}, kKan, 500}},
           {{{0, 0, 39, 39}, kJi, 500}},
           {{0, 0, 39, 30}, {4, 32, 11, 39}, {0, 45, 39, 84}},
           {-1, -1, -1}},
      },
      vJoinSmallMarks);
}

// The neighbour's height less 2 is held against 125 % of stdHeight, here 50: a neighbour 40 tall
// gives 38 and both boxes are accepted with kind 30, one 60 tall gives 58 and neither is.
TEST(VerticalNarrowBoxes, AcceptsByOwnHeightAndJoinsShortPairs) {
  expectStageCases({{"a short box standing apart",
             {{{0, 0, 39, 29}, kKan, 500}, {{0, 40, 39, 79}, kKan, 500}},
             {},
             {{0, 0, 39, 29}, {0, 40, 39, 79}},
             {30, 30}},
            {"a neighbour too long (its height less 2 reaches 125 % of stdHeight)",
             {{{0, 0, 39, 29}, kKan, 500}, {{0, 40, 39, 99}, kKan, 500}},
             {},
             {{0, 0, 39, 29}, {0, 40, 39, 99}},
             {-1, -1}}},
           [](const RecognitionPort&, TextLine* line, const CPICT_INFO*) { return vAcceptNarrowBoxes(line); });

  // The joined reading has two bars to pass. 1250 is below 1.2 x 1100 = 1320 and below the parts'
  // mean of 1500, so the pair becomes one box; 2000 fails both, and the upper box gets kind 120
  // instead. The lone box needs no join: 40 tall and reading 500 it gets kind 80, but at 60 tall,
  // 1.5 x 40, it stays at -1.
  expectStageCases({{"a pair reading below 1.2 x good, below its parts' mean, joins",
             {{{0, 0, 39, 19}, kKan, 1500}, {{0, 22, 39, 39}, kKan, 1500}},
             {{{0, 0, 39, 39}, kJi, 1250}},
             {{0, 0, 39, 39}},
             {60}},
            {"a pair reading far worse keeps the upper box apart, poorly read as it is",
             {{{0, 0, 39, 19}, kKan, 1300}, {{0, 22, 39, 39}, kKan, 1500}},
             {{{0, 0, 39, 39}, kJi, 2000}},
             {{0, 0, 39, 19}, {0, 22, 39, 39}},
             {120, -1}},
            {"a lone well-read box between marks",
             {{{0, 0, 39, 39}, kKan, 500, kSegUnjoinedMark},
              {{0, 44, 39, 83}, kKan, 500},
              {{0, 88, 39, 127}, kKan, 500, kSegUnjoinedMark}},
             {},
             {{0, 0, 39, 39}, {0, 44, 39, 83}, {0, 88, 39, 127}},
             {5, 80, 5}},
            {"a lone well-read box 1.5 x stdHeight tall is not accepted",
             {{{0, 0, 39, 39}, kKan, 500, kSegUnjoinedMark},
              {{0, 44, 39, 103}, kKan, 500},
              {{0, 108, 39, 147}, kKan, 500, kSegUnjoinedMark}},
             {},
             {{0, 0, 39, 39}, {0, 44, 39, 103}, {0, 108, 39, 147}},
             {5, -1, 5}}},
           vJoinNarrowPairs);

  // The first two boxes start 50 apart where stdPitch is 44, and are still accepted one by one
  // with kind 70. The second two span rows 0..50, which is 51 and within 135 % of 40 = 54, so
  // together they could be one character and are left undecided.
  expectStageCases({{"boxes that share no pitch",
             {{{0, 0, 39, 39}, kKan, 500}, {{0, 50, 39, 89}, kKan, 500}},
             {},
             {{0, 0, 39, 39}, {0, 50, 39, 89}},
             {70, 70}},
            {"two boxes within 135 % of stdHeight",
             {{{0, 0, 39, 24}, kKan, 500}, {{0, 26, 39, 50}, kKan, 500}},
             {},
             {{0, 0, 39, 24}, {0, 26, 39, 50}},
             {-1, -1}}},
           [](const RecognitionPort&, TextLine* line, const CPICT_INFO*) { return vAcceptByPitch(line); });
}

// In the first case the parts' mean is 150, which a joined reading of 600 could never beat, so a
// cut stroke is excused from that comparison. In return the joined reading has to stay below
// goodDistance itself: 1150 is refused although it is under the 1320 allowed to an ordinary pair.
// The bar at x 10..25 is 16 wide, short of the 20 needed, so it falls back to the ordinary rule,
// where 600 against a mean of 150 fails.
TEST(VerticalNarrowBoxes, CutStrokeJoinsItsNeighbourWhateverTheStrokeReads) {
  // A cut stroke is shorter than 10 (a quarter of stdHeight 40) and at least
  // 20 wide; read stretched to a whole cell it may read at 0.
  expectStageCases(
      {{"a stroke above a part of the character joins although its parts' mean is lower",
        {{{0, 0, 39, 3}, kKan, 0}, {{0, 12, 39, 39}, kKan, 300}},
        {{{0, 0, 39, 39}, kJi, 600}},
        {{0, 0, 39, 39}},
        {60}},
       {"two strokes join",
        {{{0, 5, 39, 8}, kKan, 0}, {{0, 30, 39, 33}, kKan, 0}},
        {{{0, 5, 39, 33}, kJi, 200}},
        {{0, 5, 39, 33}},
        {60}},
       {"a stroke with a part below it joins only below good",
        {{{0, 0, 39, 3}, kKan, 0}, {{0, 12, 39, 39}, kKan, 300}},
        {{{0, 0, 39, 39}, kJi, 1150}},
        {{0, 0, 39, 3}, {0, 12, 39, 39}},
        {-1, -1}},
       {"a stroke beside a dot makes no character",
        {{{0, 0, 39, 3}, kKan, 0}, {{28, 12, 35, 19}, kKan, 300}},
        {{{0, 0, 39, 19}, kJi, 600}},
        {{0, 0, 39, 3}, {28, 12, 35, 19}},
        {-1, -1}},
       {"a short bar narrower than half stdWidth is no cut stroke",
        {{{10, 0, 25, 3}, kKan, 0}, {{0, 12, 39, 39}, kKan, 300}},
        {{{0, 0, 39, 39}, kJi, 600}},
        {{10, 0, 25, 3}, {0, 12, 39, 39}},
        {-1, -1}}},
      vJoinNarrowPairs);
}

// Two open frames stacked (y1..y1+37 and y1+42..y1+79), joined by a thin
// bridge: the row projection's valley lies between them.
void drawStackedPair(BitCanvas& canvas, int y1) {
  for (int y : {y1, y1 + 42}) {
    canvas.fill({0, y, 39, y + 2});
    canvas.fill({0, y + 35, 39, y + 37});
    canvas.fill({0, y, 2, y + 37});
    canvas.fill({37, y, 39, y + 37});
  }
  // With y1 = 50 the frames fill rows 50..87 and 92..129. The bridge sets 2 pixels in each of rows
  // 88..91, against at least 6 in a frame row, so the valley is deep but never empty and the pair
  // stays one connected shape.
  canvas.fill({19, y1 + 38, 20, y1 + 41});
}

TEST(FindCutCandidatesV, RowsGiveTheCutsColumnsGiveAcross) {
  // The same shapes as the horizontal touching pair, turned: the same positions along y.
  BitCanvas canvas(40, 300);
  canvas.fill({2, 100, 37, 137});
  canvas.fill({19, 138, 20, 141});
  canvas.fill({2, 142, 37, 179});
  CutCandidates cuts;
  // The list begins with the box's first row, 100, and ends with its last, 179. Of the cuts
  // between them 140 falls on the bridge rows 138..141; the rest lie inside the two blocks.
  ASSERT_EQ(findCutCandidatesV(&cuts, canvas.image(), {2, 100, 37, 179}, 30), kCutsOk);
  EXPECT_EQ((std::vector<std::int32_t>(cuts.begin(), cuts.end())),
            (std::vector<std::int32_t>{100, 120, 130, 140, 150, 160, 179}));
  canvas.fill({0, 200, 39, 239});  // compact
  // The list still holds the seven cuts from above, so coming back empty shows that the call
  // clears it. No cuts is a success, not an error.
  ASSERT_EQ(findCutCandidatesV(&cuts, canvas.image(), {0, 200, 39, 239}, 20), kCutsOk);
  EXPECT_TRUE(cuts.empty());
}

TEST(SplitVertical, CutsTwoStackedKanjiFromEitherEnd) {
  // Both directions must end in the same order of boxes: the bottom-up run finds its pieces from
  // below, and splitOneBox reverses them before they go into the line.
  for (int direction : {kSplitTopDown, kSplitBottomUp}) {
    BitCanvas canvas(40, 200);
    drawStackedPair(canvas, 50);
    const StageCase c{"", {{{0, 0, 39, 39}, kKan, 500}, {{0, 50, 39, 129}, kKan, 3000}}, {}, {}, {}};
    StageRun run(c);
    // Answers by height alone: 36 to 44 rows read 500, anything else 3000. Pieces of about one
    // character therefore win, wherever exactly the cut near the bridge falls.
    run.recognizer.setFallback([](const Recg& b) {
      dorvane::testing::ScriptedAnswer a;
      const int h = boxHeight(b);
      a.candidates = {{kJi, static_cast<std::uint16_t>(h >= 36 && h <= 44 ? 500 : 3000)}};
      return a;
    });
    ASSERT_EQ(splitVertical(run.recognizer, run.line, kVerticalSplitFull, direction, 1100, canvas.image()), 1);
    const std::vector<quvel::Rect> rects = boxRects(run.line);
    // The 40-row box on top reads 500, below the threshold of 1100, and stays whole; the 80-row
    // box at 3000 gives the other two.
    ASSERT_EQ(rects.size(), 3u) << direction;
    EXPECT_EQ(rects[1].y1, 50);
    EXPECT_EQ(rects[2].y2, 129);
    // The pieces meet without a gap or an overlap, so no row of the old box is lost or read twice.
    EXPECT_EQ(rects[1].y2 + 1, rects[2].y1) << "pieces in top-to-bottom order";
    EXPECT_EQ(boxKinds(run.line), (std::vector<std::int16_t>{-1, -1, -1}));
    for (const dorvane::testing::RecognizerCall& call : run.recognizer.log())
      EXPECT_EQ(call.direction, kRecgDirectionVertical);
  }
}

TEST(SplitVertical, ShortLinesAndWellReadBoxesStay) {
  BitCanvas canvas(40, 200);
  drawStackedPair(canvas, 50);
  const StageCase c{"", {{{0, 50, 39, 129}, kKan, 3000}}, {}, {}, {}};
  // 9 is one below the smallest stdHeight that is split, so the call returns at its first check.
  // 40 gets as far as the threshold, where 3000 >= 3001 fails.
  for (std::int16_t h : {9, 40}) {
    StageRun run(c, {40, h, 4, 44, 1100, 1});
    // Mode 1 splits no box on its height alone, and the box reads below
    // the threshold; a line of stdHeight 9 splits nothing.
    ASSERT_EQ(splitVertical(run.recognizer, run.line, kVerticalSplitHalf, kSplitTopDown, 3001, canvas.image()), 1);
    // The return value is 1 in both runs, so the box count and the silent recogniser are what show
    // that nothing was tried.
    EXPECT_EQ(boxRects(run.line).size(), 1u);
    EXPECT_EQ(run.recognizer.calls(), 0);
  }
}

TEST(ReplaceRecgByCandidateV, FreesTheRingsOfJoinedNeighbours) {
  const StageCase c{"",
                    {{{0, 0, 39, 19}, kKan, 900},
                     {{0, 22, 39, 39}, kKan, 900},
                     {{0, 50, 39, 129}, kKan, 3000},
                     {{0, 140, 39, 150}, kComma, 900, kSegUnjoinedMark}},
                    {},
                    {},
                    {}};
  StageRun run(c);
  Recg joined{};
  joined.x1 = 0, joined.y1 = 0, joined.x2 = 39, joined.y2 = 39;
  // One box takes the place of the first two, so the line goes from four boxes to three.
  Recg* group = groupBoxes(joined, boxAt(run.line, 0), boxAt(run.line, 1), run.line->recg);
  ASSERT_NE(group, nullptr);
  // Index 1 now means the tall box at rows 50..129, because the grouping moved it up by one.
  Recg* box = boxAt(run.line, 1);
  Recg* pieces = nullptr;
  for (const quvel::Rect& r : {quvel::Rect{0, 50, 39, 89}, quvel::Rect{0, 90, 39, 129}}) {
    Recg* p = createRecg(&pieces);
    p->x1 = r.x1, p->y1 = r.y1, p->x2 = r.x2, p->y2 = r.y2;
  }
  // The pieces pass into the line and the caller's list is emptied. The return value is the last
  // piece inserted, from which a walk over the line can go on without visiting the pieces again.
  Recg* last = replaceRecgByCandidateV(box, &pieces, run.line->recg);
  EXPECT_EQ(pieces, nullptr);
  EXPECT_EQ(rectOf(*last), (quvel::Rect{0, 90, 39, 129}));
  EXPECT_EQ(group->alternatives, nullptr) << "the ring is freed, not left hanging";
  // The group, the two pieces and the mark: the mark after the replaced box keeps its kind.
  EXPECT_EQ(boxKinds(run.line), (std::vector<std::int16_t>{-1, -1, -1, kSegUnjoinedMark}));
  EXPECT_TRUE(dorvane::testing::listLinksAgree(run.line->recg));
}

TEST(VerticalAlternatives, GroupsAlongYAndReadsThemStanding) {
  // Three short pieces within 125 % of stdHeight: every grouping hangs on the first two.
  const StageCase c{"",
                    {{{0, 0, 39, 14}, kKan, 1000}, {{0, 17, 39, 31}, kKan, 1000}, {{0, 34, 39, 48}, kKan, 1000}},
                    {{{0, 0, 39, 31}, kJi, 900}},
                    {},
                    {}};
  StageRun run(c);
  // The three pieces are each 15 tall. Rows 0..31 make 32 and rows 0..48 make 49, still within 125
  // % of 40 = 50, so even all three together are a permitted grouping.
  ASSERT_EQ(vBuildAlternatives(run.recognizer, run.line, nullptr), 1);
  std::vector<quvel::Rect> chain;
  // The groupings starting at one box form a null-ended chain, shorter ones first; the one
  // starting at the second box hangs on that box instead.
  for (const Recg* a = boxAt(run.line, 0)->alternatives; a != nullptr; a = a->alternatives) chain.push_back(rectOf(*a));
  EXPECT_EQ(chain, (std::vector<quvel::Rect>{{0, 0, 39, 31}, {0, 0, 39, 48}}));
  ASSERT_NE(boxAt(run.line, 1)->alternatives, nullptr);
  EXPECT_EQ(rectOf(*boxAt(run.line, 1)->alternatives), (quvel::Rect{0, 17, 39, 48}));
  // Without this the loop below would pass on an empty log.
  ASSERT_GE(run.recognizer.calls(), 1);
  for (const dorvane::testing::RecognizerCall& call : run.recognizer.log())
    EXPECT_EQ(call.direction, kRecgDirectionVertical);
}

}  // namespace
