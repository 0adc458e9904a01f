/*
 * Checks the builder's class list against fixed facts of the code table: counts per group, codes
 * at the edges of each range, which classes count as Japanese script, how code lists are parsed
 * and applied, and the text form of the table. Each test enumerates the character set afresh or
 * works on plain text, so they share no state and can run in any order.
 */
#include "tools/dictbuild/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace quvel::dictbuild {
namespace {

TEST(CharsetTest, ClassesPerGroupAndOrder) {
  const std::vector<CharClass> classes = enumerateCharset();
  // The four group counts below add up to this total: 524 + 2965 + 3390 + 83 = 6962. A class moved
  // from one group to another leaves the total alone, which is why the groups are counted too.
  ASSERT_EQ(classes.size(), 6962u);
  std::array<int, kCharGroupCount> perGroup{};
  for (const CharClass& c : classes) ++perGroup[static_cast<int>(c.group)];
  EXPECT_EQ(perGroup[static_cast<int>(CharGroup::NonKanji)], 524);
  EXPECT_EQ(perGroup[static_cast<int>(CharGroup::Kanji1)], 2965);
  EXPECT_EQ(perGroup[static_cast<int>(CharGroup::Kanji2)], 3390);
  EXPECT_EQ(perGroup[static_cast<int>(CharGroup::Nec13)], 83);
  // Sorted order here still allows equal neighbours, so a code listed twice would show up in the
  // counts and not in this check.
  EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end(),
                             [](const CharClass& a, const CharClass& b) { return a.code < b.code; }));
  // Zero would mean a class with no Unicode character.
  EXPECT_TRUE(std::none_of(classes.begin(), classes.end(), [](const CharClass& c) { return c.unicode == 0; }));
}

TEST(CharsetTest, KnownCodes) {
  const std::vector<CharClass> classes = enumerateCharset();
  struct Case {
    std::uint16_t code;
    char32_t unicode;
    CharGroup group;
    bool vertical;
  };
  // The first and last kanji of each level pin down the group borders. Pairs such as ぁ and あ show
  // that the vertical flag is decided per code, not per group.
  const Case cases[] = {
      {0x8140, U'\u3000', CharGroup::NonKanji, false},  // ideographic space
      {0x815B, U'\u30FC', CharGroup::NonKanji, true},   // ー
      {0x8175, U'\u300C', CharGroup::NonKanji, true},   // 「
      {0x829F, U'\u3041', CharGroup::NonKanji, true},   // ぁ
      {0x82A0, U'\u3042', CharGroup::NonKanji, false},  // あ
      {0x8187, U'\u221E', CharGroup::NonKanji, false},  // ∞, also the touching-pair class
      {0x8740, U'\u2460', CharGroup::Nec13, false},     // ①
      {0x889F, U'\u4E9C', CharGroup::Kanji1, false},    // 亜, first level-1 kanji
      {0x9872, U'\u8155', CharGroup::Kanji1, false},    // 腕, last level-1 kanji
      {0x989F, U'\u5F0C', CharGroup::Kanji2, false},    // 弌, first level-2 kanji
      {0xEAA4, U'\u7199', CharGroup::Kanji2, false},    // 熙, last level-2 kanji
  };
  for (const Case& c : cases) {
    auto it = std::find_if(classes.begin(), classes.end(), [&](const CharClass& k) { return k.code == c.code; });
    // Stops the test before `it` is dereferenced when the code is missing.
    ASSERT_NE(it, classes.end()) << std::hex << c.code;
    EXPECT_EQ(it->unicode, c.unicode) << std::hex << c.code;
    EXPECT_EQ(it->group, c.group) << std::hex << c.code;
    EXPECT_EQ(it->verticalForm, c.vertical) << std::hex << c.code;
  }
  // Gaps of JIS X 0208 and the IBM extensions are not classes.
  for (std::uint16_t code : {0x81AD, 0x84BF, 0x879D, 0x9873, 0xEAA5, 0xED40, 0xFA40}) {
    EXPECT_TRUE(std::none_of(classes.begin(), classes.end(), [&](const CharClass& k) { return k.code == code; }))
        << std::hex << code;
  }
}

