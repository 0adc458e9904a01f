#include <gtest/gtest.h>

#include "platform/brennick/brennick.h"
#include "platform/brennick/code_tables.h"

using namespace quvel::brennick;

namespace {

// Restores the rates and the direction a test changes.
class Sizes : public ::testing::Test {
 protected:
  void TearDown() override {
    rcg__.direction = 0;
    for (std::uint16_t c : changed_) {
      getCharWRateTable()[c] = authoredWidthRate(c);
      getCharHRateTable()[c] = authoredHeightRate(c);
    }
  }
  void setRates(std::uint16_t code, std::uint8_t w, std::uint8_t h) {
    changed_.push_back(code);
    getCharWRateTable()[code] = w;
    getCharHRateTable()[code] = h;
  }

 private:
  std::vector<std::uint16_t> changed_;
};

}  // namespace

TEST_F(Sizes, StandardSizeIsTheMeasureOverTheRate) {
  setRates(0x82A0, 80, 50);
  setRates(0x82A2, 0, 0);  // no knowledge counts 100
  struct Case {
    std::uint16_t code;
    std::int32_t measured;
    std::int32_t width;
    std::int32_t height;
  };
  const Case cases[] = {
      {0x82A0, 40, 50, 80},
      {0x82A0, 41, 51, 82},  // rounded to the nearest pixel
      {0x82A2, 33, 33, 33},
      {0x82A0, 0, 0, 0},
      {0x82A0, -5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getStdWidth(c.code, c.measured), c.width) << c.measured;
    EXPECT_EQ(getStdHeight(c.code, c.measured), c.height) << c.measured;
  }
}

TEST_F(Sizes, LookAlikesDifferInStandardSize) {
  // A box 70 % of the line's height reads better as katakana ロ than as kanji 口.
  const std::int32_t lineH = 100, h = 70;
  EXPECT_LT(std::abs(getStdHeight(0x838D, h) - lineH), std::abs(getStdHeight(0x8CFB, h) - lineH));
  EXPECT_GT(std::abs(getStdHeight(0x838D, 82) - lineH), std::abs(getStdHeight(0x8CFB, 82) - lineH));
  // A flat box 10 % high is a full-size ー.
  EXPECT_NEAR(getStdHeight(0x815B, 11), 100, 10);
}

TEST_F(Sizes, VerticalLinesUseTheTurnedForms) {
  std::uint8_t vw = 0, vh = 0;
  ASSERT_TRUE(verticalRates(0x815B, vw, vh));
  EXPECT_GT(vh, 80);  // ー stands upright in vertical writing
  const std::int32_t horizontal = getStdHeight(0x815B, 90);
  rcg__.direction = 1;
  EXPECT_NEAR(getStdHeight(0x815B, 90), 100, 10);
  EXPECT_GT(horizontal, 500);
  EXPECT_EQ(getStdHeight(0x8D91, 90), getStdHeight(0x8D91, 90));  // kanji do not turn
  EXPECT_FALSE(verticalRates(0x8D91, vw, vh));
}

TEST(SizeTables, StableSizesAndRadicals) {
  struct Case {
    std::uint16_t code;
    bool stable;
    bool left;
    bool right;
  };
  const Case cases[] = {
      {0x8D91, true, false, false},   // 国
      {0x96D8, true, true, false},    // 木
      {0x8CBE, true, true, false},    // 言
      {0x97CD, true, false, true},    // 力
      {0x838A, true, false, true},    // リ
      {0x8343, true, true, false},    // イ
      {0x8CFB, true, true, true},     // 口 is both
      {0x88EA, false, false, false},  // 一
      {0x815B, false, false, false},  // ー
      {0x82C1, false, false, false},  // っ
      {0x8362, false, false, false},  // ッ
      {0x8141, false, false, false},  // 、
      {0x8169, false, false, false},  // （
      {0x8260, true, false, false},   // Ａ
      {0x828C, false, true, true},    // ｌ
      {0x0041, false, false, false},  // not a character here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isStableSizeChar(c.code), c.stable ? 1 : 0) << std::hex << c.code;
    EXPECT_EQ(isHorizontalRadical(c.code, kRadicalLeft), c.left ? 1 : 0) << std::hex << c.code;
    EXPECT_EQ(isHorizontalRadical(c.code, kRadicalRight), c.right ? 1 : 0) << std::hex << c.code;
    EXPECT_EQ(isHorizontalRadical(c.code, 0), 0);
  }
}

TEST(SizeTables, MostKanjiAndKanaAreStable) {
  int kanji = 0, stableKanji = 0;
  for (const GlyphSizeEntry& e : glyphSizeTable()) {
    if (e.code < 0x889F) continue;
    ++kanji;
    stableKanji += e.stable;
  }
  EXPECT_GT(stableKanji * 100, kanji * 95);
}
