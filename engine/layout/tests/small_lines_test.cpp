// Ruby lines leave their fields; the field shrinks to the lines it keeps.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "engine/layout/measures/small_lines.h"

namespace {

using Box = std::array<std::int32_t, 4>;

struct LineSpec {
  Box box;
  std::uint8_t role;
};

TEST(SmallLines, RubyLinesLeaveTheirFields) {
  struct Case {
    std::vector<LineSpec> lines;
    Box field;     // after the removal
    int linesLeft;
  };
  const Case cases[] = {
      // Every line a ruby line: all go, the field keeps its rectangle.
      {{{{10, 10, 200, 20}, kLineRoleSmall}, {{10, 30, 210, 40}, kLineRoleSmall}}, {0, 0, 300, 100}, 0},
      // A ruby line above a text line: the field becomes the text line's box.
      {{{{10, 10, 200, 20}, kLineRoleSmall}, {{12, 24, 220, 60}, kLineRoleTall}}, {12, 24, 220, 60}, 1},
      // Nothing to remove: the rectangle stays even where the lines are smaller.
      {{{{10, 10, 200, 20}, kLineRoleOrdinary}, {{12, 24, 220, 60}, kLineRoleTall}}, {0, 0, 300, 100}, 2},
  };
  for (const Case& c : cases) {
    Fld* list = nullptr;
    Fld* f = createFld(&list);
    ASSERT_NE(f, nullptr);
    f->x1 = 0, f->y1 = 0, f->x2 = 300, f->y2 = 100;
    for (const LineSpec& l : c.lines) {
      TextLine* t = createTextLine(&f->lines);
      t->x1 = l.box[0], t->y1 = l.box[1], t->x2 = l.box[2], t->y2 = l.box[3];
      t->lineRole = l.role;
    }
    createFld(&list);  // a field without lines is left alone
    EXPECT_EQ(removeSmallLines(list), 1);
    EXPECT_EQ((Box{f->x1, f->y1, f->x2, f->y2}), c.field);
    EXPECT_EQ(numberOfTextLines(f->lines), c.linesLeft);
    freeFldList(&list);
  }
  EXPECT_EQ(removeSmallLines(nullptr), 1);
}

}  // namespace
