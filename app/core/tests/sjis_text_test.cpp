// Shift-JIS text helpers.

#include "app/core/sjis_text.h"

#include <gtest/gtest.h>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// "日本" in CP932: two double-byte characters; 0x5C is a trail byte of the
// second one in "表" (95 5C).
const std::string kNihon = "\x93\xFA\x96\x7B";
const std::string kHyou = "\x95\x5C";

TEST(SjisText, CutsAndAbbreviationsKeepWholeCharacters) {
  EXPECT_EQ(cutCp932("ab" + kNihon, 3), "ab");
  EXPECT_EQ(cutCp932("ab" + kNihon, 4), "ab\x93\xFA");
  EXPECT_EQ(cutCp932("ab\x93", 3), "ab\x93") << "a lone lead byte at the end is a character";

  const std::string source = "0123456789";
  EXPECT_EQ(AbbreviateMiddle(source, 11), source) << "size - 1 bytes: whole";
  EXPECT_EQ(AbbreviateMiddle(source, 10), "01234...9") << "one more: abbreviated";
  EXPECT_EQ(AbbreviateMiddle(source, 5), "0...");
  EXPECT_EQ(AbbreviateMiddle(source, 4), "...");
  EXPECT_EQ(AbbreviateMiddle(source, 3), "");

  // Head: size / 2 = 5 would split the character at 4-5, so it takes 6.
  const std::string mixed = "abcd" + kHyou + "efgh" + kNihon;  // 14 bytes
  const std::string head = AbbreviateMiddle(mixed, 10);
  EXPECT_EQ(head, "abcd" + kHyou + "...");
  // Tail: 13 - 6 - 4 = 3 bytes from the end would start on the trail byte
  // of the second "日": starting one later leaves "本".
  const std::string longer = "ab" + kNihon + "xyz" + kNihon;  // 13 bytes
  EXPECT_EQ(AbbreviateMiddle(longer, 13), "ab" + kNihon + "...\x96\x7B");
  for (std::size_t size = 4; size < 16; ++size) {
    const std::string out = AbbreviateMiddle(mixed, size);
    EXPECT_LT(out.size(), size) << size;
    EXPECT_TRUE(cp932ToUtf8(out).has_value()) << "no half character, size " << size;
  }
}

TEST(SjisText, CodePairs) {
  std::string pairs;
  EXPECT_EQ(TextToCodePairs("A\r\nB", pairs), 3);
  EXPECT_EQ(pairs, std::string("\0A\0\n\0B\0\0", 8));
  EXPECT_EQ(CodePairsToText(pairs, 3), "A\nB");

  EXPECT_EQ(TextToCodePairs(kNihon + "x\x93", pairs), 3) << "the lead byte at the end is dropped";
  EXPECT_EQ(pairs, kNihon + std::string("\0x\0\0", 4));
  EXPECT_EQ(CodePairsToText(pairs, 3), kNihon + "x");
  EXPECT_EQ(CodePairsToText(pairs, 100), kNihon + "x") << "never past the pairs given";
  EXPECT_EQ(TextToCodePairs(std::string("a\0b", 3), pairs), 1) << "the text ends at its zero";
}

TEST(SjisText, EqualsNoCase) {
  EXPECT_TRUE(textEqualsNoCase("/FolderWatch", "/folderWATCH"));
  EXPECT_FALSE(textEqualsNoCase("/SQV", "/SQ"));
  EXPECT_FALSE(textEqualsNoCase("a.tif", "a.tig"));
  // Trail bytes in the ASCII letter range are parts of characters: 0x83 0x41
  // and 0x83 0x61 are two different katakana.
  EXPECT_FALSE(textEqualsNoCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(textEqualsNoCase("\x83\x41X", "\x83\x41x"));
}

}  // namespace
}  // namespace quvel::app
