/*
 * Checks how a field's character size, gap and reference height are estimated from its boxes and
 * then scaled to each line. Each test seeds the model, adds lines of boxes, runs single statistics
 * or the whole estimate, and compares the results with values worked out by hand. The statistics
 * share state through segKind: the size statistics mark their sample boxes, and the gap statistics
 * read those marks and put -1 back, so size has to run before gap.
 */
#include "engine/linerecog/char_model.h"

#include <gtest/gtest.h>

#include "engine/layout/measures/char_model_statistics.h"
#include "engine/linerecog/fixtures/test_lines.h"

namespace {

using dorvane::testing::TestField;
using quvel::Rect;

void setModel(Fld* f, int width, int height, int gap, int ref) {
  f->charWidth = static_cast<std::int16_t>(width);
  f->charHeight = static_cast<std::int16_t>(height);
  f->charGap = static_cast<std::int16_t>(gap);
  f->refHeight = static_cast<std::int16_t>(ref);
}

// Lines and boxes are rings with a head node that holds no data, so both walks start at the head's
// next and end on return to the head. A field without lines passes.
bool allKindsMinusOne(const Fld* f) {
  for (TextLine* l = f->lines->next; l != f->lines; l = l->next)
    for (Recg* b = l->recg->next; b != l->recg; b = b->next)
      if (b->segKind != -1) return false;
  return true;
}

// A horizontal line of 40 x 40 characters 45 pixels apart (gap 45 - 39 + 1 =
// 7), one 60 x 60 character that the deviation leaves out of the sizes, and
// a small mark that is no sample.
TEST(CharModel, EstimateKeepsValuesWithinOneDeviation) {
  TestField field;
  // The seeds differ from every expected result, so values left untouched would fail the test.
  setModel(field.get(), 36, 36, 4, 36);
  field.addLine({0, 0, 299, 59}, {{0, 0, 39, 39}, {45, 0, 84, 39}, {90, 0, 129, 39}, {135, 0, 174, 39},
                                  {180, 0, 239, 59}, {250, 50, 255, 55}});
  // Adds the last two 40-pixel widths and the fourth gap of 7: samples are pooled over the field's
  // lines.
  field.addLine({0, 100, 299, 139}, {{0, 100, 39, 139}, {45, 100, 84, 139}});
  EXPECT_EQ(estimateCharModel(field.get()), 1);
  // widths 40 x 6 and 60: mean 42, deviation 7 -> 40; gaps 7 x 4 and
  // 180 - 174 + 1 = 7.
  EXPECT_EQ(field->charWidth, 40);
  EXPECT_EQ(field->charHeight, 40);
  EXPECT_EQ(field->charGap, 7);
  EXPECT_EQ(field->refHeight, 40);
  EXPECT_TRUE(allKindsMinusOne(field.get()));
}

TEST(CharModel, FewerThanTwoSamplesKeepTheLayoutsModel) {
  TestField field;
  setModel(field.get(), 40, 40, 5, 40);
  // The two 6 x 6 marks are no samples, which leaves one.
  field.addLine({0, 0, 299, 39}, {{0, 0, 39, 39}, {50, 30, 55, 35}, {60, 30, 65, 35}});
  EXPECT_EQ(estimateCharModel(field.get()), 1);
  EXPECT_EQ(field->charWidth, 40);
  EXPECT_EQ(field->charGap, 5);
  EXPECT_EQ(field->refHeight, 40);
  EXPECT_TRUE(allKindsMinusOne(field.get()));
  std::int16_t w = 0, h = 0;
  // The estimate above returns 1 even though it kept the seeded model; the statistic called
  // directly reports too few samples, or a null field, as 0.
  EXPECT_EQ(charSizeStatistics(&w, &h, field.get(), 70), 0);
  EXPECT_EQ(charSizeStatistics(&w, &h, nullptr, 70), 0);
}

TEST(CharModel, SizeStatisticsTryALooserAspectWhenNoBoxIsSquare) {
  TestField field;
  setModel(field.get(), 30, 40, 0, 40);
  // Heights 160 % of the widths: only the second try takes them.
  TextLine* line = field.addLine({0, 0, 299, 47}, {{0, 0, 29, 47}, {40, 0, 69, 47}, {80, 0, 109, 47}});
  std::int16_t w = 0, h = 0;
  EXPECT_EQ(charSizeStatistics(&w, &h, field.get(), 70), 1);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 48);
  EXPECT_EQ(line->recg->next->segKind, kModelSampleKind);  // kept for the gap statistics
  std::int16_t gap = 0;
  EXPECT_EQ(charGapStatistics(field.get(), &gap), 1);
  // This is 12, two more than the ten blank columns 30 to 39 between the boxes.
  EXPECT_EQ(gap, 40 - 29 + 1);
  EXPECT_TRUE(allKindsMinusOne(field.get()));
}

