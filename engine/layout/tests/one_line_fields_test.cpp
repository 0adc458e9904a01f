// Caller's areas laid out as one horizontal text line each.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/one_line_fields.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "platform/alloc/alloc.h"

namespace {

// No recogniser is loaded: the size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;
const NoTrialLayout noTrials;

using segtest::Box;
using segtest::RegionFixture;

// The caller's rectangle has inclusive corners, as the pixel sums in the tests show. The returned
// node stays in the list, so a test can still hang children on it before the layout runs.
Fld* addArea(Fld** list, const Box& b, std::uint8_t code = kAreaCodeText) {
  Fld* a = createFld(list);
  a->x1 = b[0], a->y1 = b[1], a->x2 = b[2], a->y2 = b[3];
  a->attr.code = code;
  return a;
}

Box boxOf(const auto* r) { return {r->x1, r->y1, r->x2, r->y2}; }

std::vector<Box> boxesOf(const Recg* list) {
  std::vector<Box> out;
  for (const Recg* r : dorvane::listNodes(const_cast<Recg*>(list))) out.push_back(boxOf(r));
  return out;
}

// Owns the lists of one layout call. Freeing them in the destructor matters because a failing
// ASSERT leaves the test early, past any cleanup written at its end.
struct Layout {
  LayoutFlds flds{};
  ~Layout() { freeLayoutFlds(&flds); }
  // Returned by reference because createFld sets the list head through its address; a copy would
  // leave flds.list empty.
  Fld*& areas() { return flds.list[kLayoutAreas]; }
  Fld* fields() { return flds.list[kLayoutFields]; }
};

TEST(OneLineFields, AVerticalColumnBecomesOneHorizontalLineSortedByLeftEdge) {
  RegionFixture region(1200, 1200);
  // A column of characters drifting to the left as it goes down.
  region.chars(40, 40, 48, 64);
  // Characters are 40 pixels wide and high, so the first covers x 600..639 and the sixth, at 540,
  // 420, ends at y 459. All six lie inside the area.
  for (int i = 0; i < 6; ++i) region.character(600 - 12 * i, 100 + 64 * i);
  Layout layout;
  addArea(&layout.areas(), {500, 50, 700, 550});
  ASSERT_EQ(layoutOneLineFlds(&layout.flds, &region.image(), &region.image(), 0, noRecogniser, noTrials), 1);
  EXPECT_EQ(layout.areas(), nullptr);
  ASSERT_EQ(numberOfFlds(layout.fields()), 1);
  const Fld* field = layout.fields()->next;
  EXPECT_EQ(field->attr.direction, kDirectionHorizontal);
  EXPECT_EQ(field->fieldNo, 1);
  ASSERT_EQ(numberOfTextLines(field->lines), 1);
  const TextLine* line = field->lines->next;
  const std::vector<Box> boxes = boxesOf(line->recg);
  ASSERT_EQ(boxes.size(), 6u);
  // The characters were drawn top to bottom with falling x, so rising left edges can only come
  // from a sort, not from the drawing order.
  for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_LT(boxes[i - 1][0], boxes[i][0]);
  // The line's box is the union of its characters: left from the last one drawn, right 600 + 39
  // from the first, bottom 420 + 39.
  EXPECT_EQ(boxOf(line), (Box{540, 100, 639, 459}));
}

TEST(OneLineFields, EmptyExcludedAndChildCoveredAreasGiveNoFieldAndTheRestAreNumbered) {
  RegionFixture region(1200, 1200);
  region.chars(40, 40, 48, 64);
  region.line(100, 100, 3);  // area 1
  region.line(100, 400, 3);  // area 3: excluded
  region.line(100, 700, 4);  // area 4: its first two characters lie in a child field
  Layout layout;
  addArea(&layout.areas(), {80, 80, 400, 160});
  addArea(&layout.areas(), {80, 250, 400, 330});  // nothing drawn there
  addArea(&layout.areas(), {80, 380, 400, 460}, kAreaCodeExcluded);
  Fld* last = addArea(&layout.areas(), {80, 680, 400, 760});
  // The child spans x 90..200 and holds the characters at 100..139 and 148..187 whole. The third
  // starts at 196, so it only reaches in by a few pixels and has to survive uncut.
  Fld* child = createFld(&last->children);
  child->x1 = 90, child->y1 = 690, child->x2 = 200, child->y2 = 750;
  ASSERT_EQ(layoutOneLineFlds(&layout.flds, &region.image(), &region.image(), 0, noRecogniser, noTrials), 1);
  ASSERT_EQ(numberOfFlds(layout.fields()), 2);
  const Fld* first = layout.fields()->next;
  const Fld* second = first->next;
  // Numbers run over the fields made, not over the areas given: the fourth area becomes field 2.
  EXPECT_EQ(first->fieldNo, 1);
  EXPECT_EQ(second->fieldNo, 2);
  EXPECT_EQ(numberOfRecgs(first->lines->next->recg), 3);
  EXPECT_EQ(boxesOf(second->lines->next->recg), (std::vector<Box>{{196, 700, 235, 739}, {244, 700, 283, 739}}));
}

TEST(OneLineFields, AnAutomaticAreaIsSearchedOneMillimetreBeyondItsRectangle) {
  RegionFixture region(1200, 1200);
  region.chars(40, 40, 48, 64);
  region.line(100, 100, 3);  // x 100 .. 235
  // The area stops 10 pixels short of the last character (1 mm is 16 at 400 dpi).
  for (const std::uint8_t code : {kAreaCodeText, kAreaCodeAuto}) {
    Layout layout;
    // The third character covers 196..235. A text area cuts it at 225, while the automatic one
    // searches up to 225 + 16 = 241 and gets it whole.
    addArea(&layout.areas(), {100, 100, 225, 139}, code);
    ASSERT_EQ(layoutOneLineFlds(&layout.flds, &region.image(), &region.image(), 0, noRecogniser, noTrials), 1);
    std::vector<Box> boxes;
    for (const Fld* f : dorvane::listNodes(layout.fields())) {
      // The characters may hang below the field's cells or directly on its lines, so both places
      // are read.
      for (const Fld* c : dorvane::listNodes(f->cells)) boxes = boxesOf(c->lines->next->recg);
      if (f->lines != nullptr) boxes = boxesOf(f->lines->next->recg);
    }
    ASSERT_FALSE(boxes.empty()) << int(code);
    EXPECT_EQ(boxes.back()[2], code == kAreaCodeAuto ? 235 : 225) << int(code);
  }
}

}  // namespace

