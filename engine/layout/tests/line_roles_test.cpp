// Line roles and the splits of text fields into paragraphs.
#include <gtest/gtest.h>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/result_fields.h"
#include "engine/layout/segmentation/line_roles.h"

namespace {

using layouttest::addField;
using layouttest::addLine;
using layouttest::Box;
using layouttest::FieldList;

// A horizontal text field at x 100 with one line per indentation (in
// pitches of 20 pixels), lines 30 pixels apart.
Fld* indentedField(Fld** list, const std::vector<int>& indents) {
  Fld* f = addField(list, {100, 100, 500, 100 + 30 * static_cast<std::int32_t>(indents.size())});
  f->charWidth = 20;
  f->charHeight = 20;
  f->refHeight = 20;
  f->attr.splitAtIndent = 1;
  for (std::size_t i = 0; i < indents.size(); ++i) {
    const std::int32_t y = 100 + 30 * static_cast<std::int32_t>(i), x = 100 + 20 * indents[i];
    TextLine* l = addLine(f, {{x, y, x + 19, y + 19}, {x + 20, y, x + 39, y + 19}, {480, y, 499, y + 19}});
    l->lineRole = kLineRoleOrdinary;
  }
  return f;
}

std::vector<int> lineCounts(const Fld* list) {
  return dorvane::test::listValues(list, [](const Fld* f) { return numberOfTextLines(f->lines); });
}

TEST(SplitFldsAtIndents, ParagraphStartsSplitWhileThePartKeepsMoreThanTwoLines) {
  struct Case {
    std::vector<int> indents;
    std::vector<int> parts;
  };
  const Case cases[] = {
      {{1, 0, 0, 1, 0, 0}, {3, 3}},
      {{0, 1, 1, 0}, {1, 2, 1}},
      {{2, 0, 0}, {3}},        // the second line's start joins the first's
      {{1, 0}, {2}},           // two lines are never split
      {{0, 1, 2, 3}, {1, 3}},  // a rising indent continues after the first start
  };
  for (const Case& c : cases) {
    FieldList f;
    indentedField(&f.list, c.indents);
    ASSERT_EQ(splitFldsAtIndents(&f.list), 1);
    EXPECT_EQ(lineCounts(f.list), c.parts) << c.indents.size() << " lines, first indent " << c.indents[0];
    EXPECT_EQ(dorvane::test::listValues(f.list, [](const Fld* x) { return x->fieldNo; }).back(),
              static_cast<std::int32_t>(c.parts.size()));
  }
}

TEST(SplitFldsAtIndents, OnlyTextFieldsOfCallerAreasThatAskForIt) {
  for (int variant = 0; variant < 3; ++variant) {
    FieldList f;
    Fld* field = indentedField(&f.list, {1, 0, 0, 1, 0, 0});
    if (variant == 0) field->attr.splitAtIndent = 0;
    if (variant == 1) field->attr.oneField = 1;
    if (variant == 2) field->attr.code = kAreaCodeAuto;
    ASSERT_EQ(splitFldsAtIndents(&f.list), 1);
    EXPECT_EQ(lineCounts(f.list), std::vector<int>{6}) << variant;
  }
}

// Every allocation failing in turn: -111 and nothing leaked; the splits
// made before stay, so the lines are all still there.
TEST(SplitFldsAtIndents, OutOfMemoryAnywhereGivesMinus111) {
  for (unsigned long n = 1;; ++n) {
    dorvane::test::NoLeaks noLeaks;
    FieldList f;
    indentedField(&f.list, {0, 1, 1, 0, 1, 0});
    dorvane::test::FailingRun run(n);
    const int result = splitFldsAtIndents(&f.list);
    const bool failed = run.finish();
    EXPECT_EQ(result, failed ? -111 : 1) << n;
    int lines = 0;
    for (const int c : lineCounts(f.list)) lines += c;
    EXPECT_EQ(lines, 6) << n;
    if (!failed) break;
  }
}

// Columns of a vertical field right to left: widths w1 then w2, the
// typical column width 17 (tall above 22).
Fld* twoColumns(Fld** list, std::int32_t w1, std::int32_t w2) {
  Fld* f = addField(list, {0, 0, 200, 300}, kFldKindText, 1);
  f->charWidth = f->charHeight = 20;
  f->refHeight = 17;
  f->attr.splitAtRole = 1;
  const Box first{200 - w1 + 1, 0, 200, 300}, second{150 - w2 + 1, 0, 150, 300};
  addLine(f, {{first[0], 0, first[2], 20}, {first[0], 280, first[2], 300}});
  addLine(f, {{second[0], 0, second[2], 20}, {second[0], 280, second[2], 300}});
  return f;
}

TEST(SplitFldsAtRoleChanges, VerticalFieldSplitsWhereATallColumnMeetsAnOrdinaryOne) {
  LayoutThresholdInit();
  normalizeLayoutThreshold(400);
  struct Case {
    std::int32_t w1, w2;
    std::vector<int> parts;
  };
  for (const Case& c : {Case{30, 20, {1, 1}}, Case{24, 20, {2}}}) {
    FieldList f;
    Fld* field = twoColumns(&f.list, c.w1, c.w2);
    int found = 0;
    TextLine* at = nullptr;
    ASSERT_EQ(findRoleChangeV(field, &found, &at), 1);
    EXPECT_EQ(found, c.parts.size() == 2 ? 1 : 0) << c.w1;
    ASSERT_EQ(splitFldsAtRoleChanges(&f.list), 1);
    EXPECT_EQ(lineCounts(f.list), c.parts) << c.w1;
  }
}

// Column widths 10 and 30 vary by 0.5: the small-line limit is 90 % of the
// typical width for the field and 60 % again afterwards.
TEST(SetLineRoles, VaryingColumnsRaiseTheSmallLineLimitForTheField) {
  LayoutThresholdInit();
  normalizeLayoutThreshold(400);
  scaledLayoutThresholds.lineSplitPercent = 60;
  FieldList f;
  Fld* field = addField(&f.list, {65, 0, 109, 200}, kFldKindText, 1);
  field->charWidth = field->charHeight = 20;
  field->refHeight = 14;
  TextLine* small = addLine(field, {{100, 0, 109, 9}, {100, 190, 109, 200}});
  TextLine* wide = addLine(field, {{65, 0, 94, 29}, {65, 170, 94, 200}});
  EXPECT_EQ(setLineRoles(f.list), 1);
  EXPECT_EQ(small->lineRole, kLineRoleSmall);
  EXPECT_EQ(wide->lineRole, kLineRoleTall);
  EXPECT_EQ(scaledLayoutThresholds.lineSplitPercent, 60);
}

}  // namespace
