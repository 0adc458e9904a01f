// Line operations on finished text fields.
#include <gtest/gtest.h>

#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/segmentation/text_field_lines.h"

namespace {

// A field list holding one text field with character sizes w = h = 40, gap
// 8 and line height 100, freed at the end.
struct OneField {
  Fld* list = nullptr;
  Fld* f = nullptr;
  OneField() {
    f = createFld(&list);
    f->attr.kind = kFldKindText;
    f->x1 = 100, f->y1 = 100;
    f->charWidth = f->charHeight = 40;
    f->charGap = 8;
    f->refHeight = 100;
  }
  ~OneField() { freeFldList(&list); }
  // A line with `boxes` boxes of the line's height, 40 wide at pitch 48.
  TextLine* line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int boxes = 1,
                 std::uint8_t role = kLineRoleOrdinary) {
    TextLine* t = createTextLine(&f->lines);
    t->x1 = x1, t->y1 = y1, t->x2 = x2, t->y2 = y2;
    t->lineRole = role;
    for (int i = 0; i < boxes; ++i) {
      Recg* r = createRecg(&t->recg);
      r->x1 = x1 + i * 48, r->y1 = y1, r->x2 = x1 + i * 48 + 39, r->y2 = y2;
    }
    return t;
  }
};

TEST(TextFieldLines, LinesOverlappingByHalfTheSmallerHeightMerge) {
  for (const auto& [top, merged] : {std::pair{120, true}, std::pair{121, false}}) {
    OneField field;
    field.line(300, 100, 400, 139, 1);  // 40 high
    field.line(100, top, 200, top + 79, 1);  // 80 high: overlap 20 or 19
    ASSERT_EQ(mergeOverlappingLines(field.f), 1);
    ASSERT_EQ(numberOfTextLines(field.f->lines), merged ? 1 : 2) << top;
    if (merged) {
      const TextLine* l = field.f->lines->next;
      EXPECT_EQ(numberOfRecgs(l->recg), 2);
      EXPECT_EQ(l->recg->next->x1, 100);  // boxes by left edge
      EXPECT_EQ(field.f->x2, 339);
    }
  }
}

TEST(TextFieldLines, IndentsTallLinesAndRuby) {
  OneField field;
  // First boxes 2.4 and 2.5 pitches (48) from the field's edge (b counts the edge column).
  TextLine* a = field.line(100 + 114, 100, 600, 139);  // b = 115: 2.396
  TextLine* b = field.line(100 + 119, 200, 600, 239);  // b = 120: 2.5
  TextLine* ruby = field.line(100, 300, 600, 339, 3, kLineRoleSmall);
  EXPECT_EQ(indentInPitches(field.f, a), 2);
  EXPECT_EQ(indentInPitches(field.f, b), 3);
  EXPECT_EQ(indentInPitches(field.f, ruby), 0);
  TextLine* t133 = field.line(100, 400, 600, 532);
  TextLine* t134 = field.line(100, 600, 600, 733);
  EXPECT_EQ(isTallLine(field.f, t133), 0);
  EXPECT_EQ(isTallLine(field.f, t134), 1);

  // A 20-high line 10 rows above a 40-high one is ruby; above a 32-high one
  // it is not. The ruby limit (60 % of the line height) is a layout
  // threshold: the fixture sets the table up.
  segtest::RegionFixture thresholds(100, 100);
  OneField r;
  TextLine* small = r.line(100, 100, 300, 119);
  r.line(100, 130, 300, 169);
  EXPECT_EQ(isRubyLineAbove(small, r.f), 1);
  r.f->lines->prev->y2 = 161;
  EXPECT_EQ(isRubyLineAbove(small, r.f), 0);
}

TEST(TextFieldLines, ParagraphBreakAtAChangeOfLineClassAndTheSplitThere) {
  OneField field;
  field.line(100, 100, 600, 139, 1, kLineRoleOrdinary);
  TextLine* second = field.line(100, 160, 600, 259, 1, kLineRoleTall);  // 100 high: ratio 0.4
  field.line(100, 280, 600, 319, 1, kLineRoleOrdinary);                 // ratio 2.5
  int found = 0;
  TextLine* before = nullptr;
  findParagraphBreak(field.f, &found, &before);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(before, second);

  field.f->fieldNo = 4;
  Fld* made = nullptr;
  ASSERT_EQ(splitFldAtLine(field.f, before, &made), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(field.f->next, made);
  EXPECT_EQ(numberOfTextLines(field.f->lines), 1);
  EXPECT_EQ(numberOfTextLines(made->lines), 2);
  EXPECT_EQ(made->fieldNo, 4);
  EXPECT_EQ(made->refHeight, 100);
  EXPECT_EQ((std::vector<std::int32_t>{made->y1, made->y2}), (std::vector<std::int32_t>{160, 319}));
  EXPECT_EQ(field.f->y2, 139);

  // Lines of like heights give no break.
  OneField even;
  even.line(100, 100, 600, 139, 1, kLineRoleOrdinary);
  even.line(100, 160, 600, 199, 1, kLineRoleTall);
  found = 0;
  findParagraphBreak(even.f, &found, &before);
  EXPECT_EQ(found, 0);
}

TEST(TextFieldLines, VerticalTwins) {
  segtest::RegionFixture thresholds(100, 100);
  // Columns overlapping by half the narrower width merge; lines go right to
  // left and boxes top to bottom.
  OneField field;
  field.line(100, 300, 139, 400, 1);
  field.line(120, 100, 199, 200, 1);  // overlap 20 of 40
  field.line(300, 100, 339, 200, 1);
  ASSERT_EQ(mergeOverlappingVLines(field.f), 1);
  ASSERT_EQ(numberOfTextLines(field.f->lines), 2);
  const TextLine* merged = field.f->lines->prev;
  EXPECT_EQ(field.f->lines->next->x1, 300);
  EXPECT_EQ(merged->recg->next->y1, 100);
  EXPECT_EQ(isWideLine(field.f, merged), 0);  // 100 wide, line height 100

  // A 20-wide column just right of a 40-wide one is its ruby.
  OneField r;
  TextLine* ruby = r.line(350, 100, 369, 300);
  r.line(300, 100, 339, 300);
  EXPECT_EQ(isRubyLineBeside(ruby, r.f), 1);
  r.f->lines->prev->x1 = 308;  // 32 wide: not 1.6 times
  EXPECT_EQ(isRubyLineBeside(ruby, r.f), 0);
}

TEST(TextFieldLines, LineLengthVariation) {
  OneField field;
  EXPECT_EQ(lineLengthVariation(field.f), 0);
  field.line(100, 100, 199, 139);  // 100 wide
  field.line(100, 200, 399, 239);  // 300 wide
  EXPECT_DOUBLE_EQ(lineLengthVariation(field.f), 0.5);
}

}  // namespace
