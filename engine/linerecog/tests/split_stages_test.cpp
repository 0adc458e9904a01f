// The split stages and the splices that put pieces in place of a box, on
// small bit images of touching characters.

#include <gtest/gtest.h>

#include "engine/linerecog/box_splits.h"
#include "engine/linerecog/cut_candidates.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/mark_joins.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/linerecog/tests/stage_test_support.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"

namespace {

using namespace stagetest;

std::vector<std::int32_t> cutsOf(const CPICT_INFO* image, const quvel::Rect& r, int step) {
  CutCandidates cuts;
  EXPECT_EQ(findCutCandidates(&cuts, image, r, step), kCutsOk);
  return {cuts.begin(), cuts.end()};
}

// Two solid blocks joined by a two-pixel bridge: columns x1..x1+37 and
// x1+42..x1+79 full over rows 2..37, x1+38..x1+41 two pixels.
void drawTouchingPair(BitCanvas& canvas, int x1) {
  canvas.fill({x1, 2, x1 + 37, 37});
  canvas.fill({x1 + 38, 19, x1 + 41, 20});
  canvas.fill({x1 + 42, 2, x1 + 79, 37});
}

TEST(FindCutCandidates, ValleysGridAndEdges) {
  BitCanvas canvas(400, 40);
  drawTouchingPair(canvas, 100);
  // The bridge's four columns give way to one valley in their middle.
  EXPECT_EQ(cutsOf(canvas.image(), {100, 2, 179, 37}, 0), (std::vector<std::int32_t>{100, 140, 179}));
  // The grid of 30 from both edges: 130 and 160 (190 is past n - 5), 150 and 120.
  EXPECT_EQ(cutsOf(canvas.image(), {100, 2, 179, 37}, 30),
            (std::vector<std::int32_t>{100, 120, 130, 140, 150, 160, 179}));

  canvas.fill({300, 0, 339, 39});  // a compact block
  EXPECT_TRUE(cutsOf(canvas.image(), {300, 0, 339, 39}, 20).empty());
  EXPECT_TRUE(cutsOf(canvas.image(), {200, 0, 290, 39}, 20).empty());  // no black column
  EXPECT_TRUE(cutsOf(canvas.image(), {360, 0, 500, 39}, 0).empty());  // clipped to the picture, white

  CutCandidates cuts;
  quvel::alloc::FailNthAllocation fail(1);
  EXPECT_EQ(findCutCandidates(&cuts, canvas.image(), {100, 2, 179, 37}, 0), kCutsNoMemory);
  EXPECT_TRUE(cuts.empty());
}

// The touching pair between two well read kanji.
std::vector<BoxSpec> touchingLine(std::uint16_t distance) {
  return {{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 179, 37}, kKan, distance}, {{200, 0, 239, 39}, kKan, 500}};
}

// A box whose valley lies at 160, its right part narrow, beside a narrow
// right neighbour at 186..195.
void drawRightRadicalPair(BitCanvas& canvas, int) {
  canvas.fill({100, 2, 157, 37});
  canvas.fill({158, 19, 161, 20});
  canvas.fill({162, 2, 179, 37});
  canvas.fill({186, 0, 195, 39});
}

struct SplitCase {
  StageCase stage;
  int direction;
  void (*draw)(BitCanvas&, int) = drawTouchingPair;
};

