// The merge, split and alternative stages when memory runs out: every
// allocation of a stage is failed in turn. The stage returns -111, the line
// stays a well-linked list (the box being split, or the pair being joined,
// still in place), and nothing leaks (checked by the sanitizer builds).

#include <gtest/gtest.h>

#include <functional>

#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/box_splits.h"
#include "engine/linerecog/mark_joins.h"
#include "engine/linerecog/narrow_boxes.h"
#include "engine/linerecog/tests/stage_test_support.h"
#include "platform/alloc/alloc.h"

namespace {

using namespace stagetest;

void noDrawing(BitCanvas&) {}

TEST(StagesOutOfMemory, JoinsLeaveTheLineWhole) {
  const std::vector<BoxSpec> mei{{{0, 0, 39, 39}, kKan, 500},
                                 {{60, 2, 74, 37}, kNichi, 900},
                                 {{78, 2, 95, 37}, kTsuki, 1000},
                                 {{110, 0, 149, 39}, kKan, 500}};
  const StageCase pairs{"narrow pair", mei, {{{60, 2, 95, 37}, kMei, 500}},
                        {{0, 0, 39, 39}, {60, 2, 95, 37}, {110, 0, 149, 39}}, {-1, 60, -1}};
  failEachAllocation(pairs, joinNarrowPairs, {{0, 0, 39, 39}, {60, 2, 74, 37}, {78, 2, 95, 37}, {110, 0, 149, 39}},
                     noDrawing);

  const StageCase marks{"small mark",
                        {{{0, 0, 33, 39}, kKan, 1200},
                         {{35, 30, 39, 37}, kIdeographicComma, 1500},
                         {{90, 0, 129, 39}, kKan, 500}},
                        {{{0, 0, 39, 39}, kKan, 400}},
                        {{0, 0, 39, 39}, {90, 0, 129, 39}},
                        {60, -1}};
  failEachAllocation(marks, joinSmallMarks, {{0, 0, 33, 39}, {35, 30, 39, 37}, {90, 0, 129, 39}}, noDrawing);
}

TEST(StagesOutOfMemory, SplitsKeepTheBoxBeingSplit) {
  const auto drawPair = [](BitCanvas& canvas) {
    canvas.fill({100, 2, 137, 37});
    canvas.fill({138, 19, 141, 20});
    canvas.fill({142, 2, 179, 37});
  };
  const std::vector<BoxSpec> boxes{
      {{40, 0, 79, 39}, kKan, 500}, {{100, 2, 179, 37}, kKan, 1500}, {{200, 0, 239, 39}, kKan, 500}};
  const std::vector<quvel::Rect> whole{{40, 0, 79, 39}, {100, 2, 179, 37}, {200, 0, 239, 39}};
  for (int direction : {kSplitLeftToRight, kSplitRightToLeft}) {
    // Read so that the plain pieces and the joint pieces both get made.
    const StageCase c{direction == kSplitLeftToRight ? "from the left" : "from the right",
                      boxes,
                      {{{100, 2, 140, 37}, kKan, 600},
                       {{141, 2, 179, 37}, kJi, 700},
                       {{140, 2, 179, 37}, kJi, 600},
                       {{100, 2, 139, 37}, kKan, 700}},
                      direction == kSplitLeftToRight
                          ? std::vector<quvel::Rect>{{40, 0, 79, 39}, {100, 2, 140, 37}, {141, 2, 179, 37}, {200, 0, 239, 39}}
                          : std::vector<quvel::Rect>{{40, 0, 79, 39}, {100, 2, 139, 37}, {140, 2, 179, 37}, {200, 0, 239, 39}},
                      {-1, -1, -1, -1}};
    failEachAllocation(
        c, [direction](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
          return splitByScore(recognition, line, direction, 1100, image);
        },
        whole, drawPair);
  }
  // The joint maker: the left neighbour, too narrow for a character of its
  // own, reads well with the box's first piece (the box's valley at 120).
  const auto drawRadical = [](BitCanvas& canvas) {
    canvas.fill({84, 0, 93, 39});
    canvas.fill({100, 2, 117, 37});
    canvas.fill({118, 19, 121, 20});
    canvas.fill({122, 2, 179, 37});
  };
  const StageCase joint{"beside a radical",
                        {{{84, 0, 93, 39}, kNichi, 1500}, {{100, 2, 179, 37}, kKan, 1500}},
                        {{{84, 0, 120, 39}, kKan, 500}, {{121, 2, 179, 37}, kJi, 600}},
                        {{84, 0, 93, 39}, {100, 2, 120, 37}, {121, 2, 179, 37}},
                        {-1, -1, -1}};
  failEachAllocation(
      joint, [](const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
        return splitByScore(recognition, line, kSplitLeftToRight, 1100, image);
      },
      {{84, 0, 93, 39}, {100, 2, 179, 37}}, drawRadical);
}

TEST(StagesOutOfMemory, AlternativesKeepWhatWasBuilt) {
  std::vector<BoxSpec> boxes;
  std::vector<quvel::Rect> rects;
  for (int i = 0; i < 9; ++i) {
    boxes.push_back({{i * 18, 0, i * 18 + 14, 39}, kKan, 1000});
    rects.push_back(boxes.back().rect);
  }
  const StageCase c{"nine narrow boxes", boxes, {}, rects, std::vector<std::int16_t>(9, -1)};
  failEachAllocation(c, buildAlternatives, rects, noDrawing);
}

}  // namespace
