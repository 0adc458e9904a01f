#include "engine/layout/regions/picture_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/tests/record_test_util.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/measures/robust_average.h"

namespace {

using dorvane::test::Box;
using dorvane::test::NoLeaks;

Outline* makeList(const std::vector<Box>& boxes, std::int16_t mark = 0) {
  return dorvane::test::makeRectList(createOutline, boxes, [&](Outline* o, int) { o->mark = mark; });
}

std::vector<Box> boxes(const Outline* list) {
  return dorvane::test::listValues(list, [](const Outline* o) { return Box{o->x1, o->y1, o->x2, o->y2}; });
}

class PictureList : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(initLayoutState(state), 1); }
  void TearDown() override { freeLayoutState(state); }
  LayoutState state{};
};

TEST_F(PictureList, WholeAreaBecomesACandidateOnlyWithComponents) {
  state.areaRect = {10, 20, 300, 400};
  ASSERT_EQ(addAreaAsPicture(state), 1);
  EXPECT_EQ(state.pictures, nullptr);
  state.outlines = makeList({});
  ASSERT_EQ(addAreaAsPicture(state), 1);
  EXPECT_EQ(state.pictures, nullptr);

  freeOutlineList(&state.outlines);
  state.outlines = makeList({{0, 0, 5, 5}});
  ASSERT_EQ(addAreaAsPicture(state), 1);
  ASSERT_EQ(numberOfOutline(state.pictures), 1);
  const Outline* p = state.pictures->next;
  EXPECT_EQ(boxes(state.pictures), (std::vector<Box>{{10, 20, 300, 400}}));
  EXPECT_EQ(p->kind, kPictureKind);
  EXPECT_EQ(p->mark, kPictureDetected);
  EXPECT_EQ(p->pixelCount, 0);

  quvel::alloc::FailNthAllocation fail(1);
  EXPECT_EQ(addAreaAsPicture(state), -111);
}

TEST_F(PictureList, CoveredCandidatesAreDeleted) {
  struct Case {
    const char* name;
    std::vector<Box> components;
    std::int16_t mark;
    bool kept;
  };
  const Case cases[] = {
      // 100 x 100 candidate: 70 % is 7000.
      {"two 60 x 60 components: 7200", {{0, 0, 59, 59}, {40, 40, 99, 99}}, kPictureDetected, false},
      {"one 60 x 60 component: 3600", {{0, 0, 59, 59}}, kPictureDetected, true},
      {"a confirmed picture stays", {{0, 0, 59, 59}, {40, 40, 99, 99}}, kPictureConfirmed, true},
      {"boxes touching the border count whole", {{-59, 0, 0, 59}, {99, 40, 158, 99}}, kPictureDetected, false},
      {"boxes outside do not count", {{-60, 0, -1, 59}, {100, 40, 159, 99}, {0, 0, 59, 59}}, kPictureDetected,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    state.pictures = makeList({{0, 0, 99, 99}}, c.mark);
    state.outlines = makeList(c.components);
    ASSERT_EQ(deleteCoveredPictures(state), 1);
    EXPECT_EQ(numberOfOutline(state.pictures), c.kept ? 1 : 0);
    EXPECT_EQ(numberOfOutline(state.outlines), static_cast<int>(c.components.size()));
  }
}

TEST_F(PictureList, TinyComponentsInsideOthersAreAbsorbed) {
  NoLeaks noLeaks;
  state.outlines = makeList({{0, 0, 50, 50}, {100, 100, 120, 120}});
  // Neighbours inside the same box go in the one pass.
  state.tinyOutlines =
      makeList({{0, 0, 2, 2}, {10, 10, 12, 12}, {49, 49, 51, 51}, {60, 60, 61, 61}, {110, 110, 120, 120}});
  absorbSmallOutline(state);
  EXPECT_EQ(boxes(state.tinyOutlines), (std::vector<Box>{{49, 49, 51, 51}, {60, 60, 61, 61}}));
  EXPECT_EQ(numberOfOutline(state.outlines), 2);
  clearLayoutState(state);
}

TEST_F(PictureList, TinyComponentsAreFoundInsideBoxesAcrossAWidePage) {
  NoLeaks noLeaks;
  // A frame over most of a wide page, boxes that reach over several
  // stretches of 64 pixels, and boxes far apart.
  state.outlines = makeList({{100, 100, 1900, 1900},
                             {2000, 60, 2200, 70},
                             {2000, 2000, 2010, 2300},
                             {4000, 10, 4100, 4000},
                             {5000, 5000, 5001, 5001}});
  state.tinyOutlines = makeList({
      {150, 1800, 160, 1810},    // in the frame
      {90, 150, 95, 155},        // left of the frame
      {2190, 62, 2200, 68},      // at the right end of a long thin box
      {2190, 62, 2201, 68},      // one pixel past it
      {2000, 2290, 2010, 2300},  // at the bottom of a tall box
      {4050, 3990, 4060, 4000},  // in a box of many cells
      {5000, 5000, 5001, 5001},  // the same box as a component
      {5002, 5002, 5003, 5003},  // past every box
      {0, 0, 1, 1},              // before every box
  });
  absorbSmallOutline(state);
  EXPECT_EQ(boxes(state.tinyOutlines),
            (std::vector<Box>{{90, 150, 95, 155}, {2190, 62, 2201, 68}, {5002, 5002, 5003, 5003}, {0, 0, 1, 1}}));
  clearLayoutState(state);
}

TEST(RobustAverage, Cases) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> values;
    int expected;
    double fraction;  // -1: left as it was
  };
  std::vector<std::int32_t> many;
  // 120 values: 100 around 30 and 20 far ones; the fullest bin is 20..39.
  for (int i = 0; i < 100; ++i) many.push_back(25 + i % 10);
  for (int i = 0; i < 20; ++i) many.push_back(300 + i);
  std::vector<std::int32_t> wide;
  // 101 values all at 500 and above: no bin holds any, the last bin wins
  // (window 370..420), nothing lies in it: the first value.
  for (int i = 0; i < 101; ++i) wide.push_back(500 + i);
  const std::vector<Case> cases = {
      {"one value", {17}, 17, -1},
      // Mean 12, deviation trunc(sqrt((4 + 4 + 16 + 64) / 3)) = 5: 20 is left out.
      {"trimmed mean", {10, 10, 8, 20}, 9, 0.75},
      {"all equal", {7, 7, 7}, 7, 1},
      // Window 10..60 holds the 100 near values: m = 29, s = 2; 27..31 remain.
      {"histogram", many, 29, 50.0 / 120},
      {"histogram without values in the window", wide, 500, 0},
  };
  for (const Case& c : cases) {
    double fraction = -1;
    EXPECT_EQ(robustAverage(c.values.data(), static_cast<int>(c.values.size()), fraction), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.name;
  }
  double fraction = 0;
  EXPECT_EQ(robustAverage(nullptr, 0, fraction), 0);
}

}  // namespace
