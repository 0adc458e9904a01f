/*
 * Checks the built-in code tables against an independent source, the CP932 decoder, and against
 * each other. One test derives from the decoder which codes must be recognisable; the others then
 * use isRecognisableCode as the yardstick for the vertical sizes and the authored lists, and check
 * kinds and size rates. The tables are only read, so the tests need no set-up and no order.
 */
#include "platform/brennick/code_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/cp932.h"
#include "platform/brennick/brennick.h"

using namespace quvel::brennick;

namespace {

// Lead bytes 0x85 to 0x87 are left out because JIS X 0208 assigns nothing there; NEC row 13, at
// 0x8740, lies in that gap and is tested separately.
bool jisLeadByte(unsigned lead) { return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA); }

}  // namespace

// The table holds exactly the codes that CP932 decodes in the JIS X 0208 rows
// and kanji levels (up to 0xEAA4) and in NEC row 13.
TEST(CodeTables, CoverEveryJisX0208AndNecRow13Code) {
  int jis = 0, nec = 0;
  // The counter is wider than a code: a 16-bit one would wrap at 0xFFFF and the loop would not
  // end.
  for (unsigned c = 0x8140; c <= 0xFFFF; ++c) {
    const auto code = static_cast<std::uint16_t>(c);
    const bool decodes = quvel::sjisCodeToUnicode(code) != 0;
    const bool jisCode = decodes && jisLeadByte(c >> 8) && c <= 0xEAA4;
    const bool necCode = decodes && c >= 0x8740 && c <= 0x879C;
    EXPECT_EQ(isRecognisableCode(code), jisCode || necCode) << std::hex << c;
    EXPECT_EQ(isJisX0208Code(code), jisCode) << std::hex << c;
    jis += jisCode;
    nec += necCode;
  }
  // Fixed totals catch what the comparison cannot, a code lost by both the decoder and the tables.
  // Of the 93 positions from 0x8740 to 0x879C, 83 decode.
  EXPECT_EQ(jis, 6879);
  EXPECT_EQ(nec, 83);
  EXPECT_EQ(glyphSizeTable().size(), 6879u + 83u);
}

TEST(CodeTables, EveryCodeHasKindsAndRates) {
  const auto table = glyphSizeTable();
  // is_sorted lets equal neighbours pass; the number of entries is pinned by the size check in the
  // test above.
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](auto& a, auto& b) { return a.code < b.code; }));
  for (const GlyphSizeEntry& e : table) {
    EXPECT_GT(e.widthRate, 0) << std::hex << e.code;
    EXPECT_GT(e.heightRate, 0) << std::hex << e.code;
    // The ideographic space has sizes but no kind, so a mask of kinds cannot admit it.
    if (e.code != 0x8140) {
      EXPECT_NE(codeKindBits(e.code), 0) << std::hex << e.code;
    }
  }
  EXPECT_EQ(codeKindBits(0x8140), 0);
  EXPECT_EQ(codeKindBits(0x8540), 0);  // unassigned
  const auto vertical = verticalSizeTable();
  EXPECT_TRUE(std::is_sorted(vertical.begin(), vertical.end(), [](auto& a, auto& b) { return a.code < b.code; }));
  for (const VerticalSizeEntry& e : vertical) EXPECT_TRUE(isRecognisableCode(e.code)) << std::hex << e.code;
}

// The full set of bits is compared, so an extra kind fails as well as a missing one. Position
// alone does not decide: ゝ and 々 sit among the symbols at 0x81xx, yet count as hiragana and kanji.
TEST(CodeTables, KindsOfSampleCodes) {
  struct Case {
    std::uint16_t code;
    std::uint8_t kinds;
  };
  const Case cases[] = {
      {0x82A0, kKindHiragana},                                // あ
      {0x82F1, kKindHiragana},                                // ん
      {0x8154, kKindHiragana},                                // ゝ
      {0x8341, kKindKatakana},                                // ア
      {0x8396, kKindKatakana},                                // ヶ
      {0x815B, kKindHiragana | kKindKatakana | kKindSymbol},  // ー
      {0x889F, kKindKanji},                                   // 亜
      {0xEAA4, kKindKanji},                                   // 熙
      {0x8158, kKindKanji},                                   // 々
      {0x824F, kKindDigit},                                   // ０
      {0x8260, kKindLetter},                                  // Ａ
      {0x829A, kKindLetter},                                  // ｚ
      {0x8141, kKindSymbol},                                  // 、
      {0x839F, kKindSymbol},                                  // Α
      {0x8740, kKindSymbol},                                  // ①
  };
  for (const Case& c : cases) EXPECT_EQ(codeKindBits(c.code), c.kinds) << std::hex << c.code;
}

// The rule runs one way: a listed code must be recognisable, but a recognisable code need not be
// in a list.
TEST(CodeTables, AuthoredListsHoldRecognisableCodes) {
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const auto code = static_cast<std::uint16_t>(c);
    if (codeAttributes(code) != 0 || isLeftRadicalCode(code) || isRightRadicalCode(code) || isStableCode(code)) {
      EXPECT_TRUE(isRecognisableCode(code)) << std::hex << c;
    }
  }
}
