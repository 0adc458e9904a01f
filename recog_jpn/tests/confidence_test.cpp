#include "recog_jpn/confidence.h"

#include <gtest/gtest.h>

#include <array>

#include "records/records.h"

namespace quvel::kestrun {
namespace {

struct Lists {
  std::array<std::int32_t, 10> second{};
  std::array<std::uint16_t, 10> codes{};
  std::array<std::int32_t, 10> third{};
  ClassifierLists view() const { return {second.data(), codes.data(), third.data()}; }
};

std::uint8_t level(std::int16_t count, std::uint16_t code, std::int32_t third0, std::int32_t third1,
                   std::int32_t second0 = 0, std::int32_t second1 = 0) {
  Recg r{};
  r.candidateCount = count;
  Lists l;
  l.codes[0] = code;
  l.third[0] = third0;
  l.third[1] = third1;
  l.second[0] = second0;
  l.second[1] = second1;
  return computeConfidence(r, l.view());
}

TEST(Confidence, LevelsOfTheLinearModels) {
  // Hiragana (class 7) at 300 and 400: score 367, level 1.
  EXPECT_EQ(level(3, 0x82A0, 300, 400), 1);
  // A far best with no gap gives a negative score: level 0.
  EXPECT_EQ(level(3, 0x88A0, 5000, 5000), 0);
  // A near best with a wide gap: the top level of kanji (class 10).
  EXPECT_EQ(level(3, 0x88A0, 0, 1000), 9);
  // One candidate: the class's fixed gap (351 for hiragana) replaces the
  // lists' gap, which is then not read.
  EXPECT_EQ(level(1, 0x82A0, 300, 0), level(3, 0x82A0, 300, 651));
  // No candidate at all.
  EXPECT_EQ(level(0, 0x82A0, 0, 1000), 0);
}

TEST(Confidence, TheFourFrequentCharactersUseTheQuadraticModel) {
  // 一 (class 2) reads the second list's distances / 100: x = 3, y = 2:
  // (-4.430388 + 3.227412 + 0.949626 - 0.54924 + 0.11094 - 0.481085)
  // / 0.008181 + 500 = 356.6: level 2.
  EXPECT_EQ(level(3, 0x88EA, 9999, 9999, 300, 500), 2);
  // The third list does not enter.
  EXPECT_EQ(level(3, 0x88EA, 0, 0, 300, 500), 2);
  // With one candidate, y is the fixed gap 2, not divided by 100.
  EXPECT_EQ(level(1, 0x88EA, 0, 0, 300, 0), level(3, 0x88EA, 0, 0, 300, 500));
}

// The classifier dictionary builder calibrates against the lists alone,
// without a recognised box.
TEST(Confidence, LevelsFromTheListsAlone) {
  struct Case {
    std::int32_t second0, second1;
    std::uint16_t code;
    std::int32_t third0, third1;
    std::uint8_t level;
  } cases[] = {
      {0, 0, 0x82A0, 300, 400, 1},      // hiragana: score 367.5 -> 367
      {0, 0, 0x889F, 0, 0, 2},          // kanji: 484
      {0, 0, 0x889F, 10000, 10000, 0},  // kanji: a negative score counts as 0
      {0, 0, 0x889F, 0, 200, 9},        // kanji with a wide gap
      {0, 0, 0x88EA, 0, 0, 4},          // 一 uses list 2 and its quadratic model: 441
  };
  for (const Case& c : cases) {
    Lists l;
    l.second[0] = c.second0;
    l.second[1] = c.second1;
    l.codes[0] = c.code;
    l.third[0] = c.third0;
    l.third[1] = c.third1;
    EXPECT_EQ(confidenceOfLists(2, l.view()), c.level) << std::hex << c.code;
  }
}

TEST(Confidence, ThresholdsAreScannedFromTheTop) {
  EXPECT_EQ(confidenceLevelOfScore(6, 450), 5);  // 445 is reached before 463
  EXPECT_EQ(confidenceLevelOfScore(6, 430), 3);
  EXPECT_EQ(confidenceLevelOfScore(7, 350), 1);
  EXPECT_EQ(confidenceLevelOfScore(7, 349), 0);
  EXPECT_EQ(confidenceLevelOfScore(7, 524), 9);
  EXPECT_EQ(confidenceLevelOfScore(2, 1), 1);
  EXPECT_EQ(confidenceLevelOfScore(9, 0), 0);
}

TEST(Confidence, CharacterClassesAndLargeKana) {
  struct Case {
    std::uint16_t code;
    std::int16_t cls;
  };
  const Case cases[] = {{0x8141, 1}, {0x88EA, 2}, {0x82C4, 3}, {0x82A9, 4}, {0x8260, 5}, {0x829A, 5},
                        {0x824F, 6}, {0x8258, 6}, {0x82A0, 7}, {0x8396, 8}, {0x889F, 10}, {0xEAA4, 10},
                        {0x8250, 6}, {0x8142, 9}, {0x8145, 9}, {0x839F, 9}, {0, 9}};
  for (const auto& c : cases) EXPECT_EQ(charClassOfCode(c.code), c.cls) << std::hex << c.code;
  EXPECT_EQ(isLargeKana(0x82A0), 1);  // あ
  EXPECT_EQ(isLargeKana(0x829F), 0);  // ぁ
  EXPECT_EQ(isLargeKana(0x8396), 0);  // ヶ
  EXPECT_EQ(isLargeKana(0x8341), 1);  // ア
  EXPECT_EQ(isLargeKana(0x8ABF), 0);  // 漢
}

}  // namespace
}  // namespace quvel::kestrun