TEST(SplitByScore, SplitsTouchingKanjiWhenThePiecesReadBetter) {
  const std::vector<quvel::Rect> whole{{40, 0, 79, 39}, {100, 2, 179, 37}, {200, 0, 239, 39}};
  const SplitCase cases[] = {
      {{"split at the valley from the left",
        touchingLine(1500),
        {{{100, 2, 140, 37}, kKan, 600}, {{141, 2, 179, 37}, kJi, 700}},
        {{40, 0, 79, 39}, {100, 2, 140, 37}, {141, 2, 179, 37}, {200, 0, 239, 39}},
        {-1, -1, -1, -1}},
       kSplitLeftToRight},
      {{"from the right the cut column goes with the right piece",
        touchingLine(1500),
        {{{140, 2, 179, 37}, kJi, 600}, {{100, 2, 139, 37}, kKan, 700}},
        {{40, 0, 79, 39}, {100, 2, 139, 37}, {140, 2, 179, 37}, {200, 0, 239, 39}},
        {-1, -1, -1, -1}},
       kSplitRightToLeft},
      {{"left whole when the pieces read no better than the box",
        touchingLine(1200),
        {{{100, 2, 140, 37}, kKan, 900}, {{141, 2, 179, 37}, kJi, 1600}},
        whole,
        {-1, -1, -1}},
       kSplitLeftToRight},
      {{"a remainder reading as a comma abandons the split",
        touchingLine(1500),
        {{{100, 2, 140, 37}, kKan, 600}, {{141, 2, 179, 37}, kComma, 600}},
        whole,
        {-1, -1, -1}},
       kSplitLeftToRight},
      {{"a remainder reading as a quote mark abandons the split",
        touchingLine(1500),
        {{{100, 2, 140, 37}, kKan, 600}, {{141, 2, 179, 37}, kQuote, 600}},
        whole,
        {-1, -1, -1}},
       kSplitLeftToRight},
      {{"from the right the first piece may be chosen for its join with the next box",
        {{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 179, 37}, kKan, 1500}, {{186, 0, 195, 39}, kTsuki, 1500}},
        {{{160, 0, 195, 39}, kKan, 500}, {{100, 2, 159, 37}, kKan, 600}},
        {{40, 0, 79, 39}, {100, 2, 159, 37}, {160, 2, 179, 37}, {186, 0, 195, 39}},
        {-1, -1, -1, -1}},
       kSplitRightToLeft,
       drawRightRadicalPair},
  };
  for (const SplitCase& c : cases) {
    BitCanvas canvas(400, 40);
    c.draw(canvas, 100);
    StageRun run(c.stage);
    EXPECT_EQ(splitByScore(run.recognizer, run.line, c.direction, 1100, canvas.image()), 1) << c.stage.name;
    run.expectResult(c.stage);
  }
}

// Three solid blocks joined by two-pixel bridges, each block 38 columns and
// each bridge 4: x1..x1+121 over rows 2..37.
void drawTouchingTriple(BitCanvas& canvas, int x1) {
  for (int k = 0; k < 3; ++k) canvas.fill({x1 + 42 * k, 2, x1 + 42 * k + 37, 37});
  for (int k = 0; k < 2; ++k) canvas.fill({x1 + 42 * k + 38, 19, x1 + 42 * k + 41, 20});
}

TEST(SplitByScore, ABoxOfSeveralStandardWidthsTakesItsPiecesHoweverWellItReads) {
  const StageCase c{"three touching kanji read as one well",
                    {{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 221, 37}, kKan, 500}, {{250, 0, 289, 39}, kKan, 500}},
                    {{{100, 2, 140, 37}, kKan, 700}, {{141, 2, 182, 37}, kJi, 700}, {{183, 2, 221, 37}, kKan, 700}},
                    {{40, 0, 79, 39}, {100, 2, 140, 37}, {141, 2, 182, 37}, {183, 2, 221, 37}, {250, 0, 289, 39}},
                    {-1, -1, -1, -1, -1}};
  BitCanvas canvas(400, 40);
  drawTouchingTriple(canvas, 100);
  StageRun run(c);
  EXPECT_EQ(splitByScore(run.recognizer, run.line, kSplitLeftToRight, 1100, canvas.image()), 1);
  run.expectResult(c);
}

// A kana run into the stop after it, as heavy print swells them: a block at
// x1..x1+37 over rows 2..37 and a blot at x1+40..x1+51 over rows 26..37,
// joined by a two-pixel bridge; 52 columns, 1.3 times the character size.
void drawKanaWithStop(BitCanvas& canvas, int x1) {
  canvas.fill({x1, 2, x1 + 37, 37});
  canvas.fill({x1 + 38, 30, x1 + 39, 31});
  canvas.fill({x1 + 40, 26, x1 + 51, 37});
}

