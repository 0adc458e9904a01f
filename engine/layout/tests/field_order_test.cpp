// The reading-order operations on finished fields.
#include <gtest/gtest.h>

#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "engine/layout/segmentation/field_order.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace {

using segtest::Box;
using segtest::RegionFixture;

// Appends a field to the circular list and hands back the node, so that a test can recognise it
// after a reorder. The box is given as left, top, right, bottom. The default direction 1 makes a
// vertical field; the horizontal case passes 0.
Fld* addFld(Fld** list, const Box& b, std::uint8_t direction = 1) {
  Fld* f = createFld(list);
  f->x1 = b[0], f->y1 = b[1], f->x2 = b[2], f->y2 = b[3];
  f->attr.direction = direction;
  return f;
}

TEST(FieldOrder, AVerticalFieldOnTheRightMovesAheadUnlessARuleStandsBetween) {
  for (const bool rule : {false, true}) {
    RegionFixture region(1000, 800);
    // x = 500 lies in the gap between the fields, columns 401 to 599, and y = 50 to 700 covers the
    // height of both. Without this rule the right field must come first.
    if (rule) region.vRule(500, 50, 700);
    Fld* list = nullptr;
    Fld* left = addFld(&list, {100, 100, 400, 600});
    Fld* right = addFld(&list, {600, 50, 900, 500});
    ASSERT_EQ(reorderVerticalFlds(list, region.state()), 1);
    EXPECT_EQ(list->next, rule ? left : right) << rule;
    freeFldList(&list);
  }
  // Horizontal fields keep their order.
  RegionFixture region(1000, 800);
  Fld* list = nullptr;
  Fld* left = addFld(&list, {100, 100, 400, 600}, 0);
  addFld(&list, {600, 50, 900, 500}, 0);
  ASSERT_EQ(reorderVerticalFlds(list, region.state()), 1);
  EXPECT_EQ(list->next, left);
  freeFldList(&list);
}

TEST(FieldOrder, SeparatorsBridgedByFields) {
  Fld* fields = nullptr;
  addFld(&fields, {100, 100, 300, 200});
  addFld(&fields, {500, 100, 700, 200});
  addFld(&fields, {100, 400, 700, 500});
  Outline* seps = nullptr;
  segtest::addNode(&seps, {390, 90, 410, 210});   // fields on both sides
  segtest::addNode(&seps, {390, 380, 410, 520});  // crossed by a field
  segtest::addNode(&seps, {800, 90, 810, 210});   // fields on one side only
  segtest::addNode(&seps, {100, 300, 700, 310});  // wider than tall
  // Expected kinds follow the order in which the separators were added. The third starts at x =
  // 800, while the fields end at 700 at the latest, so nothing lies on its right. The fourth is
  // 601 wide and 11 tall.
  ASSERT_EQ(markBridgedSeparators(fields, seps), 1);
  std::vector<int> kinds;
  for (const Outline* s : dorvane::listNodes(seps)) kinds.push_back(s->kind);
  EXPECT_EQ(kinds, (std::vector<int>{1, 1, -1, -1}));
  freeOutlineList(&seps);
  freeFldList(&fields);
}

TEST(FieldOrder, SeparatorCoverageOfARectangle) {
  RegionFixture region(1000, 800);
  // Starting from -1 shows that the zeros below were written by the call.
  std::int32_t h = -1, v = -1;
  ASSERT_EQ(separatorCoverage(&h, &v, {100, 100, 199, 199}, region.state()), 1);
  EXPECT_EQ((std::vector<std::int32_t>{h, v}), (std::vector<std::int32_t>{0, 0}));
  // A virtual separator over half the width counts 35; a ruled line over 60
  // percent 60; a vertical one over 5 percent is dropped.
  segtest::addNode(&region.state().hVirtualSeps, {100, 150, 149, 151}, 0);
  region.hRule(100, 159, 120, 3);
  region.vRule(150, 100, 104, 3);
  ASSERT_EQ(separatorCoverage(&h, &v, {100, 100, 199, 199}, region.state()), 1);
  // The 60 is the larger of the two shares: 35 and 60 are not added, and both separators cover
  // columns 100 to 149.
  EXPECT_EQ((std::vector<std::int32_t>{h, v}), (std::vector<std::int32_t>{60, 0}));
  // A whole separator (kind 16) covers the rectangle.
  region.state().hVirtualSeps->next->kind = 16;
  // Without the ruled lines, the 100 can come only from the virtual separator, which is still only
  // 50 columns wide.
  freeOutlineList(&region.state().hLines);
  ASSERT_EQ(separatorCoverage(&h, &v, {100, 100, 199, 199}, region.state()), 1);
  EXPECT_EQ(h, 100);
}

TEST(FieldOrder, WhiteRowsAndColumnsBetweenFields) {
  RegionFixture region(1000, 800);
  region.state().workRect = {0, 0, 999, 799};
  Fld* fields = nullptr;
  addFld(&fields, {100, 100, 400, 300});
  addFld(&fields, {500, 500, 900, 799});
  Outline* rows = nullptr;
  Outline* columns = nullptr;
  ASSERT_EQ(findWhiteRowsOverFlds(&rows, fields, region.state()), 1);
  ASSERT_EQ(findWhiteColumnsOverFlds(&columns, fields, region.state()), 1);
  // Bands run the full width of the work rectangle. Rows 0 to 99 lie above the first field and 301
  // to 499 between the two; there is no band at the bottom because the second field ends on the
  // last row, 799.
  EXPECT_EQ(segtest::boxes(rows), (std::vector<Box>{{0, 0, 999, 99}, {0, 301, 999, 499}}));
  EXPECT_EQ(segtest::boxes(columns),
            (std::vector<Box>{{0, 0, 99, 799}, {401, 0, 499, 799}, {901, 0, 999, 799}}));
  freeOutlineList(&rows);
  freeOutlineList(&columns);
  freeFldList(&fields);
}

}  // namespace