TEST(CharModel, VerticalTwinsMeasureAlongY) {
  TestField field;
  setModel(field.get(), 40, 40, 0, 40);
  field.addLine({0, 0, 41, 299}, {{0, 0, 39, 39}, {0, 50, 41, 89}, {0, 100, 39, 139}});
  std::int16_t w = 0, h = 0, gap = 0, ref = 0;
  ASSERT_EQ(charSizeStatistics(&w, &h, field.get(), 70), 1);
  ASSERT_EQ(vCharGapStatistics(field.get(), &gap), 1);
  EXPECT_EQ(gap, 50 - 39 + 1);
  // In a column the reference is measured across the line, so box widths are the samples here.
  ASSERT_EQ(vCharHeightStatistics(&ref, field.get()), 1);
  EXPECT_EQ(ref, 40);  // widths 40, 42, 40: mean 40, deviation 1
  EXPECT_EQ(vEstimateCharModel(field.get()), 1);
  EXPECT_EQ(field->charGap, 12);
}

TEST(CharModel, HeightStatisticsTakeHeightsStrictlyInsideTheRange) {
  TestField field;
  setModel(field.get(), 40, 40, 0, 40);
  // 24 (60 %) and 80 (200 %) are outside; 30 and 50 are samples.
  field.addLine({0, 0, 299, 79}, {{0, 0, 9, 23}, {20, 0, 29, 29}, {40, 0, 49, 49}, {60, 0, 69, 79}});
  std::int16_t height = 0;
  EXPECT_EQ(charHeightStatistics(&height, field.get()), 1);
  EXPECT_EQ(height, 40);  // 30 and 50: mean 40, deviation 14, both kept
  EXPECT_EQ(charHeightStatistics(&height, nullptr), 0);
}

TEST(CharModel, ScaleToLines) {
  struct Case {
    const char* what;
    int ref;
    Rect line;
    std::int16_t width, height, gap, pitch;
  };
  // Model: width 20, height 30, gap 1.
  const Case cases[] = {
      {"line as high as refHeight", 40, {0, 0, 99, 39}, 20, 30, 1, 21},
      {"line twice refHeight high", 40, {0, 0, 99, 79}, 40, 60, 2, 42},
      {"gap truncating to 0 becomes 1", 40, {0, 0, 99, 29}, 15, 22, 1, 15},
      {"refHeight 0: the line's own height", 0, {0, 0, 99, 79}, 20, 30, 1, 21},
  };
  for (const Case& c : cases) {
    TestField field;
    setModel(field.get(), 20, 30, 1, c.ref);
    TextLine* line = field.addLine(c.line, {});
    EXPECT_EQ(scaleModelToLines(field.get()), 1);
    EXPECT_EQ(line->stdWidth, c.width) << c.what;
    EXPECT_EQ(line->stdHeight, c.height) << c.what;
    EXPECT_EQ(line->stdGap, c.gap) << c.what;
    // The gap raised to 1 does not enter the pitch: at height 30 against 40, (20 + 1) * 30 / 40
    // truncates to 15, not 15 + 1.
    EXPECT_EQ(line->stdPitch, c.pitch) << c.what;
  }
  // Vertical: scaled by the column's width, the pitch along y.
  TestField field;
  setModel(field.get(), 20, 30, 2, 40);
  TextLine* column = field.addLine({0, 0, 79, 399}, {});
  EXPECT_EQ(vScaleModelToLines(field.get()), 1);
  EXPECT_EQ(column->stdWidth, 40);
  EXPECT_EQ(column->stdHeight, 60);
  // The column is 80 wide against 40, and the pitch takes the character height: (30 + 2) * 2 = 64.
  EXPECT_EQ(column->stdPitch, 64);
  // Scaling returns 1 for a null field, where the statistics return 0.
  EXPECT_EQ(scaleModelToLines(nullptr), 1);
}

}  // namespace