namespace {

// Every allocation failing in turn: 1 with the fields made, or -111 with
// every list freed; nothing leaked.
TEST(OneLineFields, EveryFailedAllocationEndsCleanly) {
  RegionFixture region(1200, 1200);
  region.chars(40, 40, 48, 64);
  region.line(100, 100, 3);
  region.line(100, 400, 3);
  // Builds fresh areas for each run, since a run uses them up. A failAt of 0 means no failure;
  // otherwise the failure is armed only after the areas exist, so it strikes inside the layout
  // call.
  auto run = [&](unsigned long failAt, bool* allFreed) {
    Layout layout;
    addArea(&layout.areas(), {80, 80, 400, 160});
    addArea(&layout.areas(), {80, 380, 400, 460}, kAreaCodeAuto);
    std::optional<quvel::alloc::FailNthAllocation> fail;
    if (failAt != 0) fail.emplace(failAt);
    const int r = layoutOneLineFlds(&layout.flds, &region.image(), &region.image(), 0, noRecogniser, noTrials);
    fail.reset();
    *allFreed = true;
    // Looked at before the Layout destructor runs, which would free the lists itself and hide any
    // the call had left behind.
    for (Fld* list : layout.flds.list) *allFreed = *allFreed && list == nullptr;
    return r;
  };
  bool freed = false;
  const unsigned long before = quvel::alloc::allocCount();
  ASSERT_EQ(run(0, &freed), 1);
  // The count spans the whole undisturbed run, setup included, so the highest values of nth may
  // lie beyond the layout's own allocations; such runs end with 1.
  const unsigned long allocations = quvel::alloc::allocCount() - before;
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    // Declared before the run so that the run's Layout is gone when the check is made; the region
    // is older and stays outside it.
    dorvane::test::NoLeaks noLeaks;
    const int r = run(nth, &freed);
    EXPECT_TRUE(r == 1 || (r == -111 && freed)) << "allocation " << nth << ": " << r;
  }
}

}  // namespace
