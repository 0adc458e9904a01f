// Character size and neighbour gaps of an area, on component lists made by
// the tests (a 300 dpi page: u = 12 pixels per millimetre).

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "engine/layout/measures/char_size.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/neighbour_gaps.h"
#include "engine/layout/measures/robust_average.h"
#include "engine/layout/tests/component_grid.h"
#include "records/outline_lists.h"

namespace {

using layouttest::addBox;
using layouttest::addGrid;
using layouttest::Grid;

class CharStatistics : public layouttest::AreaTest {};

TEST_F(CharStatistics, DuplicateSpecksGoLargeDuplicatesStay) {
  // Small means at most trunc(2 u) = 24 pixels both ways.
  addBox(&state.outlines, {10, 10, 19, 19});
  addBox(&state.outlines, {0, 10, 99, 99});
  addBox(&state.outlines, {10, 10, 19, 19});   // repeats the first: deleted
  addBox(&state.outlines, {10, 10, 19, 19});   // and again
  addBox(&state.outlines, {0, 10, 99, 99});    // a large repeat stays
  addBox(&state.outlines, {11, 10, 20, 19});   // not the same box
  addBox(&state.outlines, {30, 12, 53, 35});   // 24 x 24: small
  addBox(&state.outlines, {30, 12, 53, 35});   // deleted
  EXPECT_EQ(deleteDuplicateSmallOutline(state), 5);
  EXPECT_EQ(layouttest::boxes(state.outlines),
            (std::vector<layouttest::Box>{
                {10, 10, 19, 19}, {0, 10, 99, 99}, {0, 10, 99, 99}, {11, 10, 20, 19}, {30, 12, 53, 35}}));
}

TEST_F(CharStatistics, CharacterSizeByPass) {
  // minCharWidth and minCharHeight are 24 pixels at 300 dpi.
  struct Case {
    const char* name;
    std::vector<Grid> grids;
    int width, height;
  };
  const Case cases[] = {
      {"one component is the size", {{0, 0, 1, 1, 37, 52, 0, 0}}, 37, 52},
      {"characters among specks and a picture",
       {{0, 0, 10, 5, 40, 40, 50, 100}, {0, 600, 3, 1, 5, 5, 10, 0}, {600, 0, 1, 1, 300, 300, 0, 0}},
       40,
       40},
      {"outliers leave the mean", {{0, 0, 20, 1, 40, 40, 50, 0}, {0, 200, 2, 1, 80, 80, 100, 0}}, 40, 40},
      {"tall narrow shapes fall to the third pass", {{0, 0, 20, 1, 30, 80, 40, 0}}, 30, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    for (const Grid& g : c.grids) addGrid(&state.outlines, g);
    sortOutlineByY(state.outlines);
    ASSERT_EQ(estimateCharSize(state, 80), 1);
    EXPECT_EQ(state.charWidth, c.width);
    EXPECT_EQ(state.charHeight, c.height);
  }
  clearLayoutState(state);
  EXPECT_EQ(estimateCharSize(state, 80), 0);
}

TEST_F(CharStatistics, OutliersLoseTheirCandidateKind) {
  addGrid(&state.outlines, {0, 0, 20, 1, 40, 40, 50, 0});
  addGrid(&state.outlines, {0, 200, 2, 1, 80, 80, 100, 0});
  ASSERT_EQ(estimateCharSize(state, 80), 1);
  int candidates = 0;
  for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) {
    EXPECT_EQ(o->kind, o->x2 - o->x1 + 1 == 40 ? kCharCandidate : -1);
    candidates += o->kind == kCharCandidate;
  }
  EXPECT_EQ(candidates, 20);
}

TEST_F(CharStatistics, GapsBetweenNeighbours) {
  // 10 x 5 characters of 40 pixels; a gap of g white pixels measures g + 2
  // (from the last column of one box to the first of the next, plus 1).
  struct Case {
    int columnGap, rowGap;
    int hGap, vGap;
  };
  // A gap of 1 measures 3, below 0.1 cw = 4: only the second pass finds it.
  for (const Case c : {Case{10, 60, 12, 62}, Case{60, 10, 62, 12}, Case{1, 60, 3, 62}}) {
    SCOPED_TRACE(c.columnGap);
    clearLayoutState(state);
    addGrid(&state.outlines, {0, 0, 10, 5, 40, 40, 40 + c.columnGap, 40 + c.rowGap});
    sortOutlineByY(state.outlines);
    ASSERT_EQ(estimateCharSize(state, 80), 1);
    double fh = -1, fv = -1;
    ASSERT_EQ(measureHGap(state, 70, fh), 1);
    ASSERT_EQ(measureVGap(state, 70, fv), 1);
    EXPECT_EQ(state.hGap, c.hGap);
    EXPECT_EQ(state.vGap, c.vGap);
    EXPECT_DOUBLE_EQ(fh, 1.0);
    EXPECT_DOUBLE_EQ(fv, 1.0);
  }
}

TEST_F(CharStatistics, NoNeighbourNoGap) {
  // One column: no horizontal neighbour; low neighbours do not count.
  addGrid(&state.outlines, {0, 0, 1, 8, 40, 40, 0, 50});
  addGrid(&state.outlines, {300, 0, 8, 1, 20, 10, 30, 0});
  sortOutlineByY(state.outlines);
  ASSERT_EQ(estimateCharSize(state, 80), 1);
  double f = -1;
  EXPECT_EQ(measureHGap(state, 70, f), 0);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(state.hGap, 0);
  EXPECT_EQ(measureVGap(state, 70, f), 1);
  EXPECT_EQ(state.vGap, 12);
}

TEST_F(CharStatistics, BaselineAndCentreLineResiduals) {
  struct Case {
    const char* name;
    bool vertical;
    int jitter;  // bottom edges (or left edges) move by +-jitter in turn
    int count;
    double residual;
  };
  const Case cases[] = {
      {"a straight row", false, 0, 10, 0},
      {"a row with alternating bottoms", false, 2, 10, 4},
      {"too short a row", false, 0, 3, -1},
      {"a straight column", true, 0, 10, 0},
      {"a column with alternating centres", true, 2, 10, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    for (int i = 0; i < c.count; ++i) {
      const int d = i % 2 == 0 ? c.jitter : -c.jitter;
      if (c.vertical) {
        addBox(&state.outlines, {d, i * 50, d + 39, i * 50 + 39});
      } else {
        addBox(&state.outlines, {i * 50, 0, i * 50 + 39, 39 + d});
      }
    }
    sortOutlineByY(state.outlines);
    ASSERT_EQ(estimateCharSize(state, 80), 1);
    double f = 0, residual = 0;
    if (c.vertical) {
      EXPECT_EQ(measureVGapAndCentreline(state, 70, f, residual), 1);
    } else {
      EXPECT_EQ(measureHGapAndBaseline(state, 70, f, residual), 1);
    }
    EXPECT_NEAR(residual, c.residual, 0.5);
  }
}

// The gaps as the header states them, walked along the list one component at
// a time: which neighbours each walk takes, which of them count and which
// gaps are kept. (Gaps only; the line fits are checked above.)
std::vector<std::int32_t> gapsWalkedByHand(const LayoutState& state, bool rows, std::int32_t p) {
  std::vector<const Outline*> list;
  for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) list.push_back(o);
  const std::int32_t cw = state.charWidth, ch = state.charHeight;
  auto height = [](const Outline& o) { return o.y2 - o.y1 + 1; };
  auto overlap = [](int a1, int a2, int b1, int b2) { return std::min(a2, b2) - std::max(a1, b1) + 1; };
  std::vector<std::int32_t> gaps;
  auto measure = [&](std::size_t at, std::int32_t minHeight, double minGap) {
    const Outline& s = *list[at];
    std::int32_t gap = INT_MAX;
    int neighbours = 0;
    auto consider = [&](const Outline& n) {
      if (height(n) < minHeight) return;
      const bool counts = rows ? n.x1 - s.x2 <= 4 * cw && s.x1 - n.x2 <= 4 * cw &&
                                     overlap(s.y1, s.y2, n.y1, n.y2) * 3 > ch
                               : s.x1 < n.x2 && n.x1 < s.x2 && overlap(s.x1, s.x2, n.x1, n.x2) * 3 > cw;
      if (!counts) return;
      ++neighbours;
      gap = std::min(gap, rows ? (n.x1 + n.x2 > s.x1 + s.x2 ? n.x1 - s.x2 + 1 : s.x1 - n.x2 + 1)
                               : (n.y1 + n.y2 > s.y1 + s.y2 ? n.y1 - s.y2 + 1 : s.y1 - n.y2 + 1));
    };
    for (std::size_t i = at + 1; i < list.size(); ++i) {
      if (rows ? list[i]->y2 > s.y2 + ch : list[i]->y1 > s.y2 + 6 * ch) break;
      consider(*list[i]);
    }
    for (std::size_t i = at; i-- > 0;) {
      if (rows ? list[i]->y1 < s.y1 - ch : list[i]->y2 < s.y1 - 6 * ch) break;
      consider(*list[i]);
    }
    if (neighbours > 0 && gap > 0 && gap >= minGap) gaps.push_back(gap);
  };
  const std::int32_t minHeight = p * ch / 100;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->kind == kCharCandidate) measure(i, minHeight, 0.1 * (rows ? cw : ch));
  if (gaps.size() < std::min<std::size_t>(list.size() * 10 / 100, 25)) {
    const std::int32_t size = rows ? ch * 50 / 100 : minHeight;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->x2 - list[i]->x1 + 1 >= size && height(*list[i]) >= size) measure(i, size, 0);
  }
  return gaps;
}