// A whole line: the kana with its stop between two well read kanji, and a
// character of its own a little wider than the standard size.
TEST(SplitByScore, APoorlyReadBoxWiderThanACharacterIsTriedBetweenWellReadNeighbours) {
  const std::vector<BoxSpec> line{{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 151, 37}, kKan, 1500},
                                  {{200, 0, 239, 39}, kKan, 500}};
  const std::vector<quvel::Rect> whole{{40, 0, 79, 39}, {100, 2, 151, 37}, {200, 0, 239, 39}};
  const std::vector<Reading> pieces{{{100, 2, 138, 37}, kJi, 600}, {{139, 26, 151, 37}, kIdeographicFullStop, 400}};
  const StageCase cases[] = {
      {"the kana and its stop read better apart",
       line,
       pieces,
       {{40, 0, 79, 39}, {100, 2, 138, 37}, {139, 26, 151, 37}, {200, 0, 239, 39}},
       {-1, -1, -1, -1}},
      {"a wide box that reads well stays whole",
       {{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 151, 37}, kKan, 900}, {{200, 0, 239, 39}, kKan, 500}},
       pieces,
       whole,
       {-1, -1, -1}},
      {"pieces that read as Latin letters are no clear cut",
       line,
       {{{100, 2, 138, 37}, kLatinA, 600}, {{139, 26, 151, 37}, kLatinB, 400}},
       whole,
       {-1, -1, -1}},
      {"a poorly read box whose pieces read no better stays whole",
       line,
       {{{100, 2, 138, 37}, kJi, 1400}, {{139, 26, 151, 37}, kIdeographicFullStop, 1700}},
       whole,
       {-1, -1, -1}},
  };
  for (const StageCase& c : cases) {
    BitCanvas canvas(400, 40);
    drawKanaWithStop(canvas, 100);
    StageRun run(c);
    EXPECT_EQ(splitByScore(run.recognizer, run.line, kSplitLeftToRight, 1100, canvas.image()), 1) << c.name;
    run.expectResult(c);
  }
}

TEST(SplitByScore, ABoxOfOneCharacterWidthBetweenWellReadNeighboursIsNotTried) {
  // 46 columns: within the 1.2 character sizes one character may take.
  const StageCase c{"a wide kanji read poorly",
                    {{{40, 0, 79, 39}, kKan, 500}, {{100, 2, 145, 37}, kKan, 1500}, {{200, 0, 239, 39}, kKan, 500}},
                    {},
                    {{40, 0, 79, 39}, {100, 2, 145, 37}, {200, 0, 239, 39}},
                    {-1, -1, -1}};
  BitCanvas canvas(400, 40);
  canvas.fill({100, 2, 145, 37});
  StageRun run(c);
  EXPECT_EQ(splitByScore(run.recognizer, run.line, kSplitLeftToRight, 1100, canvas.image()), 1);
  run.expectResult(c);
  EXPECT_EQ(run.recognizer.callsFor({100, 2, 145, 37}), 0);
  EXPECT_EQ(run.recognizer.calls(), 0);
}

// Two ring-shaped half-width digits touching through a bridge: x1..x1+18
// and x1+21..x1+39 over rows 2..37, strokes 3 pixels wide.
void drawHalfWidthPair(BitCanvas& canvas, int x1) {
  for (int left : {x1, x1 + 21}) {
    canvas.fill({left, 2, left + 2, 37});
    canvas.fill({left + 16, 2, left + 18, 37});
    canvas.fill({left, 2, left + 18, 4});
    canvas.fill({left, 35, left + 18, 37});
  }
  canvas.fill({x1 + 19, 19, x1 + 20, 20});
}

