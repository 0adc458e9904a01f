// Punctuation inside digit groups of number-only lines.

#include "engine/linerecog/digit_punctuation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/linerecog/tests/result_lines.h"

namespace {

using namespace dorvane::testing;

// Codes from a short notation: 0-9 full-width digits, a 、 b 。 , ， . ．,
// + ＋, K a kanji.
std::vector<std::uint16_t> codesOf(const std::string& text) {
  std::vector<std::uint16_t> codes;
  for (char c : text) {
    switch (c) {
      case 'a': codes.push_back(0x8141); break;
      case 'b': codes.push_back(0x8142); break;
      case ',': codes.push_back(0x8143); break;
      case '.': codes.push_back(0x8144); break;
      case '+': codes.push_back(0x817B); break;
      case 'K': codes.push_back(0x8ABF); break;
      default: codes.push_back(static_cast<std::uint16_t>(0x824F + (c - '0')));
    }
  }
  return codes;
}

TEST(FixDigitPunctuation, MarksBetweenDigitGroups) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"1b234b567", "1,234,567"},  // groups of three: commas
      {"12a34", "12.34"},          // one short last group: a period
      {"3,14", "3.14"},
      {"+1b234b567", "+1,234,567"},  // a sign keeps the line a number line
      {"1a2a3a4", "1a2a3a4"},        // three short groups: left as read
      {"1b234K", "1b234K"},          // a kanji: not a number line
      {"12", "12"},
      {"1b234b", "1,234b"},  // a mark with no digit after it stays
  };
  for (const Case& c : cases) {
    TestField field;
    TextLine* line = addResultLine(field, {0, 0, 999, 39}, boxRow(0, 0, 39, 30, 4, codesOf(c.line)));
    EXPECT_EQ(fixDigitPunctuation(field.get()), 1);
    EXPECT_EQ(resultCodes(line), codesOf(c.expected)) << c.line;
  }
}

TEST(FixDigitPunctuation, StopsAtTheFirstLineWithoutResults) {
  TestField field;
  TextLine* first = addResultLine(field, {0, 0, 999, 39}, boxRow(0, 0, 39, 30, 4, codesOf("12a34")));
  addResultLine(field, {0, 50, 999, 89}, {});
  TextLine* third = addResultLine(field, {0, 100, 999, 139}, boxRow(0, 100, 139, 30, 4, codesOf("12a34")));
  EXPECT_EQ(fixDigitPunctuation(field.get()), 1);
  EXPECT_EQ(resultCodes(first), codesOf("12.34"));
  EXPECT_EQ(resultCodes(third), codesOf("12a34"));
}

TEST(SetFirstCode, SwapsOrShiftsCandidates) {
  Recg box{};
  box.candidateCount = 3;
  const std::uint16_t codes[] = {0x8141, 0x8143, 0x8142};
  for (int i = 0; i < 3; ++i) {
    box.codes[i] = codes[i];
    box.distances[i] = static_cast<std::uint16_t>(100 * (i + 1));
    box.flags[i] = static_cast<std::uint8_t>(i);
  }
  // Among the candidates: code, distance and flag swap with the first.
  setFirstCode(&box, 0x8142);
  EXPECT_EQ(box.codes[0], 0x8142);
  EXPECT_EQ(box.distances[0], 300);
  EXPECT_EQ(box.flags[0], 2);
  EXPECT_EQ(box.codes[2], 0x8141);
  EXPECT_EQ(box.distances[2], 100);

  // Not among them: the rest move down, the first keeps its distance and flag.
  setFirstCode(&box, 0x8144);
  EXPECT_EQ(box.codes[0], 0x8144);
  EXPECT_EQ(box.distances[0], 300);
  EXPECT_EQ(box.flags[0], 2);
  EXPECT_EQ(box.codes[1], 0x8142);
  EXPECT_EQ(box.codes[2], 0x8143);
  EXPECT_EQ(box.codes[3], 0x8141);
  EXPECT_EQ(box.candidateCount, 3);

  // A candidate past the count is not looked at.
  box.codes[5] = 0x8190;
  setFirstCode(&box, 0x8190);
  EXPECT_EQ(box.codes[1], 0x8144);
  EXPECT_EQ(box.codes[6], 0x8190);
}

}  // namespace