// The answer cannot be read off the group: non-kanji classes fall on both sides. Kana, kanji and
// marks such as 、 and 「 count as Japanese, while the full-width comma, parentheses, digits and
// Latin letters do not.
TEST(CharsetTest, JapaneseScriptClasses) {
  const std::vector<CharClass> classes = enumerateCharset();
  const std::pair<std::uint16_t, bool> cases[] = {
      {0x82A0, true},   // あ
      {0x8341, true},   // ア
      {0x829F, true},   // ぁ
      {0x8ABF, true},   // 漢
      {0x9872, true},   // 腕
      {0xEAA4, true},   // 熙, level-2 kanji
      {0x8158, true},   // 々
      {0x815B, true},   // ー
      {0x8141, true},   // 、
      {0x8142, true},   // 。
      {0x8175, true},   // 「
      {0x8145, true},   // ・
      {0x8260, false},  // Ａ
      {0x8281, false},  // ａ
      {0x824F, false},  // ０
      {0x8149, false},  // ！
      {0x8169, false},  // （
      {0x8143, false},  // ，
      {0x8167, false},  // “
      {0x839F, false},  // Α
      {0x8440, false},  // А
      {0x849F, false},  // ─
      {0x819B, false},  // ○
      {0x8740, false},  // ①
      {0x8187, false},  // ∞
  };
  for (const auto& [code, japanese] : cases) {
    auto it = std::find_if(classes.begin(), classes.end(), [&](const CharClass& k) { return k.code == code; });
    ASSERT_NE(it, classes.end()) << std::hex << code;
    EXPECT_EQ(isJapaneseScriptClass(*it), japanese) << std::hex << code;
  }
}

TEST(CharsetTest, CodeLists) {
  using Range = std::pair<std::uint16_t, std::uint16_t>;
  std::vector<Range> ranges;
  // Covers the three accepted forms: a range, a single code and a code with the 0x prefix. A
  // single code becomes a range whose ends are equal.
  ASSERT_TRUE(parseCodeList("8140-81FF,889F,0x82A0", ranges));
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0], Range(0x8140, 0x81FF));
  EXPECT_EQ(ranges[1], Range(0x889F, 0x889F));
  EXPECT_EQ(ranges[2], Range(0x82A0, 0x82A0));
  // In turn: an empty list, a range running backwards, text that is not hexadecimal, a trailing
  // comma, five digits and a range with no end.
  for (const char* bad : {"", "81FF-8140", "XYZ", "8140,", "12345", "8140-"}) {
    EXPECT_FALSE(parseCodeList(bad, ranges)) << bad;
  }
  const std::vector<CharClass> all = enumerateCharset();
  // `ranges` is reused from the parses above. The five classes expected below leave no room for
  // 8140-81FF from the first list, so a parse must not add to what was there.
  ASSERT_TRUE(parseCodeList("82A0-82A4,ED40", ranges));
  const std::vector<CharClass> picked = selectClasses(all, ranges);
  // A code without a class is valid in a list and simply selects nothing; it is not an error.
  ASSERT_EQ(picked.size(), 5u);  // あ ぃ い ぅ う; ED40 is no class
  EXPECT_EQ(picked.front().code, 0x82A0);
}

TEST(CharsetTest, TableHasOneLinePerClass) {
  const std::vector<CharClass> all = enumerateCharset();
  const std::string table = charsetTable(std::span(all).first(3));
  // Three classes give four line ends, so the table has one line besides those of the classes.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4);
  // 0x8141 is the second class in code order. The exact tabs and the line end are part of what is
  // checked, so adding or moving a column breaks this line.
  EXPECT_NE(table.find("8141\tU+3001\t、\tnonkanji\t1\t0\n"), std::string::npos);
}

}  // namespace
}  // namespace quvel::dictbuild
