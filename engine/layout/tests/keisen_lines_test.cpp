// Ruled-line detection on the line level: the parameters, the byte runs and
// their row merge, the tilt filter, merging the pieces of a line and
// joining them across gaps.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/layout/rules/keisen_filters.h"
#include "engine/layout/rules/keisen_merge.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/rules/keisen_runs.h"
#include "engine/layout/tests/keisen_test_page.h"
#include "records/outline_lists.h"
#include "records/tests/record_test_util.h"

using dorvane::test::NoLeaks;
using keisentest::Line;
using keisentest::linesOf;
using keisentest::makeKeisen;
using keisentest::OwnedLists;
using keisentest::TestPage;

namespace {

TEST(KeisenParams, ScaleLengthsWithTheResolutionAndCopyTheCounts) {
  keisenParamInit();
  EXPECT_EQ(rawKeisenParams.minRunFill, 4);
  EXPECT_EQ(rawKeisenParams.vMergeDistance, 12);
  EXPECT_EQ(rawKeisenParams.vMergeReach, 20);
  normalizeKeisenParam(400);  // 1.6 pixels per tenth of a millimetre
  const KeisenParams at400{4, 64, 32, 19, 96, 40, 16, 64, 19, 32, 96, 40, 16};
  EXPECT_EQ(std::memcmp(&scaledKeisenParams, &at400, sizeof at400), 0);
  normalizeKeisenParam(300);
  EXPECT_EQ(scaledKeisenParams.minHRunLength, 48);
  EXPECT_EQ(scaledKeisenParams.hMergeDistance, 14);
  EXPECT_EQ(scaledKeisenParams.reserved11, 40);
  EXPECT_EQ(keisenRowMergeReach(400), 3);  // 0.2 mm
  EXPECT_EQ(keisenRowMergeReach(200), 3);  // at least 3 pixels
}

TEST(KeisenRuns, ByteTablesCountPixelsFromBothEnds) {
  const KeisenByteTables& t = keisenByteTables();
  EXPECT_EQ(t.fill[0xE0], 3);
  EXPECT_EQ(t.lead[0x0F], 4);
  EXPECT_EQ(t.trail[0xF0], 4);
  EXPECT_EQ(t.lead[0], 8);
  EXPECT_EQ(t.trail[0], 8);
  EXPECT_EQ(t.lead[0x01], 7);
}

TEST(KeisenRuns, HorizontalRunsSplitAtSparseBytesAndWideGaps) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);  // runs of at least 64 pixels
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::uint8_t>> bytes;  // byte index, value, on row 2
    std::vector<Line> lines;
  };
  std::vector<std::pair<int, std::uint8_t>> solid;
  for (int j = 2; j < 30; ++j) solid.push_back({j, 0xFF});
  auto with = [&](int j, std::uint8_t b) {
    auto bytes = solid;
    bytes[j - 2].second = b;
    return bytes;
  };
  const Case cases[] = {
      {"a solid run ends one past its last pixel at a white byte", solid, {{16, 2, 240, 2}}},
      // A byte of three black pixels is not part of a run; four are.
      {"three black pixels split the run", with(15, 0x38), {{16, 2, 120, 2}, {128, 2, 240, 2}}},
      {"four black pixels continue it", with(15, 0x3C), {{16, 2, 240, 2}}},
      // A run closed at a sparse byte reaches into its black left end and
      // ends one pixel beyond it.
      {"the run reaches into a sparse byte", with(15, 0xE0), {{16, 2, 123, 2}, {128, 2, 240, 2}}},
      // 0xF0 then 0x0F: a white gap of four pixels; the run ends on its last
      // black pixel and the next starts after the gap.
      {"a gap of four white pixels", [&] {
         auto b = with(15, 0xF0);
         b[16 - 2].second = 0x0F;
         return b;
       }(), {{16, 2, 123, 2}, {132, 2, 240, 2}}},
      // A run may start with the black end of the sparse byte before it.
      {"a run starts inside the byte before", [&] {
         auto b = solid;
         b[0].second = 0x03;
         return b;
       }(), {{22, 2, 240, 2}}},
  };
  for (const Case& c : cases) {
    TestPage page(256, 8, 400);
    for (auto [j, b] : c.bytes) page.setByte(2, j, b);
    Keisen* list = nullptr;
    ASSERT_EQ(extractHKeisenRuns(&list, page.image()), 1);
    EXPECT_EQ(linesOf(list), c.lines) << c.what;
    freeKeisenList(&list);
  }
}

