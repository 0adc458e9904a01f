// Joins of the pieces of a line broken into pieces, on recognised lines of
// 40-pixel characters (goodDistance 1100): horizontal lines 40 pixels high,
// vertical lines 40 pixels wide (stdWidth 40) with the characters stacked
// along y.

#include <gtest/gtest.h>

#include "engine/linerecog/broken_pieces.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/tests/stage_test_support.h"

namespace {

using namespace stagetest;

// The stage with the line's goodDistance as its bound.
int joinAtGood(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return joinBrokenPieces(recognition, line, line->goodDistance, image);
}

int vJoinAtGood(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return vJoinBrokenPieces(recognition, line, line->goodDistance, image);
}

// Two 40-pixel kanji, each cut into three strokes read as commas.
std::vector<BoxSpec> twoKanjiInStrokes() {
  return {{{0, 0, 9, 39}, kComma, 600},   {{15, 0, 24, 39}, kComma, 600}, {{30, 0, 39, 39}, kComma, 600},
          {{48, 0, 57, 39}, kComma, 600}, {{63, 0, 72, 39}, kComma, 600}, {{78, 0, 87, 39}, kComma, 600}};
}

const std::vector<quvel::Rect> kStrokeRects{{0, 0, 9, 39},   {15, 0, 24, 39}, {30, 0, 39, 39},
                                            {48, 0, 57, 39}, {63, 0, 72, 39}, {78, 0, 87, 39}};

TEST(JoinBrokenPieces, JoinsPiecesIntoCharacterSizedBoxes) {
  const std::vector<StageCase> cases = {
      {"strokes whose joins read well become the characters",
       twoKanjiInStrokes(),
       {{{0, 0, 39, 39}, kKan, 900}, {{48, 0, 87, 39}, kJi, 1000}},
       {{0, 0, 39, 39}, {48, 0, 87, 39}},
       {60, 60}},
      {"the best reading join of a size within the limits is taken",
       twoKanjiInStrokes(),
       {{{0, 0, 24, 39}, kMei, 700}, {{0, 0, 39, 39}, kKan, 500}},
       {{0, 0, 39, 39}, {48, 0, 57, 39}, {63, 0, 72, 39}, {78, 0, 87, 39}},
       {60, -1, -1, -1}},
      {"joins reading no better than the bound leave the strokes",
       twoKanjiInStrokes(),
       {{{0, 0, 39, 39}, kKan, 1100}, {{48, 0, 87, 39}, kJi, 1500}},
       kStrokeRects,
       {-1, -1, -1, -1, -1, -1}},
      {"a join narrower than half the height is not tried",
       {{{0, 0, 8, 39}, kComma, 600}, {{11, 0, 18, 39}, kComma, 600}, {{48, 0, 56, 39}, kComma, 600},
        {{59, 0, 66, 39}, kComma, 600}, {{90, 0, 98, 39}, kComma, 600}, {{101, 0, 108, 39}, kComma, 600}},
       {{{0, 0, 18, 39}, kKan, 300}, {{48, 0, 66, 39}, kKan, 300}, {{90, 0, 108, 39}, kKan, 300}},
       {{0, 0, 8, 39}, {11, 0, 18, 39}, {48, 0, 56, 39}, {59, 0, 66, 39}, {90, 0, 98, 39}, {101, 0, 108, 39}},
       {-1, -1, -1, -1, -1, -1}},
      {"a join of half the height is tried: half-width letters and narrow kana are that wide",
       {{{0, 0, 9, 39}, kComma, 600}, {{12, 0, 19, 39}, kComma, 600}, {{48, 0, 57, 39}, kComma, 600},
        {{60, 0, 67, 39}, kComma, 600}, {{96, 0, 105, 39}, kComma, 600}, {{108, 0, 115, 39}, kComma, 600}},
       {{{0, 0, 19, 39}, kLatinA, 300}, {{48, 0, 67, 39}, kLatinB, 300}, {{96, 0, 115, 39}, kLatinA, 300}},
       {{0, 0, 19, 39}, {48, 0, 67, 39}, {96, 0, 115, 39}},
       {60, 60, 60}},
      {"a whole line with one split character is no broken line",
       {{{0, 0, 39, 39}, kKan, 500}, {{48, 0, 60, 39}, kNichi, 900}, {{64, 0, 87, 39}, kTsuki, 900}},
       {{{48, 0, 87, 39}, kMei, 300}},
       {{0, 0, 39, 39}, {48, 0, 60, 39}, {64, 0, 87, 39}},
       {-1, -1, -1}},
  };
  expectStageCases(cases, joinAtGood);
}

// Four 40-pixel kanji at a pitch of 44, each broken into a 26-pixel blob
// (character-sized) and a 10-pixel stroke read as Ａ at 800, 1.86 boxes per
// line height, half of them character-sized; each kanji's pieces joined
// read 漢 at `joined`.
StageCase kanjiInBlobs(const char* name, std::uint16_t joined, bool wantJoined) {
  StageCase c{name, {}, {}, {}, {}};
  for (int k = 0; k < 4; ++k) {
    const int x = 44 * k;
    c.boxes.push_back({{x, 0, x + 25, 39}, kLatinA, 800});
    c.boxes.push_back({{x + 30, 0, x + 39, 39}, kLatinA, 800});
    c.readings.push_back({{x, 0, x + 39, 39}, kKan, joined});
    if (wantJoined) {
      c.wantRects.push_back({x, 0, x + 39, 39});
      c.wantKinds.push_back(60);
    } else {
      c.wantRects.insert(c.wantRects.end(), {{x, 0, x + 25, 39}, {x + 30, 0, x + 39, 39}});
      c.wantKinds.insert(c.wantKinds.end(), {-1, -1});
    }
  }
  return c;
}

TEST(JoinBrokenPieces, OnAPageOfDoubledRowsALineOfWideBoxesJoinsBelowGoodDistance) {
  // The pipeline's loose bound, 1.5 x goodDistance (1100).
  const auto joinLoose = [](RowSampling rows) {
    return [rows](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
      return joinBrokenPieces(recognition, line, line->goodDistance * 3 / 2, image, rows);
    };
  };
  expectStageCases({kanjiInBlobs("full rows: the wide boxes tell whole print", 600, false)},
                   joinLoose(RowSampling::Full));
  expectStageCases({kanjiInBlobs("doubled rows: joins reading as intact print", 1000, true),
                    kanjiInBlobs("doubled rows: joins reading under the loose bound only", 1200, false)},
                   joinLoose(RowSampling::Doubled));
  // A line broken on any page keeps the loose bound.
  std::vector<BoxSpec> strokes = twoKanjiInStrokes();
  const StageCase narrow{"doubled rows: narrow pieces join under the loose bound",
                         strokes,
                         {{{0, 0, 39, 39}, kKan, 1200}, {{48, 0, 87, 39}, kJi, 1200}},
                         {{0, 0, 39, 39}, {48, 0, 87, 39}},
                         {60, 60}};
  expectStageCases({narrow}, joinLoose(RowSampling::Doubled));
}

// Three 40-pixel kanji that lost their middle strokes, each left as its
// two outer strokes, 1.76 boxes per line height; the strokes read at
// `distance`.
std::vector<BoxSpec> threeKanjiInOuterStrokes(std::uint16_t distance) {
  return {{{0, 0, 9, 39}, kComma, distance},   {{30, 0, 39, 39}, kComma, distance},
          {{48, 0, 57, 39}, kComma, distance}, {{78, 0, 87, 39}, kComma, distance},
          {{96, 0, 105, 39}, kComma, distance}, {{126, 0, 135, 39}, kComma, distance}};
}

TEST(JoinBrokenPieces, JoinsPoorlyReadingNarrowPiecesOnALineOfFewerBoxes) {
  const std::vector<Reading> joins{
      {{0, 0, 39, 39}, kKan, 900}, {{48, 0, 87, 39}, kJi, 900}, {{96, 0, 135, 39}, kKan, 900}};
  const std::vector<StageCase> cases = {
      {"strokes reading poorly become the characters",
       threeKanjiInOuterStrokes(900),
       joins,
       {{0, 0, 39, 39}, {48, 0, 87, 39}, {96, 0, 135, 39}},
       {60, 60, 60}},
      {"strokes reading well are left alone",
       threeKanjiInOuterStrokes(600),
       joins,
       {{0, 0, 9, 39}, {30, 0, 39, 39}, {48, 0, 57, 39}, {78, 0, 87, 39}, {96, 0, 105, 39}, {126, 0, 135, 39}},
       {-1, -1, -1, -1, -1, -1}},
  };
  expectStageCases(cases, joinAtGood);
}

// Two 40-pixel kanji in strokes read as commas, with a 7-pixel end stroke
// between them that the walk from the left leaves over: the first kanji's
// join reaches no further than 40 pixels and the runs from the end stroke
// read nothing.
std::vector<BoxSpec> twoKanjiWithEndStroke() {
  return {{{0, 0, 9, 39}, kComma, 600},   {{15, 0, 24, 39}, kComma, 600}, {{30, 0, 39, 39}, kComma, 600},
          {{44, 0, 50, 39}, kComma, 600}, {{58, 0, 67, 39}, kComma, 600}, {{73, 0, 82, 39}, kComma, 600},
          {{88, 0, 97, 39}, kComma, 600}};
}

TEST(JoinBrokenPieces, JoinsALeftoverEndPieceToTheGroupBesideIt) {
  const Reading left{{0, 0, 39, 39}, kKan, 900};
  const Reading right{{58, 0, 97, 39}, kJi, 900};
  const std::vector<StageCase> cases = {
      {"the end piece joins the group before it when the two read better than the group",
       twoKanjiWithEndStroke(),
       {left, right, {{0, 0, 50, 39}, kKan, 700}},
       {{0, 0, 50, 39}, {58, 0, 97, 39}},
       {60, 60}},
      {"the end piece joins the group after it when that reads best",
       twoKanjiWithEndStroke(),
       {left, right, {{0, 0, 50, 39}, kKan, 700}, {{44, 0, 97, 39}, kJi, 600}},
       {{0, 0, 39, 39}, {44, 0, 97, 39}},
       {60, 60}},
      {"a join reading worse than the group alone leaves the piece",
       twoKanjiWithEndStroke(),
       {left, right, {{0, 0, 50, 39}, kKan, 950}},
       {{0, 0, 39, 39}, {44, 0, 50, 39}, {58, 0, 97, 39}},
       {60, -1, 60}},
  };
  expectStageCases(cases, joinAtGood);
}

TEST(JoinBrokenPieces, GroupKeepsItsStrokesAsARing) {
  const StageCase c{"", twoKanjiInStrokes(), {{{0, 0, 39, 39}, kKan, 900}}, {}, {}};
  StageRun run(c);
  ASSERT_EQ(joinAtGood(run.recognizer, run.line, nullptr), 1);
  const Recg* group = boxAt(run.line, 0);
  ASSERT_EQ(group->segKind, kSegRing);
  EXPECT_EQ(group->codes[0], kKan);
  // The ring runs from the group through its strokes back to the group.
  std::vector<quvel::Rect> ring;
  for (const Recg* r = group->alternatives; r != nullptr && r != group && ring.size() < 4; r = r->next)
    ring.push_back(rectOf(*r));
  EXPECT_EQ(ring, (std::vector<quvel::Rect>{{0, 0, 9, 39}, {15, 0, 24, 39}, {30, 0, 39, 39}}));
  EXPECT_EQ(group->alternatives->prev, group);
}

// Two 40-pixel kanji stacked in a vertical line, each cut top/bottom into
// two pieces that read poorly.
std::vector<BoxSpec> twoKanjiCutAcross(std::uint16_t distance) {
  return {{{0, 0, 39, 14}, kComma, distance},
          {{0, 20, 39, 39}, kComma, distance},
          {{0, 48, 39, 60}, kComma, distance},
          {{0, 66, 39, 87}, kComma, distance}};
}

const std::vector<quvel::Rect> kCutAcrossRects{{0, 0, 39, 14}, {0, 20, 39, 39}, {0, 48, 39, 60}, {0, 66, 39, 87}};

TEST(VJoinBrokenPieces, JoinsPiecesStackedAlongTheColumn) {
  const std::vector<StageCase> cases = {
      {"pieces whose joins read well become the characters",
       twoKanjiCutAcross(900),
       {{{0, 0, 39, 39}, kKan, 800}, {{0, 48, 39, 87}, kJi, 900}},
       {{0, 0, 39, 39}, {0, 48, 39, 87}},
       {60, 60}},
      {"joins reading no better than the bound leave the pieces",
       twoKanjiCutAcross(900),
       {{{0, 0, 39, 39}, kKan, 1100}, {{0, 48, 39, 87}, kJi, 1400}},
       kCutAcrossRects,
       {-1, -1, -1, -1}},
      {"a column whose boxes read well on average is no broken line",
       twoKanjiCutAcross(700),
       {{{0, 0, 39, 39}, kKan, 300}, {{0, 48, 39, 87}, kJi, 300}},
       kCutAcrossRects,
       {-1, -1, -1, -1}},
      {"runs are measured against the standard width, not a column widened by a speck",
       {{{0, 0, 39, 27}, kComma, 900}, {{0, 30, 39, 57}, kComma, 900}, {{50, 190, 59, 199}, kComma, 900}},
       {{{0, 0, 39, 57}, kKan, 500}},
       {{0, 0, 39, 27}, {0, 30, 39, 57}, {50, 190, 59, 199}},
       {-1, -1, -1}},
  };
  expectStageCases(cases, vJoinAtGood);
}

TEST(VJoinBrokenPieces, OnAPageOfDoubledRowsAColumnReadingWellJoinsBelowGoodDistance) {
  // The pieces read at 700, well on average: on a page of full rows the
  // column is whole print; on one of doubled rows its characters may have
  // come apart top from bottom, and joins reading as intact print (below
  // goodDistance, 1100) are taken, not those under the loose bound only.
  const auto joinLoose = [](RowSampling rows) {
    return [rows](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
      return vJoinBrokenPieces(recognition, line, line->goodDistance * 3 / 2, image, rows);
    };
  };
  const std::vector<Reading> intact{{{0, 0, 39, 39}, kKan, 1000}, {{0, 48, 39, 87}, kJi, 1000}};
  const std::vector<Reading> loose{{{0, 0, 39, 39}, kKan, 1200}, {{0, 48, 39, 87}, kJi, 1200}};
  const std::vector<quvel::Rect> joined{{0, 0, 39, 39}, {0, 48, 39, 87}};
  expectStageCases({{"full rows", twoKanjiCutAcross(700), intact, kCutAcrossRects, {-1, -1, -1, -1}}},
                   joinLoose(RowSampling::Full));
  expectStageCases({{"doubled rows: joins reading as intact print", twoKanjiCutAcross(700), intact, joined, {60, 60}},
                    {"doubled rows: joins under the loose bound only", twoKanjiCutAcross(700), loose, kCutAcrossRects,
                     {-1, -1, -1, -1}},
                    {"doubled rows: a column reading poorly keeps the loose bound", twoKanjiCutAcross(900), loose,
                     joined, {60, 60}}},
                   joinLoose(RowSampling::Doubled));
}

TEST(VJoinBrokenPieces, OnAPageOfDoubledRowsTouchingPiecesJoinUnderTheLooseBound) {
  // A thin slanting stroke sampled on every other row falls apart into
  // pieces at most one sampled row (two pixel rows) apart: such a run joins
  // under the loose bound (1650) on a column that reads well, where pieces
  // further apart still need a join reading as intact print.
  const auto join = [](RowSampling rows) {
    return [rows](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
      return vJoinBrokenPieces(recognition, line, line->goodDistance * 3 / 2, image, rows);
    };
  };
  const std::vector<BoxSpec> touching{{{0, 0, 39, 35}, kComma, 700},
                                      {{0, 36, 39, 39}, kComma, 700},
                                      {{0, 48, 39, 60}, kComma, 700},
                                      {{0, 63, 39, 87}, kComma, 700}};
  const std::vector<quvel::Rect> touchingRects{{0, 0, 39, 35}, {0, 36, 39, 39}, {0, 48, 39, 60}, {0, 63, 39, 87}};
  const std::vector<quvel::Rect> joined{{0, 0, 39, 39}, {0, 48, 39, 87}};
  const auto reading = [](std::uint16_t distance) {
    return std::vector<Reading>{{{0, 0, 39, 39}, kKan, distance}, {{0, 48, 39, 87}, kJi, distance}};
  };
  expectStageCases({{"touching pieces, joins under the loose bound", touching, reading(1200), joined, {60, 60}},
                    {"touching pieces, joins above the loose bound", touching, reading(1700), touchingRects,
                     {-1, -1, -1, -1}},
                    {"four blank rows between the pieces, joins under the loose bound only", twoKanjiCutAcross(700),
                     reading(1200), kCutAcrossRects, {-1, -1, -1, -1}}},
                   join(RowSampling::Doubled));
  expectStageCases({{"full rows: touching pieces of a column reading well stay", touching, reading(1000),
                     touchingRects, {-1, -1, -1, -1}}},
                   join(RowSampling::Full));
}

TEST(VJoinBrokenPieces, OnAPageOfDoubledRowsASliverJoinsTheCharacterItTouches) {
  // A kanji whose last sampled rows came off as a sliver four pixels long,
  // which the mark pass left as an unjoined mark (kind 5), above a whole one.
  const auto join = [](RowSampling rows) {
    return [rows](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
      return vJoinBrokenPieces(recognition, line, line->goodDistance * 3 / 2, image, rows);
    };
  };
  const auto column = [](quvel::Rect sliver) {
    return std::vector<BoxSpec>{
        {{0, 0, 39, 35}, kKan, 900}, {sliver, kComma, 0, kSegUnjoinedMark}, {{0, 52, 39, 87}, kJi, 700}};
  };
  const quvel::Rect touching{0, 36, 39, 39};
  const quvel::Rect apart{0, 40, 39, 43};
  const auto reading = [](quvel::Rect joined, std::uint16_t distance) {
    return std::vector<Reading>{{joined, kKan, distance}};
  };
  expectStageCases({{"a touching sliver joins under the loose bound", column(touching),
                     reading({0, 0, 39, 39}, 1200), {{0, 0, 39, 39}, {0, 52, 39, 87}}, {60, -1}},
                    {"a touching sliver whose join reads above the loose bound stays", column(touching),
                     reading({0, 0, 39, 39}, 1700), {{0, 0, 39, 35}, touching, {0, 52, 39, 87}}, {-1, 5, -1}},
                    {"a sliver with blank rows before and after it stays", column(apart),
                     reading({0, 0, 39, 43}, 1200), {{0, 0, 39, 35}, apart, {0, 52, 39, 87}}, {-1, 5, -1}}},
                   join(RowSampling::Doubled));
  expectStageCases({{"full rows: the sliver of a column reading well stays", column(touching),
                     reading({0, 0, 39, 39}, 1200), {{0, 0, 39, 35}, touching, {0, 52, 39, 87}}, {-1, 5, -1}}},
                   join(RowSampling::Full));
}

// A column of 40-pixel kanji at a pitch of 48 reading well (700): four
// whole ones from the top, then the cell at 192 holding the pieces
// `pieces` (commas at 700), then whole ones starting at `nextStart` and
// 48 further on.
std::vector<BoxSpec> columnWithCutCell(const std::vector<quvel::Rect>& pieces, int nextStart) {
  std::vector<BoxSpec> boxes;
  for (int k = 0; k < 4; ++k) boxes.push_back({{0, 48 * k, 39, 48 * k + 39}, kKan, 700});
  for (const quvel::Rect& r : pieces) boxes.push_back({r, kComma, 700});
  for (const int y : {nextStart, nextStart + 48}) boxes.push_back({{0, y, 39, y + 39}, kJi, 700});
  return boxes;
}

std::vector<quvel::Rect> rectsOf(const std::vector<BoxSpec>& boxes) {
  std::vector<quvel::Rect> rects;
  for (const BoxSpec& b : boxes) rects.push_back(b.rect);
  return rects;
}

TEST(VJoinBrokenPieces, OnAPageOfDoubledRowsPiecesFillingOneCellOfThePitchJoin) {
  // こ cut top from bottom at a gap of twelve rows, wider than the
  // touching joins take; the column reads well, so the walk wants a join
  // reading as intact print (1100). Between two whole characters two
  // pitches apart the pieces stand in one cell: their join may read under
  // the loose bound (1650).
  const auto join = [](RowSampling rows) {
    return [rows](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
      return vJoinBrokenPieces(recognition, line, line->goodDistance * 3 / 2, image, rows);
    };
  };
  const std::vector<quvel::Rect> twoPieces{{0, 194, 39, 205}, {0, 218, 39, 231}};
  const std::vector<quvel::Rect> threePieces{{0, 192, 39, 199}, {0, 206, 39, 213}, {0, 222, 39, 231}};
  const auto cut = columnWithCutCell(twoPieces, 240);
  const auto joinedCell = [](const std::vector<BoxSpec>& boxes, int pieces) {
    std::vector<quvel::Rect> rects = rectsOf(boxes);
    const auto first = rects.begin() + 4;
    rects.erase(first + 1, first + pieces);
    *first = {0, boxes[4].rect.y1, 39, boxes[4 + static_cast<std::size_t>(pieces) - 1].rect.y2};
    return rects;
  };
  const auto kindsOf = [](std::size_t count, std::size_t groupAt) {
    std::vector<std::int16_t> kinds(count, -1);
    if (groupAt < count) kinds[groupAt] = 60;
    return kinds;
  };
  const auto reading = [](quvel::Rect r, std::uint16_t distance) { return std::vector<Reading>{{r, kKan, distance}}; };
  const auto three = columnWithCutCell(threePieces, 240);
  const auto wideApart = columnWithCutCell(twoPieces, 288);
  const auto offGrid = columnWithCutCell(twoPieces, 252);
  const auto twoCells = columnWithCutCell({{0, 194, 39, 205}, {0, 242, 39, 253}}, 288);
  // A sliver one blank row below the top piece joins it first (kind 60);
  // the group then joins the bottom piece of its cell.
  const auto grouped = columnWithCutCell({{0, 192, 39, 199}, {0, 201, 39, 206}, {0, 222, 39, 231}}, 240);
  const std::vector<Reading> groupedReadings{{{0, 192, 39, 206}, kKan, 1000}, {{0, 192, 39, 231}, kKan, 1200}};
  const auto empty = columnWithCutCell({}, 240);
  const auto single = columnWithCutCell({{0, 200, 39, 215}}, 240);
  const std::vector<BoxSpec> tooLong = columnWithCutCell({{0, 186, 39, 199}, {0, 218, 39, 233}}, 240);
  expectStageCases(
      {{"two pieces between whole characters two pitches apart join", cut, reading({0, 194, 39, 231}, 1200),
        joinedCell(cut, 2), kindsOf(7, 4)},
       {"three pieces join as one", three, reading({0, 192, 39, 231}, 1200), joinedCell(three, 3), kindsOf(7, 4)},
       {"a group of pieces joins the other pieces of its cell", grouped, groupedReadings, joinedCell(grouped, 3),
        kindsOf(7, 4)},
       {"a join reading above the loose bound stays", cut, reading({0, 194, 39, 231}, 1700), rectsOf(cut),
        kindsOf(8, 8)},
       {"two cells between the characters: the pieces of one cell join", wideApart,
        reading({0, 194, 39, 231}, 1200), joinedCell(wideApart, 2), kindsOf(7, 4)},
       {"pieces in two cells stay", twoCells, reading({0, 194, 39, 253}, 1200), rectsOf(twoCells), kindsOf(8, 8)},
       {"the next character off the grid by more than a fifth of the pitch", offGrid,
        reading({0, 194, 39, 231}, 1200), rectsOf(offGrid), kindsOf(8, 8)},
       {"an empty cell between two characters", empty, {}, rectsOf(empty), kindsOf(6, 6)},
       {"one short character in the cell stays", single, reading({0, 200, 39, 215}, 1200), rectsOf(single),
        kindsOf(7, 7)},
       {"pieces longer than 110 % of the character size stay", tooLong, reading({0, 186, 39, 233}, 1200),
        rectsOf(tooLong), kindsOf(8, 8)}},
      join(RowSampling::Doubled));
  expectStageCases({{"full rows: the pieces of a column reading well stay", cut, reading({0, 194, 39, 231}, 1200),
                     rectsOf(cut), kindsOf(8, 8)}},
                   join(RowSampling::Full));
}

TEST(LinePitch, TakesTheMedianStepOfNeighbouringCharacters) {
  const struct {
    const char* name;
    std::vector<int> starts;  // 40-pixel boxes at these y
    int pitch;
  } cases[] = {
      {"an even column", {0, 48, 96, 144, 192}, 48},
      {"a missing character is not a step", {0, 48, 144, 192, 240, 288}, 48},
      {"uneven steps give their median", {0, 46, 94, 144, 194, 240}, 48},
      {"three steps give no pitch", {0, 48, 96, 144}, 0},
  };
  for (const auto& c : cases) {
    std::vector<BoxSpec> boxes;
    for (const int y : c.starts) boxes.push_back({{0, y, 39, y + 39}, kKan, 700});
    boxes.push_back({{0, 400, 39, 409}, kComma, 700});  // a piece is no character
    dorvane::testing::TestField field;
    TextLine* line = dorvane::testing::addRecognisedLine(field, boxes);
    EXPECT_EQ(linePitch(*line, kVerticalLine, 40), c.pitch) << c.name;
  }
}

TEST(VJoinBrokenPieces, ReadsTheJoinsStanding) {
  const StageCase c{"", twoKanjiCutAcross(900), {{{0, 0, 39, 39}, kKan, 800}}, {}, {}};
  StageRun run(c);
  ASSERT_EQ(vJoinAtGood(run.recognizer, run.line, nullptr), 1);
  ASSERT_GT(run.recognizer.calls(), 0);
  for (const dorvane::testing::RecognizerCall& call : run.recognizer.log())
    EXPECT_EQ(call.direction, kRecgDirectionVertical);
}

TEST(IsBrokenLineV, TakesTheMeanReadingOfTheBoxes) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> distances;
    bool broken;
  } cases[] = {
      {"intact print", {300, 500, 700, 600}, false},
      {"a mean of 750", {600, 900, 750, 750}, false},
      {"a few cheap pieces among poor readings", {200, 1200, 300, 1400, 1000}, true},
  };
  for (const auto& c : cases) {
    std::vector<BoxSpec> boxes;
    for (std::size_t i = 0; i < c.distances.size(); ++i) {
      const int y = static_cast<int>(i) * 44;
      boxes.push_back({{0, y, 39, y + 39}, kKan, c.distances[i]});
    }
    dorvane::testing::TestField field;
    TextLine* line = dorvane::testing::addRecognisedLine(field, boxes);
    EXPECT_EQ(isBrokenLineV(*line), c.broken) << c.name;
  }
}

