// Line size statistics and the centre-line fit.

#include "recog_jpn/line_size_statistics.h"

#include <gtest/gtest.h>

#include "engine/linerecog/fixtures/test_lines.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/tests/line_boxes.h"

namespace quvel::kestrun {
namespace {

using dorvane::testing::TestField;
using test::addReadBox;

class LineSizeStatistics : public ::testing::Test {
 protected:
  LineSizeStatistics() {
    rcg__ = RcgCommon{};
    rcg__.stdWidth = rcg__.stdHeight = 40;
    // Stale values of an earlier line.
    rcg__.centreSlope = rcg__.centreOffset = rcg__.fitResidual = 7.0f;
    rcg__.latinCount = rcg__.japaneseCount = 9;
    line_ = field_.addLine({0, 0, 599, 59}, {});
  }
  void measure() { setLineSizeStatistics(line_->recg, line_->recg->next); }

  TestField field_;
  TextLine* line_;
};

TEST_F(LineSizeStatistics, TwoKanjiAreTooFewToFit) {
  addReadBox(line_, {0, 0, 39, 39}, 0x93FA, 300);
  addReadBox(line_, {45, 3, 84, 42}, 0x967B, 300);
  measure();
  EXPECT_EQ(rcg__.fitCount, -1);
  EXPECT_EQ(rcg__.centreSlope, 0.0f);
  EXPECT_EQ(rcg__.centreOffset, 0.0f);
  EXPECT_EQ(rcg__.fitResidual, 0.0f);
  EXPECT_EQ(rcg__.japaneseCount, 2);
  EXPECT_EQ(rcg__.latinCount, 0);
  EXPECT_FLOAT_EQ(rcg__.meanWidth, 40.0f);
}

// Centres (19 + 50i, 19 + 5i) lie on y = 17.1 + x / 10: the fit finds the
// line, x on y in vertical writing.
TEST_F(LineSizeStatistics, FullSizeBoxesOfStandardSizeGiveTheCentreLine) {
  for (bool v : {false, true}) {
    SCOPED_TRACE(v);
    TestField field;
    line_ = field.addLine({0, 0, 599, 599}, {});
    rcg__.direction = v ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
      const int along = i * 50, across = i * 5;
      if (v)
        addReadBox(line_, {across, along, across + 39, along + 39}, 0x93FA, 300);
      else
        addReadBox(line_, {along, across, along + 39, across + 39}, 0x93FA, 300);
    }
    addReadBox(line_, {300, 300, 339, 339}, 0x93FA, 960);  // read too poorly to count
    measure();
    EXPECT_EQ(rcg__.fitCount, 4);
    EXPECT_NEAR(rcg__.centreSlope, 0.1, 1e-5);
    EXPECT_NEAR(rcg__.centreOffset, 17.1, 1e-4);
    EXPECT_NEAR(rcg__.fitResidual, 0.0, 1e-6);
    EXPECT_EQ(rcg__.japaneseCount, 4);
  }
}

TEST_F(LineSizeStatistics, MeanSizeOfSixBoxesLeavesOutTheExtremes) {
  const int widths[] = {10, 40, 42, 38, 40, 90};
  int x = 0;
  for (int w : widths) {
    addReadBox(line_, {x, 0, x + w - 1, 39}, 0x93FA, 2000);  // distance does not matter here
    x += w + 5;
  }
  measure();
  EXPECT_FLOAT_EQ(rcg__.meanWidth, 40.0f);  // (40 + 42 + 38 + 40) / 4
  EXPECT_FLOAT_EQ(rcg__.meanHeight, 40.0f);
  EXPECT_EQ(rcg__.japaneseCount, 0);  // poorly read boxes count in nothing else
  EXPECT_EQ(rcg__.fitCount, -1);
}

TEST_F(LineSizeStatistics, CapitalAndSmallLetterHeights) {
  struct Case {
    std::vector<std::pair<std::uint16_t, int>> boxes;  // code, height
    std::int16_t capital, small;
  };
  const Case cases[] = {
      // Few capitals of a small height: the standard height.
      {{{0x8260, 20}, {0x8261, 20}}, 40, 0},
      // Three digits and capitals keep their own height; no small letters.
      {{{0x8250, 20}, {0x8260, 22}, {0x8251, 21}}, 22, 0},
      // ９ is no full-size box, and ｇ tells no small-letter height.
      {{{0x8258, 30}, {0x8287, 20}}, 0, 0},
      // ａ 20 below 0.8 x 32: capitals are believed as they are.
      {{{0x8260, 32}, {0x8261, 32}, {0x8263, 32}, {0x8281, 20}}, 32, 20},
      // ｎ 30 above 0.8 x 32 but small for the line: the capitals grow by 1.2.
      {{{0x8260, 32}, {0x8261, 32}, {0x8263, 32}, {0x828E, 30}}, 38, 30},
  };
  for (const Case& c : cases) {
    TestField field;
    line_ = field.addLine({0, 0, 599, 59}, {});
    int x = 0;
    for (const auto& [code, h] : c.boxes) {
      addReadBox(line_, {x, 40 - h, x + 29, 39}, code, 300);
      x += 35;
    }
    measure();
    EXPECT_EQ(rcg__.capitalHeight, c.capital) << std::hex << c.boxes[0].first;
    EXPECT_EQ(rcg__.smallLetterHeight, c.small) << std::hex << c.boxes[0].first;
  }
}

// の 0x82CC and カ 0x834A are full-size kana; 日 0x93FA a kanji.
TEST_F(LineSizeStatistics, KanaHeightOfAShortLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint16_t, int>> boxes;  // code, height (and width)
    std::int16_t kana;
  };
  const Case cases[] = {
      {"one kana of a short cell: the standard height", {{0x82CC, 28}}, 40},
      {"two kana", {{0x82CC, 28}, {0x834A, 30}}, 40},
      {"three kana tell their own height", {{0x82CC, 28}, {0x834A, 30}, {0x82CC, 29}}, 30},
      {"one kana nearly of standard height", {{0x82CC, 37}}, 40},
      {"one kana taller than the standard", {{0x82CC, 44}}, 44},
      {"a centre line from three kanji", {{0x93FA, 40}, {0x82CC, 28}, {0x93FA, 40}, {0x93FA, 40}}, 28},
      {"no kana at all", {{0x93FA, 40}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestField field;
    line_ = field.addLine({0, 0, 599, 59}, {});
    int x = 0;
    for (const auto& [code, h] : c.boxes) {
      addReadBox(line_, {x, 50 - h, x + h - 1, 49}, code, 300);
      x += 50;
    }
    measure();
    EXPECT_EQ(rcg__.kanaHeight, c.kana);
  }
}

TEST_F(LineSizeStatistics, WithoutMemoryForTheFitTheRestStands) {
  for (int i = 0; i < 3; ++i) addReadBox(line_, {i * 50, i, i * 50 + 39, i + 39}, 0x93FA, 300);
  {
    alloc::FailNthAllocation fail(1);
    measure();
  }
  EXPECT_EQ(rcg__.fitCount, 3);
  EXPECT_EQ(rcg__.centreSlope, 0.0f);
  EXPECT_EQ(rcg__.japaneseCount, 3);
}

TEST(StraightLineFit, PointsInOneColumnHaveNoSlope) {
  const float x[] = {5, 5, 5}, y[] = {1, 2, 6};
  const LineFit fit = fitStraightLine(x, y, 3);
  EXPECT_EQ(fit.slope, 0.0);
  EXPECT_DOUBLE_EQ(fit.intercept, 3.0);
  EXPECT_DOUBLE_EQ(fit.residual, 4 + 1 + 9);
}

}  // namespace
}  // namespace quvel::kestrun