// Eight bytes at a time are passed between runs when every one of them is
// below the run fill: the lines are those of the byte-by-byte rule, at the
// words' edges, at a row that ends inside a word, and at other run fills.
TEST(KeisenRuns, HorizontalRunsAreTheSameWhereSparseWordsArePassed) {
  NoLeaks noLeaks;
  struct Case {
    const char* what;
    std::int32_t runFill;
    std::vector<std::pair<int, std::uint8_t>> bytes;  // byte index, value, on row 1
    std::vector<Line> lines;
  };
  auto solid = [](int from, int to, std::vector<std::pair<int, std::uint8_t>> more) {
    for (int j = from; j <= to; ++j) more.push_back({j, 0xFF});
    return more;
  };
  const Case cases[] = {
      // The sparse byte 7 ends the first word; its black right end begins
      // the run of the next word.
      {"a run starts in the last byte of a passed word", 4, solid(8, 20, {{7, 0x07}, {3, 0x81}}), {{61, 1, 168, 1}}},
      {"a run ends in the first byte of a word", 4, solid(4, 15, {{16, 0xC0}}), {{32, 1, 130, 1}}},
      // 37 bytes: the last word is cut at the row's end.
      {"a run reaches the end of the row", 4, solid(28, 36, {}), {{224, 1, 296, 1}}},
      // Two black pixels a byte, three white pixels either side of them.
      {"two black pixels a byte make a run at fill 1", 1, solid(0, -1, {{0, 0x18}, {1, 0x18}, {2, 0x18}, {3, 0x18},
                                                                       {4, 0x18}, {5, 0x18}, {6, 0x18}, {7, 0x18},
                                                                       {8, 0x18}, {9, 0x18}, {10, 0x18}}), {{3, 1, 85, 1}}},
      {"six black pixels are sparse at fill 7", 7, solid(10, 19, {{0, 0x7E}, {1, 0x7E}, {9, 0x3F}}), {{74, 1, 160, 1}}},
      {"every byte belongs to a run at fill 0", 0, solid(2, 12, {}), {{16, 1, 103, 1}}},
  };
  for (const Case& c : cases) {
    keisentest::scaleKeisenParams(400);  // runs of at least 64 pixels
    scaledKeisenParams.minRunFill = c.runFill;
    TestPage page(296, 4, 400);
    for (auto [j, b] : c.bytes) page.setByte(1, j, b);
    Keisen* list = nullptr;
    ASSERT_EQ(extractHKeisenRuns(&list, page.image()), 1);
    EXPECT_EQ(linesOf(list), c.lines) << c.what;
    freeKeisenList(&list);
  }
  keisentest::scaleKeisenParams(400);
}

TEST(KeisenRuns, AThickRuleBecomesTwoLinesAfterTheRowMergeAndOneAfterTheMerge) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);
  TestPage page(512, 40, 400);
  page.fill(40, 10, 399, 14);  // 5 pixels thick
  Keisen* list = nullptr;
  ASSERT_EQ(extractHKeisenRuns(&list, page.image()), 1);
  EXPECT_EQ(numberOfKeisen(list), 5);
  mergeHKeisenRuns(list, 0, keisenRowMergeReach(400));
  EXPECT_EQ(linesOf(list), (std::vector<Line>{{40, 10, 400, 10}, {40, 14, 400, 14}}));
  mergeHKeisen(list, nullptr);
  EXPECT_EQ(linesOf(list), (std::vector<Line>{{40, 10, 400, 10}}));
  freeKeisenList(&list);
}