TEST(SplitHalfWidth, CutsHalfWidthPiecesInStrictMode) {
  const StageCase cases[] = {
      {"two half-width digits",
       {{{300, 2, 339, 37}, kKan, 1500}},
       {{{300, 2, 319, 37}, kDigit2, 500}, {{320, 2, 339, 37}, kDigit3, 600}},
       {{300, 2, 319, 37}, {320, 2, 339, 37}},
       {-1, -1}},
      {"a remainder reading poorly keeps the box",
       {{{300, 2, 339, 37}, kKan, 1500}},
       {{{300, 2, 319, 37}, kDigit2, 500}, {{320, 2, 339, 37}, kDigit3, 1500}},
       {{300, 2, 339, 37}},
       {-1}},
      {"a box reading well is not tried",
       {{{300, 2, 339, 37}, kKan, 1000}},
       {{{300, 2, 319, 37}, kDigit2, 500}, {{320, 2, 339, 37}, kDigit3, 600}},
       {{300, 2, 339, 37}},
       {-1}},
  };
  for (const StageCase& c : cases) {
    BitCanvas canvas(400, 40);
    drawHalfWidthPair(canvas, 300);
    StageRun run(c);
    EXPECT_EQ(splitHalfWidth(run.recognizer, run.line, kSplitLeftToRight, 1100, canvas.image()), 1) << c.name;
    run.expectResult(c);
  }
}

TEST(SplitStages, LeaveMarksAndNarrowLinesAlone) {
  BitCanvas canvas(400, 40);
  drawTouchingPair(canvas, 100);
  drawHalfWidthPair(canvas, 300);
  const std::vector<BoxSpec> boxes{{{0, 0, 39, 39}, kKan, 500},
                                   {{42, 30, 47, 37}, kIdeographicComma, 1500},
                                   {{100, 2, 179, 37}, kKan, 1500},
                                   {{300, 2, 339, 37}, kKan, 1500}};
  {
    // A mark that no join helps stays 5; the splitters look only at plain boxes.
    const StageCase c{"", boxes, {}, {}, {}};
    StageRun run(c);
    ASSERT_EQ(joinSmallMarks(run.recognizer, run.line, nullptr), 1);
    ASSERT_EQ(boxAt(run.line, 1)->segKind, kSegUnjoinedMark);
    run.recognizer.clearLog();
    for (int direction : {kSplitLeftToRight, kSplitRightToLeft}) {
      EXPECT_EQ(splitByScore(run.recognizer, run.line, direction, 1100, canvas.image()), 1);
      EXPECT_EQ(splitHalfWidth(run.recognizer, run.line, direction, 1100, canvas.image()), 1);
    }
    EXPECT_EQ(boxAt(run.line, 1)->segKind, kSegUnjoinedMark);
    EXPECT_EQ(rectOf(*boxAt(run.line, 1)), (quvel::Rect{42, 30, 47, 37}));
    EXPECT_EQ(run.recognizer.callsFor({42, 30, 47, 37}), 0);
  }
  {
    const StageCase c{"", boxes, {}, {}, {}};
    StageRun run(c, {9, 9, 2, 11, 1100, 1});
    EXPECT_EQ(splitByScore(run.recognizer, run.line, kSplitLeftToRight, 1100, canvas.image()), 1);
    EXPECT_EQ(splitHalfWidth(run.recognizer, run.line, kSplitLeftToRight, 1100, canvas.image()), 1);
    EXPECT_EQ(run.recognizer.calls(), 0);
  }
}

// ---- Splices

// A list of boxes at the given x ranges (rows 0..39), with kinds.
struct SpliceList {
  Recg* head = nullptr;
  SpliceList(std::initializer_list<std::pair<int, int>> xs) {
    for (auto [x1, x2] : xs) add(&head, x1, x2);
  }
  ~SpliceList() {
    freeRecgList(&head);
  }
  static Recg* add(Recg** list, int x1, int x2) {
    Recg* b = createRecg(list);
    b->x1 = x1, b->x2 = x2, b->y2 = 39;
    return b;
  }
  Recg* at(int i) const {
    Recg* b = head->next;
    while (i-- > 0) b = b->next;
    return b;
  }
  std::vector<int> starts() const {
    std::vector<int> out;
    for (Recg* b = head->next; b != head; b = b->next) out.push_back(b->x1);
    return out;
  }
};

// A one-alternative chain for a box.
void giveChain(Recg* box) {
  box->alternatives = allocRecg();
  box->alternatives->segKind = kSegMergeAlternative;
}