TEST(IsBrokenLineH, CountsBoxesAgainstTheLineHeight) {
  // Lines 40 pixels high and 400 long; `wide` of the boxes are 24 pixels
  // wide (60 % of the height), the others 10.
  constexpr RowSampling kFull = RowSampling::Full;
  constexpr RowSampling kDoubled = RowSampling::Doubled;
  const struct {
    const char* name;
    int boxes;
    int wide;
    std::uint16_t distance;
    RowSampling rows;
    bool broken;
  } cases[] = {
      {"one box per height", 10, 10, 600, kFull, false},
      {"1.9 boxes per height", 19, 0, 600, kFull, false},
      {"two boxes per height", 20, 0, 600, kFull, true},
      {"1.6 narrow boxes per height reading poorly", 16, 2, 900, kFull, true},
      {"1.6 narrow boxes per height reading well", 16, 2, 700, kFull, false},
      {"1.6 boxes per height, a quarter of them character-sized", 16, 4, 900, kFull, false},
      {"1.5 narrow boxes per height reading poorly", 15, 0, 900, kFull, false},
      // On a page of doubled rows the wide boxes do not tell whole print.
      {"doubled rows: 1.6 character-sized boxes per height reading poorly", 16, 16, 900, kDoubled, true},
      {"doubled rows: 1.6 character-sized boxes per height reading well", 16, 16, 700, kDoubled, false},
      {"doubled rows: 1.5 boxes per height reading poorly", 15, 15, 900, kDoubled, false},
      {"doubled rows: one box per height reading poorly", 10, 10, 900, kDoubled, false},
      {"doubled rows: 1.8 boxes per height reading well", 18, 18, 600, kDoubled, true},
      {"doubled rows: 1.7 boxes per height reading well", 17, 17, 600, kDoubled, false},
  };
  for (const auto& c : cases) {
    std::vector<BoxSpec> boxes;
    for (int i = 0; i < c.boxes; ++i) {
      const int width = i < c.wide ? 24 : 10;
      boxes.push_back({{i * 25, 0, i * 25 + width - 1, 39}, kComma, c.distance});
    }
    dorvane::testing::TestField field;
    TextLine* line = dorvane::testing::addRecognisedLine(field, boxes, {0, 0, 399, 39});
    EXPECT_EQ(isBrokenLineH(*line, c.rows), c.broken) << c.name;
  }
}

}  // namespace
