// The field's and lines' figures of the line driver: the mean distance of
// well-read Japanese boxes, the field and line figures in rcg__ and the
// check of the Latin character kinds.

#include "recog_jpn/field_line_figures.h"

#include <gtest/gtest.h>

#include "engine/linerecog/fixtures/test_lines.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/line_passes.h"
#include "recog_jpn/tests/line_boxes.h"

namespace quvel::kestrun {
namespace {

using dorvane::testing::TestField;

struct Reading {
  std::uint16_t code;
  std::int16_t distance;
};

// Boxes start 45 apart and end 39 after their start, so neighbours never overlap; nine of them
// fill the line's extent exactly.
TextLine* lineOf(TestField& field, std::initializer_list<Reading> readings) {
  TextLine* line = field.addLine({0, 0, 399, 39}, {});
  int x = 0;
  for (const Reading& r : readings) test::addReadBox(line, {x, 0, x + 39, 39}, r.code, r.distance), x += 45;
  return line;
}

TEST(FieldLineFigures, MeanDistanceOfWellReadJapaneseBoxes) {
  struct Case {
    const char* name;
    std::initializer_list<Reading> readings;
    std::int16_t mean, count;
  };
  // Poor readings need more support than good ones: a single box at 400 counts, two at 1600 and
  // 1500 give 0 and 0, and three at 1600 are accepted. The box at 1951 is dropped by itself,
  // otherwise the second case's mean would not stay at 400.
  const Case cases[] = {
      {"kanji, kana, katakana", {{0x93FA, 400}, {0x82A0, 600}, {0x8341, 800}}, 600, 3},
      {"Latin, symbols and poor readings left out", {{0x93FA, 400}, {0x8260, 100}, {0x8141, 100}, {0x93FA, 1951}}, 400, 1},
      {"two poor readings tell nothing", {{0x93FA, 1600}, {0x967B, 1500}}, 0, 0},
      {"three poor readings count", {{0x93FA, 1600}, {0x967B, 1600}, {0x967B, 1600}}, 1600, 3},
      {"none", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestField field;
    lineOf(field, c.readings);
    // Starting at -1 shows that the zeros are really written, also for a field without boxes.
    std::int16_t mean = -1, count = -1;
    getFieldJapaneseDistance(field.get(), &mean, &count);
    EXPECT_EQ(mean, c.mean);
    EXPECT_EQ(count, c.count);
  }
}

TEST(FieldLineFigures, LineDistancesFoldIntoTheRunningMean) {
  TestField field;
  TextLine* line = lineOf(field, {{0x93FA, 500}, {0x967B, 700}});
  std::int16_t mean = 400, count = 2;
  getLineDistanceStats(line, &mean, &count);
  // The old mean is weighted by its count: 800 plus 500 plus 700 is 2000, over four boxes 500.
  EXPECT_EQ(mean, (400 * 2 + 1200) / 4);
  EXPECT_EQ(count, 4);
  // Folding this line in would give (2000 + 1700) / 5 = 740; a line read this poorly must leave
  // both mean and count alone.
  TextLine* poor = lineOf(field, {{0x93FA, 1700}});
  getLineDistanceStats(poor, &mean, &count);
  EXPECT_EQ(mean, 500);
  EXPECT_EQ(count, 4);
}

TEST(FieldLineFigures, FieldAndLineFiguresGoIntoTheSharedState) {
  TestField field;
  TextLine* line = lineOf(field, {});
  field->attr.direction = kDirectionVertical;
  field->attr.charKindMask = 12;
  field->charWidth = 30, field->charHeight = 32, field->refHeight = 34;
  std::uint8_t pixel = 0;
  CPICT_INFO page{};
  page.pixels = &pixel;
  page.bytesPerRow = 1;
  page.height = 1;
  ASSERT_EQ(setFieldRecogParam(&page, field.get()), 1);
  EXPECT_EQ(rcg__.direction, 1);
  EXPECT_EQ(rcg__.kindRestriction, 12);
  EXPECT_FLOAT_EQ(rcg__.fieldRefHeight, 34.0f);
  field->attr.direction = 3;
  EXPECT_EQ(setFieldRecogParam(&page, field.get()), -3);
  page.height = 0;
  // Direction 3 was refused just above, so it is put back to 0 to leave the page's zero height as
  // the cause of this -3.
  field->attr.direction = 0;
  EXPECT_EQ(setFieldRecogParam(&page, field.get()), -3);

  line->stdWidth = 41, line->stdHeight = 42, line->stdGap = 4, line->stdPitch = 45;
  // Nonzero values go in first, since rcg__ is shared state and the zeros checked below must come
  // from setLineRecogParam.
  rcg__.centreSlope = rcg__.centreOffset = 3.0f;
  rcg__.reserved44 = 9;
  setLineRecogParam(line);
  EXPECT_FLOAT_EQ(rcg__.stdWidth, 41.0f);
  EXPECT_FLOAT_EQ(rcg__.stdPitch, 45.0f);
  EXPECT_EQ(rcg__.reserved44, 0u);
  EXPECT_EQ(rcg__.centreSlope, 0.0f);
  EXPECT_EQ(rcg__.centreOffset, 0.0f);
}

// The second engine, when started, learns which Latin classes are allowed.
std::uint16_t filterClasses = 0xFFFF;
std::uint32_t filterOption = 0;
std::uint16_t started() { return 1; }
void recordFilter(std::uint16_t classes, std::uint32_t option) { filterClasses = classes, filterOption = option; }

TEST(FieldLineFigures, AlphanumericKindsAndTheSecondEnginesFilter) {
  // The passes are shared by the whole process, so they are saved here and put back at the end for
  // later tests.
  const LinePasses saved = linePasses();
  struct Case {
    std::uint16_t kinds;
    std::int16_t result;
    std::uint16_t classes;
  };
  // The result is 1 when some Latin class is allowed and 0 when none is. A started engine is told
  // in either case: with kanji alone it receives 0, which differs from the 0xFFFF set beforehand.
  for (const Case& c : {Case{kKindAll, 1, 7}, Case{kKindKanji | kKindDigit, 1, 1}, Case{kKindKanji, 0, 0}}) {
    SCOPED_TRACE(c.kinds);
    ASSERT_GE(setRecogCharKind(c.kinds, 0), 1);
    // Resetting the passes each round removes the hooks set by the previous one, so the first
    // check again runs with the second engine not started.
    linePasses() = pendingLinePasses();
    filterClasses = 0xFFFF;
    EXPECT_EQ(checkAlphanumericKind(77), c.result);
    EXPECT_EQ(filterClasses, 0xFFFF);  // not started: not told
    linePasses().getOmniPageValid = started;
    linePasses().omniPageSetCharFilter = recordFilter;
    EXPECT_EQ(checkAlphanumericKind(77), c.result);
    EXPECT_EQ(filterClasses, c.classes);
    EXPECT_EQ(filterOption, 77u);
  }
  linePasses() = saved;
  (void)setRecogCharKind(kKindAll, 0);
}

}  // namespace
}  // namespace quvel::kestrun