TEST(ReplaceRecgByCandidate2, InOrderPiecesTakeTheBoxPlace) {
  SpliceList line{{0, 39}, {50, 129}, {140, 179}};
  Recg* prev = line.at(0);
  Recg* box = line.at(1);
  Recg* next = line.at(2);
  prev->segKind = kSegNarrowAccepted;
  giveChain(prev);
  next->segKind = kSegUnjoinedMark;
  giveChain(box);
  Recg* pieces = nullptr;
  SpliceList::add(&pieces, 50, 89);
  Recg* lastPiece = SpliceList::add(&pieces, 90, 129);

  EXPECT_EQ(replaceRecgByCandidate2(box, &pieces, line.head), lastPiece);
  EXPECT_EQ(pieces, nullptr);
  EXPECT_EQ(line.starts(), (std::vector<int>{0, 50, 90, 140}));
  EXPECT_EQ(prev->segKind, kSegPlain);
  EXPECT_EQ(prev->alternatives, nullptr);
  EXPECT_EQ(next->segKind, kSegUnjoinedMark);
  EXPECT_TRUE(dorvane::testing::listLinksAgree(line.head));

  Recg* empty = nullptr;
  EXPECT_EQ(replaceRecgByCandidate2(prev, &empty, line.head), prev);
  EXPECT_EQ(replaceRecgByCandidate4(prev, &empty, line.head), prev);
}

TEST(ReplaceRecgByCandidate2, PiecesOutOfOrderSwapOnceEachWay) {
  // The first piece starts left of the previous box, the old next box left
  // of the last piece: one forward pass moves the previous box right, one
  // backward pass moves the next box left.
  SpliceList line{{0, 20}, {50, 69}, {70, 129}, {100, 149}, {200, 239}};
  Recg* before = line.at(1);
  Recg* box = line.at(2);
  Recg* after = line.at(3);
  Recg* pieces = nullptr;
  SpliceList::add(&pieces, 45, 89);
  SpliceList::add(&pieces, 110, 129);

  Recg* resume = replaceRecgByCandidate2(box, &pieces, line.head);
  EXPECT_EQ(line.starts(), (std::vector<int>{0, 45, 50, 100, 110, 200}));
  EXPECT_EQ(resume, after->prev);
  EXPECT_EQ(resume, before);
  EXPECT_EQ(line.at(0)->segKind, kSegPlain);
  EXPECT_TRUE(dorvane::testing::listLinksAgree(line.head));
}

TEST(ReplaceRecgByCandidate4, ClearsTheNeighboursPointersAndFreesNothingOfTheirs) {
  SpliceList line{{0, 39}, {50, 129}, {140, 179}};
  Recg* prev = line.at(0);
  Recg* box = line.at(1);
  Recg* next = line.at(2);
  Recg prevChain{}, boxChain{};
  prev->alternatives = &prevChain;  // owned elsewhere: freeing it would fault
  prev->segKind = kSegRing;
  next->segKind = kSegUnjoinedMark;
  box->alternatives = &boxChain;
  Recg* pieces = nullptr;
  SpliceList::add(&pieces, 50, 89);
  Recg* lastPiece = SpliceList::add(&pieces, 90, 129);

  EXPECT_EQ(replaceRecgByCandidate4(box, &pieces, line.head), lastPiece);
  EXPECT_EQ(pieces, nullptr);
  EXPECT_EQ(prev->alternatives, nullptr);
  EXPECT_EQ(prev->segKind, kSegPlain);
  EXPECT_EQ(next->segKind, kSegUnjoinedMark);
  EXPECT_EQ(line.starts(), (std::vector<int>{0, 50, 90, 140}));
}

TEST(ReverseRecgList, ReversesInPlace) {
  SpliceList line{{0, 9}, {10, 19}, {20, 29}};
  reverseRecgList(line.head);
  EXPECT_EQ(line.starts(), (std::vector<int>{20, 10, 0}));
  EXPECT_TRUE(dorvane::testing::listLinksAgree(line.head));
  reverseRecgList(nullptr);
}

}  // namespace
