/*
 * Checks the removal of dot clusters, the screening of picture candidates and the counting of
 * black pixels in a rectangle. The dot removal runs first on hand-placed clusters and then on
 * random lists, where plainDotClusterNoise, a simple array version of the same walks, says which
 * boxes must be left. List order is part of that result, because a walk stops at the first dot too
 * far down. Picture candidates live in a list of their own, where they are screened and merged,
 * before the long ones are matched with or copied to the components of a layout state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/regions/dot_cluster_noise.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/reduced_picture_candidates.h"
#include "records/outline_lists.h"
#include "records/tests/record_test_util.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::Box;
using dorvane::test::FailingRun;
using dorvane::test::NoLeaks;

Outline* addBox(Outline** list, const Box& b, std::int32_t pixels = 0) {
  Outline* o = createOutline(list);
  o->x1 = b[0], o->y1 = b[1], o->x2 = b[2], o->y2 = b[3];
  o->pixelCount = pixels;
  return o;
}

std::vector<Box> boxes(const Outline* list) {
  return dorvane::test::listValues(list, [](const Outline* o) { return Box{o->x1, o->y1, o->x2, o->y2}; });
}

// Black pixels of a picture inside a box.
int blackIn(const CPICT_INFO& p, const Box& b) {
  // Reads single pixels, both corners included, so the check does not depend on the counting
  // functions tested further down.
  int n = 0;
  for (int y = b[1]; y <= b[3]; ++y)
    for (int x = b[0]; x <= b[2]; ++x) n += static_cast<int>(imgtest::pixel(p, x, y));
  return n;
}

void fillBox(CPICT_INFO& p, const Box& b) {
  for (int y = b[1]; y <= b[3]; ++y)
    for (int x = b[0]; x <= b[2]; ++x) imgtest::setPixel(p, x, y, 1);
}

TEST(ComponentFilterSizes, At400Dpi) {
  // 400 dpi is close to 16 pixels per millimetre: 960 is 60 mm, 240 is 15 mm, 160 is 10 mm and the
  // tolerance of 16 is 1 mm.
  const DotNoiseSizes dots = dotNoiseSizes(400);
  EXPECT_EQ(dots.tiny, 3);
  EXPECT_EQ(dots.small, 21);
  EXPECT_EQ(dots.gap, 32);
  EXPECT_EQ(dots.spread, 48);
  const PictureCandidateSizes pictures = pictureCandidateSizes(400);
  EXPECT_EQ(pictures.big, 960);
  EXPECT_EQ(pictures.narrow, 160);
  EXPECT_EQ(pictures.low, 240);
  EXPECT_EQ(pictures.caption, 80);
  EXPECT_EQ(longCandidateTolerance(400), 16);
  // Rounded and cut off at 300 dpi: 2.4 -> 2, 15.6 -> 16, 24, 36.
  const DotNoiseSizes at300 = dotNoiseSizes(300);
  EXPECT_EQ(at300.tiny, 2);
  EXPECT_EQ(at300.small, 16);
  EXPECT_EQ(at300.gap, 24);
  EXPECT_EQ(at300.spread, 36);
}

class DotNoise : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(initLayoutState(state), 1);
    imgtest::make(image.p, 400, 400, 1, [](int, int) { return 0u; }, 400);
    state.image = image.get();
  }
  void TearDown() override { freeLayoutState(state); }

  // Puts a component in the list and its box in black in the image.
  void component(const Box& b) {
    // List and image are kept in step, because the removal can clear the pixels of what it
    // deletes. A box added with addBox alone has no ink.
    addBox(&state.outlines, b);
    fillBox(image.p, b);
  }

  imgtest::Pict image;
  LayoutState state{};
  const quvel::Rect everywhere{0, 0, 399, 399};
};

TEST_F(DotNoise, ThreeDotsMakeAClusterThatTakesSmallComponentsWithIt) {
  // Three one-pixel dots spanning 12 x 12: density 2 x 10000 / 12.
  const std::vector<Box> cluster{{100, 100, 100, 100}, {111, 105, 111, 105}, {105, 111, 105, 111}};
  const Box overlapping{108, 108, 128, 128};   // 21 x 21: small enough
  const Box tooLarge{90, 90, 111, 111};        // 22 x 22: stays
  const Box loneDot{300, 300, 300, 300};
  component(tooLarge);
  for (const Box& b : cluster) component(b);
  component(overlapping);
  component(loneDot);
  // The removal uses both fields for its own marks. Values from before the call are lost, and each
  // survivor ends with -1 and 0.
  addBox(&state.outlines, {200, 200, 201, 201})->kind = 55;
  state.outlines->prev->mark = 9;

  // The dots span 100..111, and the 21 x 21 component overlapping that box goes with them.
  // Clearing works on whole boxes, so the 22 x 22 component stays in the list but loses the ink it
  // shared: 484 - 3 - 16 = 465 pixels are left.
  ASSERT_EQ(deleteDotClusterNoise(state, everywhere, 0), 1);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{tooLarge, loneDot, {200, 200, 201, 201}}));
  for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) {
    EXPECT_EQ(o->kind, -1);
    EXPECT_EQ(o->mark, 0);
  }
  // The deleted boxes were cleared, also where the large component had ink.
  EXPECT_EQ(blackIn(image.p, overlapping), 0);
  // The large component lost the pixels of the dots and of the overlap
  // with the deleted 21 x 21 box.
  EXPECT_EQ(blackIn(image.p, tooLarge), 22 * 22 - 3 - 4 * 4);
  EXPECT_EQ(blackIn(image.p, loneDot), 1);
}

TEST_F(DotNoise, KeptImageIsLeftAlone) {
  for (const Box& b : std::vector<Box>{{100, 100, 100, 100}, {111, 105, 111, 105}, {105, 111, 105, 111}}) component(b);
  // With the last argument at 1 the components leave the list but their pixels stay, here the
  // three dots.
  ASSERT_EQ(deleteDotClusterNoise(state, everywhere, 1), 1);
  EXPECT_EQ(numberOfOutline(state.outlines), 0);
  EXPECT_EQ(blackIn(image.p, {0, 0, 399, 399}), 3);
}

TEST_F(DotNoise, NoCluster) {
  struct Case {
    const char* name;
    std::vector<Box> dots;
    quvel::Rect rect;
  };
  const Case cases[] = {
      {"two dots alone", {{100, 100, 100, 100}, {111, 111, 111, 111}}, {0, 0, 399, 399}},
      {"three dots, one outside the rectangle", {{100, 100, 100, 100}, {111, 105, 111, 105}, {105, 111, 105, 111}},
       {0, 0, 399, 110}},
      {"three dots beyond the spread", {{100, 100, 100, 100}, {130, 130, 130, 130}, {155, 155, 155, 155}},
       {0, 0, 399, 399}},
      {"3 x 3 dots: too sparse", {{100, 100, 102, 102}, {120, 100, 122, 102}, {100, 120, 102, 122}},
       {0, 0, 399, 399}},
  };
  // In the third row 100 and 130 join, being within the gap of 32, but adding 155 would make a box
  // of 56 x 56, above the spread of 48 both ways. In the fourth each joined dot of 9 pixels adds
  // only 1/81, so the density is 2 / 81 x 10000 / 23 = 10.7, below the 25 a cluster needs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    for (const Box& b : c.dots) component(b);
    ASSERT_EQ(deleteDotClusterNoise(state, c.rect, 0), 1);
    EXPECT_EQ(boxes(state.outlines), c.dots);
  }
}

TEST_F(DotNoise, WalksFollowTheListOrder) {
  // A far dot between the seed and its neighbours ends every walk before
  // them; in top-edge order the same dots are a cluster.
  const std::vector<Box> near{{100, 100, 100, 100}, {111, 105, 111, 105}, {105, 111, 105, 111}};
  const Box far{100, 300, 100, 300};
  component(near[0]);
  component(far);
  component(near[1]);
  component(near[2]);
  ASSERT_EQ(deleteDotClusterNoise(state, everywhere, 0), 1);
  EXPECT_EQ(numberOfOutline(state.outlines), 4);
  // The first call deleted nothing, so the same four nodes are used again. Sorting puts the dot at
  // 300 last, and the walk now meets those at 105 and 111 before it.
  sortOutlineByY(state.outlines);
  ASSERT_EQ(deleteDotClusterNoise(state, everywhere, 0), 1);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{far}));
}

TEST_F(DotNoise, CrowdedPageLosesEverySmallComponent) {
  // 30001 dots in the rectangle; small components outside it go too.
  for (int i = 0; i < 30001; ++i) addBox(&state.outlines, {i % 100, i / 100 % 100, i % 100, i / 100 % 100});
  addBox(&state.outlines, {300, 300, 324, 324});  // 25 + 25 = 50
  addBox(&state.outlines, {300, 350, 325, 374});  // 51
  // The 25 x 25 box goes although it lies outside the rectangle: on a crowded page only the sum of
  // width and height decides, and no cluster has to touch the component.
  ASSERT_EQ(deleteDotClusterNoise(state, {0, 0, 99, 99}, 1), 1);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{{300, 350, 325, 374}}));
  // 30000 dots are not crowded.
  clearLayoutState(state);
  for (int i = 0; i < 30000; ++i) addBox(&state.outlines, {i % 100 * 4, i / 100 % 100 * 4, i % 100 * 4, i / 100 % 100 * 4});
  addBox(&state.outlines, {300, 300, 324, 324});
  ASSERT_EQ(deleteDotClusterNoise(state, {0, 0, 99, 99}, 1), 1);
  // At 25 x 25 this box is above the 21 pixels a cluster may take along, so only the crowded rule
  // could delete it. It must still be the last entry.
  EXPECT_EQ(state.outlines->prev->x1, 300);
}

TEST_F(DotNoise, OutOfMemory) {
  NoLeaks noLeaks;
  // Round n lets the nth allocation inside the removal fail. The loop ends with the first n beyond
  // the number of allocations, where nothing fails and the result must be 1.
  for (unsigned long n = 1;; ++n) {
    // The list is rebuilt before the failure is armed, so only allocations of the removal itself
    // can fail.
    clearLayoutState(state);
    for (const Box& b : std::vector<Box>{{100, 100, 100, 100}, {111, 105, 111, 105}, {105, 111, 105, 111}})
      component(b);
    FailingRun run(n);
    const int result = deleteDotClusterNoise(state, everywhere, 1);
    if (!run.finish()) {
      EXPECT_EQ(result, 1);
      break;
    }
    EXPECT_EQ(result, -111) << n;
  }
  // The state is set up anew because TearDown still frees it after this test.
  freeLayoutState(state);
  ASSERT_EQ(initLayoutState(state), 1);
}

// The removal's walks written plainly over an array in list order: each seed
// walks from the first component, each cluster box too. The removal must
// leave exactly what this leaves.
std::vector<Box> plainDotClusterNoise(const std::vector<Box>& list, const quvel::Rect& r, const DotNoiseSizes& s) {
  struct Node {
    Box b;
    int kind = 0;
    bool unvisited = true;
    bool deleted = false;
  };
  std::vector<Node> n;
  for (const Box& b : list) n.push_back({b});
  const auto w = [](const Box& b) { return b[2] - b[0] + 1; };
  const auto h = [](const Box& b) { return b[3] - b[1] + 1; };
  // Marks the components that lie wholly inside the rectangle with both sides up to the size. A
  // second call replaces the marks of the first: tiny picks the dots that form clusters, small the
  // components that clusters delete.
  const auto mark = [&](int size) {
    for (Node& x : n)
      x.kind = x.b[0] >= r.x1 && x.b[2] <= r.x2 && x.b[1] >= r.y1 && x.b[3] <= r.y2 && w(x.b) <= size && h(x.b) <= size;
  };
  mark(s.tiny);
  std::vector<Box> clusters;
  for (std::size_t i = 0; i < n.size(); ++i) {
    // A dot that has joined a cluster does not seed another one, even if that cluster is rejected
    // later.
    if (n[i].kind != 1 || !n[i].unvisited) continue;
    n[i].unvisited = false;
    Box b = n[i].b;
    int k = 0;
    double sum = 0;
    for (std::size_t j = 0; j < n.size(); ++j) {
      Node& x = n[j];
      if (j == i || x.kind != 1 || !x.unvisited) continue;
      if (x.b[3] < b[1] - s.gap) continue;
      // The walk ends here on the assumption that later boxes lie lower still. In an unsorted list
      // this cuts it short, and the removal must do the same.
      if (x.b[1] > b[3] + s.gap) break;
      if (b[0] - s.gap > x.b[2] || x.b[0] > b[2] + s.gap) continue;
      const Box u{std::min(b[0], x.b[0]), std::min(b[1], x.b[1]), std::max(b[2], x.b[2]), std::max(b[3], x.b[3])};
      // Only a box too large in both directions is refused, so a thin row of dots may grow longer
      // than the spread.
      if (w(u) > s.spread && h(u) > s.spread) continue;
      const double a = double(w(x.b)) * h(x.b);
      // Weighting by the inverse square of the area favours the smallest dots: 1 x 1 adds 1, 2 x 2
      // adds 1/16, 3 x 3 adds 1/81.
      sum += 1 / (a * a);
      b = u;
      ++k;
      x.unvisited = false;
    }
    // The seed counts neither in the sum nor in k, so k >= 2 asks for three dots. Two single
    // pixels joined to a seed within 12 x 12 give 2 x 10000 / 12 = 1667, far above 25.
    if (sum * 10000 / std::sqrt(double(w(b)) * h(b)) > 25 && k >= 2) clusters.push_back(b);
  }
  if (!clusters.empty()) mark(s.small);
  for (const Box& k : clusters) {
    for (Node& x : n) {
      // Deleted entries are skipped before the test that ends the walk, as if they were no longer
      // in the list.
      if (x.deleted || x.kind == 0 || x.b[3] < k[1]) continue;
      if (x.b[1] > k[3]) break;
      if (k[0] > x.b[2] || x.b[0] > k[2]) continue;
      x.deleted = true;
    }
  }
  std::vector<Box> left;
  for (const Node& x : n)
    if (!x.deleted) left.push_back(x.b);
  return left;
}

TEST_F(DotNoise, SameResultAsThePlainWalks) {
  // The seed is fixed and the values are reduced with %, since the output of mt19937 is defined by
  // the standard while that of the distributions is not. A failing round can thus be repeated
  // anywhere.
  std::mt19937 random(25);
  std::size_t removed = 0;
  for (int round = 0; round < 300; ++round) {
    clearLayoutState(state);
    std::vector<Box> list;
    const int count = 50 + static_cast<int>(random() % 2000);
    for (int i = 0; i < count; ++i) {
      const int x = static_cast<int>(random() % 380), y = static_cast<int>(random() % 380);
      const int roll = static_cast<int>(random() % 10);
      // Seven in ten components have sides of 1 to 3, two in ten of 4 to 23, on both sides of the
      // limit of 21, and the rest are 30. The width may gain one more pixel, which lifts some dots
      // just over the tiny size of 3.
      const int side = roll < 7 ? 1 + static_cast<int>(random() % 3) : roll < 9 ? 4 + static_cast<int>(random() % 20) : 30;
      list.push_back({x, y, x + side - 1 + static_cast<int>(random() % 2), y + side - 1});
    }
    // Most rounds in extraction order (ascending bottom row), some not.
    if (round % 3 != 0)
      std::stable_sort(list.begin(), list.end(), [](const Box& a, const Box& b) { return a[3] < b[3]; });
    // Every fourth round uses a smaller rectangle. As every third round is unsorted, the two
    // settings occur in all combinations.
    const quvel::Rect rect = round % 4 == 0 ? quvel::Rect{50, 50, 300, 300} : everywhere;
    for (const Box& b : list) addBox(&state.outlines, b);
    ASSERT_EQ(deleteDotClusterNoise(state, rect, 1), 1);
    ASSERT_EQ(boxes(state.outlines), plainDotClusterNoise(list, rect, dotNoiseSizes(400))) << "round " << round;
    removed += list.size() - static_cast<std::size_t>(numberOfOutline(state.outlines));
  }
  EXPECT_GT(removed, 10000u);  // the rounds do find clusters
}

// --- Picture candidates from the one-eighth image

class PictureCandidates : public ::testing::Test {
 protected:
  void SetUp() override {
    // All black: the region classifier calls every box a picture.
    imgtest::make(image.p, 5200, 1200, 1, [](int, int) { return 1u; }, 400);
  }
  void TearDown() override { freeOutlineList(&list); }
  imgtest::Pict image;
  Outline* list = nullptr;
};

TEST_F(PictureCandidates, Screening) {
  struct Case {
    const char* name;
    Box box;
    std::int32_t pixels;
    bool kept;
  };
  const Case cases[] = {
      {"10 mm wide exactly", {0, 0, 159, 399}, 10000, false},
      {"just over 10 mm wide", {0, 0, 160, 399}, 10000, true},
      {"15 mm high exactly", {0, 0, 399, 239}, 10000, false},
      {"61 mm wide, 30 mm high", {0, 0, 975, 479}, 10000, true},
      {"61 mm both ways", {0, 0, 975, 975}, 100000, false},
      {"more than 20 times wider than high", {0, 0, 4840, 241}, 100000, false},
      {"20 times wider than high", {0, 0, 4819, 240 + 1}, 100000, true},
      {"ink below 1.5 % of the box", {0, 0, 399, 399}, 2399, false},
      {"ink at 1.5 %", {0, 0, 399, 399}, 2400, true},
  };
  // Sides are inclusive, so 0..159 is 160 wide and fails, as more than 160 is needed. A height of
  // 242 allows a width of 20 x 242 = 4840: 4841 is dropped, 4820 kept. For the ink, 1.5 % of 400 x
  // 400 is 2400 pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty list. In the first round the pointer is still null.
    freeOutlineList(&list);
    addBox(&list, c.box, c.pixels);
    ASSERT_EQ(detectPictureOutline(list, image.get(), PageContext{}), 1);
    ASSERT_EQ(numberOfOutline(list), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(list->next->kind, kPictureKind);
      EXPECT_EQ(list->next->pixelCount, c.pixels * 40);
    }
  }
}

TEST_F(PictureCandidates, TouchingCandidatesGrowTogether) {
  addBox(&list, {0, 0, 399, 399}, 3000);
  addBox(&list, {399, 100, 798, 499}, 4000);   // touches the first
  addBox(&list, {1000, 0, 1399, 399}, 5000);   // apart
  // The first two share only column 399, which is enough to join them; the third is 201 columns
  // away. The pixel counts are added, and the sum is multiplied by 40 once: 7000 becomes 280000.
  ASSERT_EQ(detectPictureOutline(list, image.get(), PageContext{}), 1);
  EXPECT_EQ(boxes(list), (std::vector<Box>{{0, 0, 798, 499}, {1000, 0, 1399, 399}}));
  EXPECT_EQ(list->next->pixelCount, 7000 * 40);
}

TEST_F(PictureCandidates, LongCandidatesJoinTheComponents) {
  ScopedLayoutState state;
  ASSERT_EQ(state.init(), 1);
  state->image = image.get();
  state->charWidth = state->charHeight = 40;
  // Horizontal: long from 600 x 80.
  addBox(&list, {0, 1000, 599, 1079}, 11)->mark = 553;
  addBox(&list, {0, 2000, 598, 2079}, 12);                     // one pixel short
  addBox(&list, {0, 3000, 599, 3099}, 13)->mark = 552;         // matches within 1 mm
  addBox(&list, {0, 4000, 599, 4099}, 14);                     // 16 pixels off: a new one
  setOutlineKind(list, kPictureKind);
  addBox(&state->outlines, {5, 2995, 610, 3100});
  addBox(&state->outlines, {16, 4000, 599, 4099});
  // The third candidate differs from the component at 5, 2995 by at most 11 on each side, so the
  // component keeps its own box and takes over kind and mark, and the candidate leaves the list.
  // The fourth is off by 16 on the left, which no longer matches. Candidates without a match stay
  // in their list and are also copied to the end of the components.
  ASSERT_EQ(addLongOutlineToLayoutState(list, *state), 1);
  EXPECT_EQ(boxes(list), (std::vector<Box>{{0, 1000, 599, 1079}, {0, 4000, 599, 4099}}));
  EXPECT_EQ(boxes(state->outlines), (std::vector<Box>{{5, 2995, 610, 3100},
                                                      {16, 4000, 599, 4099},
                                                      {0, 1000, 599, 1079},
                                                      {0, 4000, 599, 4099}}));
  const Outline* matched = state->outlines->next;
  EXPECT_EQ(matched->kind, kPictureKind);
  EXPECT_EQ(matched->mark, 552);
  const Outline* added = state->outlines->next->next->next;
  EXPECT_EQ(added->kind, kPictureKind);
  EXPECT_EQ(added->mark, 553);
  EXPECT_EQ(added->pixelCount, 11);

  // Vertical writing turns the test round; a missing list is created.
  clearLayoutState(*state);
  state->attrs.direction = 1;
  // The two horizontal candidates of the first part are still in the list. With the direction
  // turned they no longer count as long, so the call drops them and only this one remains.
  addBox(&list, {0, 0, 79, 599});
  ASSERT_EQ(addLongOutlineToLayoutState(list, *state), 1);
  EXPECT_EQ(boxes(list), (std::vector<Box>{{0, 0, 79, 599}}));
  EXPECT_EQ(boxes(state->outlines), (std::vector<Box>{{0, 0, 79, 599}}));
}

// --- Black pixels in a rectangle

TEST(BlackInRect, MarginsScaleAndClipping) {
  imgtest::Pict image;
  imgtest::make(image.p, 100, 50, 1, [](int x, int y) { return x >= 20 && x < 30 && y >= 20 && y < 30; });
  struct Case {
    const char* name;
    quvel::Rect rect;
    // Percentage of the extent cut off on each side, rounded down. At 10, the rectangle 0..99 by
    // 0..49 loses 9 columns and 4 rows on each side, which leaves 82 x 42. At 40, 10..39 loses 11
    // on each side and leaves 21..28, which is 8 x 8 = 64 pixels, all black.
    std::int32_t margin;
    // Divides the coordinates of the rectangle before counting: 0..59 at scale 2 becomes 0..29, or
    // 30 x 30 pixels of the picture.
    std::int16_t scale;
    std::int32_t count;
    double ratio;
  };
  // The picture's rows are 128 pixels wide (16 bytes).
  const Case cases[] = {
      {"whole picture", {0, 0, 127, 49}, 0, 1, 100, 100 * 100.0 / (128 * 50)},
      {"margins keep the square", {0, 0, 99, 49}, 10, 1, 100, 100 * 100.0 / (82 * 42)},
      {"margins cut into it", {10, 10, 39, 39}, 40, 1, 64, 100},
      {"scale 2", {0, 0, 59, 59}, 0, 2, 100, 100 * 100.0 / (30 * 30)},
      {"clipped", {-50, -50, 5000, 5000}, 0, 1, 100, 100 * 100.0 / (128 * 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both results start at -1, which neither can be, so a call that reports success without
    // writing its result is noticed.
    std::int32_t count = -1;
    double ratio = -1;
    ASSERT_EQ(countBlackInRect(&count, image.get(), c.rect, c.margin, c.scale), 1);
    ASSERT_EQ(blackRatioInRect(&ratio, image.get(), c.rect, c.margin, c.scale), 1);
    EXPECT_EQ(count, c.count);
    EXPECT_DOUBLE_EQ(ratio, c.ratio);
  }
  // One pixel wide: nothing counted, ratio 0.
  std::int32_t count = 77;
  double ratio = 5;
  ASSERT_EQ(countBlackInRect(&count, image.get(), {25, 0, 25, 49}, 0, 1), 1);
  ASSERT_EQ(blackRatioInRect(&ratio, image.get(), {25, 0, 25, 49}, 0, 1), 1);
  // The counter still holds the value from before the call, whereas the ratio was set to 0.
  // Callers of countBlackInRect must therefore set their counter first.
  EXPECT_EQ(count, 77);
  EXPECT_EQ(ratio, 0);
  // Makes the next allocation fail. Counting needs memory, and the failure must come back as -111.
  quvel::alloc::FailNthAllocation fail(1);
  EXPECT_EQ(countBlackInRect(&count, image.get(), {0, 0, 99, 49}, 0, 1), -111);
}

}  // namespace