TEST(KeisenRuns, VerticalRunsEndAtTheirFirstWhiteRowOrAtTheBottom) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);  // runs of at least 63 rows
  TestPage page(64, 200, 400);
  page.fill(17, 100, 17, 199);  // touches the bottom
  page.fill(33, 10, 34, 89);
  page.fill(50, 10, 50, 71);    // 62 rows: too short
  // A tilted stroke: x sampled 2 mm (32 rows) inside each end.
  for (int y = 0; y < 100; ++y) page.fill(2 + y / 40, y, 2 + y / 40, y);
  Keisen* list = nullptr;
  ASSERT_EQ(extractVKeisenRuns(&list, page.image()), 1);
  sortVKeisen(list);
  EXPECT_EQ(linesOf(list), (std::vector<Line>{{2, 0, 3, 100}, {17, 100, 17, 199}, {33, 10, 33, 90}}));
  freeKeisenList(&list);
}

// White words are passed only where no run of their columns is open: a run
// ends at the first white row of its column although its whole word is
// white there, also in the last, cut word of a row.
TEST(KeisenRuns, VerticalRunsEndInWhiteWordsAndInTheLastCutWord) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);  // runs of at least 63 rows
  TestPage page(104, 200, 400);        // 13 bytes a row
  page.fill(63, 5, 64, 120);           // across the first word's edge
  page.fill(101, 20, 101, 150);        // in the cut word
  page.fill(8, 0, 8, 199);             // the whole height
  Keisen* list = nullptr;
  ASSERT_EQ(extractVKeisenRuns(&list, page.image()), 1);
  sortVKeisen(list);
  EXPECT_EQ(linesOf(list), (std::vector<Line>{{8, 0, 8, 199}, {63, 5, 63, 121}, {64, 5, 64, 121}, {101, 20, 101, 151}}));
  freeKeisenList(&list);
}

TEST(KeisenFilters, TheTiltFiltersKeepThreeAndOneAndAHalfDegrees) {
  NoLeaks noLeaks;
  // Rising 5 pixels over 100: about 2.9 degrees.
  OwnedLists lists(makeKeisen({{0, 105, 100, 100}, {0, 200, 300, 200}}), makeKeisen({{400, 0, 405, 100}}));
  deleteTiltedKeisen(lists.lists, 3.0);
  EXPECT_EQ(numberOfKeisen(lists.lists.horizontal), 2);
  EXPECT_EQ(numberOfKeisen(lists.lists.vertical), 1);
  deleteTiltedKeisen(lists.lists, 1.5);
  EXPECT_EQ(linesOf(lists.lists.horizontal), (std::vector<Line>{{0, 200, 300, 200}}));
  EXPECT_EQ(numberOfKeisen(lists.lists.vertical), 0);
}

TEST(KeisenFilters, ShortLinesGoBelowTheMinimumLength) {
  NoLeaks noLeaks;
  Keisen* h = makeKeisen({{10, 5, 105, 5}, {200, 9, 104 + 200, 9}, {0, 1, 94, 1}});
  deleteShortHKeisen(h, 96);
  EXPECT_EQ(linesOf(h), (std::vector<Line>{{10, 5, 105, 5}, {200, 9, 304, 9}}));
  freeKeisenList(&h);
}

TEST(KeisenMerge, CollinearPiecesNearestToTwoVerticalLinesStayApart) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);  // distance 19, reach 32
  struct Case {
    const char* what;
    std::vector<Line> vertical;
    std::vector<Line> result;
  };
  const Case cases[] = {
      {"no vertical lines", {}, {{100, 100, 540, 100}}},
      {"one vertical line between them", {{315, 100, 315, 300}}, {{100, 100, 540, 100}}},
      {"each end nearest to its own vertical line",
       {{305, 100, 305, 300}, {325, 100, 325, 300}},
       {{100, 100, 300, 100}, {330, 100, 540, 100}}},
      // Vertical lines whose ends lie farther than the gap are not looked at.
      {"vertical lines far from the ends",
       {{305, 200, 305, 300}, {325, 200, 325, 300}},
       {{100, 100, 540, 100}}},
  };
  for (const Case& c : cases) {
    Keisen* h = makeKeisen({{100, 100, 300, 100}, {330, 100, 540, 100}});
    Keisen* v = makeKeisen(c.vertical);
    mergeHKeisen(h, v);
    EXPECT_EQ(linesOf(h), c.result) << c.what;
    freeKeisenList(&h);
    freeKeisenList(&v);
  }
}

