// Character size and neighbour gaps of an area, on component lists made by
// the tests (a 300 dpi page: u = 12 pixels per millimetre).

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/measures/char_size.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/neighbour_gaps.h"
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

}  // namespace
