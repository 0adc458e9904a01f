#include <gtest/gtest.h>

#include <vector>

#include "engine/core/components.h"
#include "records/box_corners.h"
#include "records/tests/record_test_util.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/layout_state.h"

using dorvane::test::NoLeaks;

namespace {

// A component list (at least a sentinel) with one node per box, in order.
Outline* makeOutlines(const std::vector<quvel::Rect>& boxes, std::vector<Outline*>* nodes = nullptr) {
  Outline* list = nullptr;
  freeOutlineBp(createOutline(&list));
  for (const quvel::Rect& b : boxes) {
    Outline* o = createOutline(&list);
    dorvane::copyCorners(*o, b);
    if (nodes != nullptr) nodes->push_back(o);
  }
  return list;
}

std::vector<Outline*> listed(Outline* list) {
  std::vector<Outline*> out;
  for (Outline* o = list->next; o != list; o = o->next) out.push_back(o);
  return out;
}

TEST(OutlineCrossing, ExistKeisenInRectStopsAtTheFirstLineBeyondTheRectangle) {
  NoLeaks noLeaks;
  const quvel::Rect rect{50, 95, 60, 105};
  EXPECT_EQ(existHKeisenInRect(nullptr, rect), 0);
  EXPECT_EQ(existVKeisenInRect(nullptr, rect), 0);

  struct Case {
    const char* what;
    std::vector<quvel::Rect> lines;
    int h;  // existHKeisenInRect
  };
  const Case cases[] = {
      {"empty list", {}, 0},
      {"a line above, then one through", {{0, 60, 200, 60}, {0, 100, 200, 100}}, 1},
      // The first line lies 20 px below the rectangle: the search ends there
      // even though the next one (out of order here) crosses.
      {"first line 20 px below", {{0, 125, 200, 125}, {0, 100, 200, 100}}, 0},
      {"all lines above", {{0, 60, 200, 60}, {0, 80, 200, 80}}, 0},
  };
  for (const Case& c : cases) {
    Outline* list = makeOutlines(c.lines);
    EXPECT_EQ(existHKeisenInRect(list, rect), c.h) << c.what;
    freeOutlineList(&list);
  }

  // The vertical twin stops at the first line the rectangle lies left of.
  const quvel::Rect vrect{95, 50, 105, 60};
  Outline* vlines = makeOutlines({{125, 0, 125, 200}, {100, 0, 100, 200}});
  EXPECT_EQ(existVKeisenInRect(vlines, vrect), 0);
  freeOutlineList(&vlines);
  vlines = makeOutlines({{60, 0, 60, 200}, {100, 0, 100, 200}});
  EXPECT_EQ(existVKeisenInRect(vlines, vrect), 1);
  freeOutlineList(&vlines);
}

TEST(OutlineCrossing, ExistOtherOutlineInRectSkipsTheTwoGiven) {
  NoLeaks noLeaks;
  std::vector<Outline*> n;
  Outline* list = makeOutlines({{0, 0, 9, 9}, {20, 20, 29, 29}, {40, 40, 49, 49}}, &n);
  EXPECT_EQ(existOtherOutlineInRect(nullptr, {0, 0, 100, 100}, nullptr, nullptr), 0);
  EXPECT_EQ(existOtherOutlineInRect(list, {9, 9, 19, 19}, nullptr, nullptr), 1);  // touches the first
  EXPECT_EQ(existOtherOutlineInRect(list, {10, 10, 19, 19}, nullptr, nullptr), 0);
  EXPECT_EQ(existOtherOutlineInRect(list, {0, 0, 29, 29}, n[0], n[1]), 0);
  EXPECT_EQ(existOtherOutlineInRect(list, {0, 0, 49, 49}, n[0], n[1]), 1);
  freeOutlineList(&list);
}

// A state over a 400-dpi image: components are widened by 4 px (0.3 mm).
struct MarkFixture {
  CPICT_INFO image{};
  ScopedLayoutState state;
  std::vector<Outline*> nodes;

  explicit MarkFixture(const std::vector<quvel::Rect>& boxes) {
    image.workResolution = 400;
    EXPECT_EQ(state.init(), 1);
    state->image = &image;
    state->outlines = makeOutlines(boxes, &nodes);
  }
  ~MarkFixture() {
    // Relink as the callers do: free the marked nodes, the list frees the rest.
    for (Outline* o : nodes) {
      if (o->kind == kOutlineCrossedByKeisen) freeOutline(o);
    }
  }
};

TEST(OutlineCrossing, MarkOutlineCrossedByHKeisen) {
  NoLeaks noLeaks;
  MarkFixture f({
      {10, 90, 20, 110},    // 0 crossed
      {30, 50, 40, 150},    // 1 crossed but taller than the maximum
      {50, 101, 60, 104},   // 2 crossed only once widened by 4 px
      {70, 60, 80, 80},     // 3 above the line
      {90, 115, 100, 120},  // 4 below the line by 10 px once widened: the walk ends
      {110, 95, 120, 105},  // 5 not reached
  });
  const Keisen line{nullptr, 0, 300, 100, 100, kKeisenFound, 1, nullptr};
  EXPECT_EQ(markOutlineCrossedByHKeisen(line, *f.state, 50), 1);
  const std::vector<int16_t> kinds{1, -1, 1, -1, -1, -1};
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(f.nodes[i]->kind, kinds[i]) << i;
  EXPECT_EQ(listed(f.state->outlines), (std::vector<Outline*>{f.nodes[1], f.nodes[3], f.nodes[4], f.nodes[5]}));
  // An unlinked node keeps its own links.
  EXPECT_EQ(f.nodes[2]->next, f.nodes[3]);
  EXPECT_EQ(f.nodes[2]->prev, f.nodes[1]);
}

TEST(OutlineCrossing, MarkOutlineCrossedByVKeisen) {
  NoLeaks noLeaks;
  MarkFixture f({
      {90, 10, 110, 20},    // 0 crossed
      {50, 30, 150, 40},    // 1 crossed but wider than the maximum
      {101, 50, 104, 60},   // 2 crossed only once widened by 4 px
      {115, 70, 120, 80},   // 3 right of the line: no early end
      {95, 100, 105, 110},  // 4 crossed
      {95, 310, 105, 320},  // 5 starts below the line's lower end: the walk ends
      {95, 150, 105, 160},  // 6 not reached
  });
  const Keisen line{nullptr, 100, 100, 0, 300, kKeisenFound, 1, nullptr};
  EXPECT_EQ(markOutlineCrossedByVKeisen(line, *f.state, 50), 1);
  const std::vector<int16_t> kinds{1, -1, 1, -1, 1, -1, -1};
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(f.nodes[i]->kind, kinds[i]) << i;
  EXPECT_EQ(listed(f.state->outlines), (std::vector<Outline*>{f.nodes[1], f.nodes[3], f.nodes[5], f.nodes[6]}));
}

TEST(OutlineCrossing, MarkOnAStateWithoutComponentsDoesNothing) {
  LayoutState state{};
  const Keisen line{nullptr, 0, 300, 100, 100, kKeisenFound, 1, nullptr};
  EXPECT_EQ(markOutlineCrossedByHKeisen(line, state, 50), 1);
  EXPECT_EQ(markOutlineCrossedByVKeisen(line, state, 50), 1);
}

}  // namespace