TEST(KeisenMerge, ALineTwentyTimesLongerKeepsItsHeights) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);
  struct Case {
    std::vector<Line> lines;
    Line result;
  };
  const Case cases[] = {
      {{{0, 100, 999, 100}, {1010, 104, 1040, 104}}, {0, 100, 1040, 100}},
      {{{0, 100, 99, 100}, {110, 104, 140, 104}}, {0, 100, 140, 104}},
  };
  for (const Case& c : cases) {
    Keisen* h = makeKeisen(c.lines);
    mergeHKeisen(h, nullptr);
    EXPECT_EQ(linesOf(h), std::vector<Line>{c.result});
    freeKeisenList(&h);
  }
  // The vertical twin.
  Keisen* v = makeKeisen({{200, 0, 200, 99}, {204, 110, 204, 140}});
  mergeVKeisen(v, nullptr);
  EXPECT_EQ(linesOf(v), (std::vector<Line>{{200, 0, 204, 140}}));
  freeKeisenList(&v);
}

// Two pieces of a horizontal line on row 100 with a dotted gap between
// them: `gap` is the distance between their facing end pixels.
struct GapCase {
  const char* what;
  std::int32_t gap;
  bool character;  // a character-sized component stands in the gap
  bool joined;
};

TEST(KeisenConnect, GapsUpToSixMillimetresWithLinePixelsAreJoined) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);  // 6.0 mm = 96 pixels
  const GapCase cases[] = {
      {"gap + 1 = 6.0 mm", 95, false, true},
      {"gap + 1 = 6.0 mm + 1 pixel", 96, false, false},
      {"a character in the gap", 40, true, false},
  };
  for (const GapCase& c : cases) {
    TestPage page(1024, 200, 400);
    const std::int32_t right = 400 + c.gap;
    page.fill(100, 100, 400, 100);
    page.fill(right, 100, right + 300, 100);
    for (std::int32_t x = 400; x < right; x += 2) page.fill(x, 100, x, 100);
    Outline* components = nullptr;
    if (c.character) {
      Outline* o = createOutline(&components);
      *o = Outline{o->prev, 410, 80, 430, 110, 0, 0, 0, nullptr, 0, 0, nullptr, o->next};
    }
    Keisen* h = makeKeisen({{100, 100, 400, 100}, {right, 100, right + 300, 100}});
    ASSERT_EQ(connectHKeisen(h, nullptr, components, page.image()), 1);
    const std::vector<Line> joined{{100, 100, right + 300, 100}};
    EXPECT_EQ(linesOf(h) == joined, c.joined) << c.what;
    freeKeisenList(&h);
    freeOutlineList(&components);
  }
}

TEST(KeisenConnect, TheVerticalTwinJoinsAlongColumns) {
  NoLeaks noLeaks;
  keisentest::scaleKeisenParams(400);
  TestPage page(256, 1024, 400);
  page.fill(100, 100, 100, 400);
  page.fill(100, 450, 100, 700);
  for (std::int32_t y = 400; y < 450; y += 2) page.fill(100, y, 100, y);
  Keisen* v = makeKeisen({{100, 100, 100, 400}, {100, 450, 100, 700}});
  ASSERT_EQ(connectVKeisen(v, nullptr, nullptr, page.image()), 1);
  EXPECT_EQ(linesOf(v), (std::vector<Line>{{100, 100, 100, 700}}));
  freeKeisenList(&v);
  // A clean white gap holds no line.
  TestPage blank(256, 1024, 400);
  v = makeKeisen({{100, 100, 100, 400}, {100, 450, 100, 700}});
  ASSERT_EQ(connectVKeisen(v, nullptr, nullptr, blank.image()), 1);
  EXPECT_EQ(numberOfKeisen(v), 2);
  freeKeisenList(&v);
}

}  // namespace
