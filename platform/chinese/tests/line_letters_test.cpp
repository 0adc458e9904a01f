// Words and punctuation of the letters of a Chinese or Korean line.

#include "platform/chinese/line_letters.h"

#include <gtest/gtest.h>

namespace quvel::chinese {
namespace {

using ferrisk::ReadLetter;
using ferrisk::ReadWord;

ReadLetter letter(std::vector<std::uint32_t> codes, int left = 0, int right = 0) {
  ReadLetter l{};
  l.left = left, l.right = right, l.top = 0, l.bottom = 10;
  for (std::uint32_t c : codes) l.choices.push_back({c, 90.0f});
  return l;
}

std::vector<std::vector<std::uint32_t>> firstCodes(const std::vector<ReadWord>& words) {
  std::vector<std::vector<std::uint32_t>> out;
  for (const ReadWord& w : words) {
    out.emplace_back();
    for (const ReadLetter& l : w.letters) out.back().push_back(l.choices.front().code);
  }
  return out;
}

TEST(LineLettersTest, AsciiSignsNextToChineseBecomeFullWidth) {
  struct Case {
    std::vector<std::uint32_t> line;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {{U'好', ',', U'我'}, {U'好', 0xFF0C, U'我'}},
      {{U'步', '.'}, {U'步', 0x3002}},
      {{'(', U'中', ')', '?'}, {0xFF08, U'中', 0xFF09, 0xFF1F}},
      {{'1', ',', '0', '.', '5'}, {'1', ',', '0', '.', '5'}},  // between digits the signs stay
      {{U'好', '-'}, {U'好', '-'}},                              // no wide form listed
  };
  for (const Case& c : cases) {
    std::vector<ReadWord> words(1);
    for (std::uint32_t code : c.line) words[0].letters.push_back(letter({code}));
    widenPunctuation(words);
    EXPECT_EQ(firstCodes(words)[0], c.expected);
  }
  // Alternatives are widened too, without repeats.
  std::vector<ReadWord> words(1);
  words[0].letters = {letter({U'好'}), letter({',', 0xFF0C, '.'})};
  widenPunctuation(words);
  ASSERT_EQ(words[0].letters[1].choices.size(), 2u);
  EXPECT_EQ(words[0].letters[1].choices[0].code, 0xFF0Cu);
  EXPECT_EQ(words[0].letters[1].choices[1].code, 0x3002u);
}

TEST(LineLettersTest, WordsSplitAtWideWhiteRuns) {
  // A picture of text 20 pixels high with ink at x 12..29, 34..49 (a gap of
  // 4: inside a word) and 60..79 (a gap of 10: a space).
  ferrisk::BoxPicture p;
  p.width = 80 + ferrisk::kPictureMargin;
  p.height = 20 + 2 * ferrisk::kPictureMargin;
  p.bytesPerLine = (p.width + 7) / 8;
  p.bits.assign(static_cast<std::size_t>(p.bytesPerLine) * p.height, 0xFF);
  auto ink = [&p](int x1, int x2) {
    for (int x = x1; x <= x2; ++x)
      p.bits[static_cast<std::size_t>(ferrisk::kPictureMargin + 5) * p.bytesPerLine + x / 8] &=
          static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  };
  ink(12, 29);
  ink(34, 49);
  ink(60, 79);
  const std::vector<int> middles = wordSpaceMiddles(p);
  ASSERT_EQ(middles, std::vector<int>{54});
  // Letter boxes are rough: the second one reaches into the gap.
  const std::vector<ReadWord> read{{{letter({'a'}, 12, 30)}}, {{letter({'b'}, 33, 56)}}, {{letter({'c'}, 58, 80)}}};
  const std::vector<std::vector<std::uint32_t>> expected{{'a', 'b'}, {'c'}};
  EXPECT_EQ(firstCodes(wordsAtSpaces(read, middles)), expected);
  EXPECT_EQ(firstCodes(oneWord(read)), (std::vector<std::vector<std::uint32_t>>{{'a', 'b', 'c'}}));
  EXPECT_TRUE(oneWord({}).empty());
}

}  // namespace
}  // namespace quvel::chinese