// Crowded areas of characters, pieces and specks at random places: each
// walk, four neighbours at a time, takes the neighbours the plain walk
// takes (walks ending at every place of a group of four, lists of every
// length), so the gaps and their average are the same.
TEST_F(CharStatistics, GapWalksTakeTheNeighboursOfThePlainWalk) {
  std::mt19937 random(20261217);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    clearLayoutState(state);
    const int count = 5 + int(random() % 200);
    const int spread = 200 + int(random() % 1800);
    for (int i = 0; i < count; ++i) {
      const int w = 3 + int(random() % 60), h = 3 + int(random() % 60);
      const int x = int(random() % spread), y = int(random() % spread);
      addBox(&state.outlines, {x, y, x + w - 1, y + h - 1});
    }
    sortOutlineByY(state.outlines);
    if (estimateCharSize(state, 80) != 1) continue;
    for (const bool rows : {true, false}) {
      for (const std::int32_t p : {0, 70}) {
        const std::vector<std::int32_t> expected = gapsWalkedByHand(state, rows, p);
        double fraction = -1, expectedFraction = 0;
        const int expectedGap =
            expected.empty() ? 0 : robustAverage(expected.data(), int(expected.size()), expectedFraction);
        state.hGap = state.vGap = -7;
        const int r = rows ? measureHGap(state, p, fraction) : measureVGap(state, p, fraction);
        ASSERT_EQ(r, expected.empty() ? 0 : 1) << "rows " << rows << " p " << p;
        EXPECT_EQ(rows ? state.hGap : state.vGap, expected.empty() ? -7 : expectedGap) << "rows " << rows << " p " << p;
        EXPECT_EQ(fraction, expectedFraction) << "rows " << rows << " p " << p;
      }
    }
  }
}

}  // namespace
