/*
 * Checks the data shared by the whole process: the pseudo table that initCommonData loads and
 * freeCommonData drops, and the attribute, rate and map tables. getCommonDataReady tells the
 * state: 0 before a load and after a free, 1 after a successful load, 2 after a failed one. The
 * tests of the fixed tables call no initCommonData, as those tables can be read without it.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/brennick/brennick.h"
#include "platform/brennick/pseudo_table.h"
#include "platform/brennick/tests/test_support.h"

using namespace quvel::brennick;
using quvel::brennick::test::pseudoEntry;
using quvel::brennick::test::TempDir;

namespace {

class CommonData : public ::testing::Test {
 protected:
  // Frees even when a test stopped halfway, since the next one expects to start from state 0.
  void TearDown() override { freeCommonData(); }
  TempDir dir;
};

}  // namespace

TEST_F(CommonData, LoadsThePseudoTableAndFreesIt) {
  const std::string path = dir.file("transTbl.lin");
  // Written with the higher code first, so that the order checked below must come from the library
  // and not from this list.
  const PseudoCodeEntry entries[] = {pseudoEntry(0x0102, {0x8A94, 0x8EAE}), pseudoEntry(0x0101, {0x82A0})};
  ASSERT_EQ(writePseudoTableFile(path, entries), 1);
  const std::array<std::uint8_t, 8> templates{};
  EXPECT_EQ(getCommonDataReady(), 0);
  EXPECT_EQ(initCommonData(path.c_str(), templates.data(), 1, nullptr, 0, 1), 1);
  EXPECT_EQ(getCommonDataReady(), 1);
  ASSERT_EQ(commonPseudoTable().size(), 2u);
  EXPECT_EQ(commonPseudoTable()[0].code, 0x0101);  // held in code order
  ASSERT_NE(findCommonPseudoCode(0x0102), nullptr);
  EXPECT_EQ(findCommonPseudoCode(0x0102)->codes[1], 0x8EAE);
  EXPECT_EQ(findCommonPseudoCode(0x0103), nullptr);
  freeCommonData();
  EXPECT_EQ(getCommonDataReady(), 0);
  EXPECT_TRUE(commonPseudoTable().empty());
}

// Each failure leaves state 2, not 0, and is freed before the next load is tried.
TEST_F(CommonData, FailedLoadMustBeFreedFirst) {
  struct Case {
    std::string path;
    std::int16_t status;
  };
  const Case cases[] = {
      {dir.file("missing.lin"), kBrennickCannotOpen},
      {dir.write("short.lin", {'Q', 'V', 'P', 'T', 1, 0}), kBrennickMalformed},
      {"", kBrennickCannotOpen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(initCommonData(c.path.c_str(), nullptr, 0, nullptr, 0, 1), c.status) << c.path;
    EXPECT_EQ(getCommonDataReady(), 2);
    freeCommonData();
  }
  // A null pointer with a count of 5 is refused. The file is missing too, yet the status is not
  // kBrennickCannotOpen, so the arguments are judged before the file is opened.
  EXPECT_EQ(initCommonData(dir.file("x").c_str(), nullptr, 5, nullptr, 0, 1), kBrennickFailed);
}

// A file without entries loads normally, unlike a missing one, so an empty table alone does not
// show a failed load.
TEST_F(CommonData, AnEmptyTableIsValid) {
  const std::string path = dir.file("transTbl.lin");
  ASSERT_EQ(writePseudoTableFile(path, {}), 1);
  EXPECT_EQ(initCommonData(path.c_str(), nullptr, 0, nullptr, 0, 1), 1);
  EXPECT_TRUE(commonPseudoTable().empty());
}

// The whole word is compared, so a stray bit fails too. 力 is a kanji but carries the katakana bit,
// and ‘ carries two bits at once.
TEST(CommonTables, AttributeBitsOfSampleCodes) {
  const std::uint32_t* flags = getCharAttrFlagTable();
  struct Case {
    std::uint16_t code;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {0x8141, kAttrSmallMark},                       // 、
      {0x8142, kAttrSmallMark},                       // 。
      {0x8165, kAttrSmallMark | kAttrBarRuleExempt},  // ‘
      {0x8149, kAttrBarRuleExempt},                   // ！
      {0x8175, kAttrBarRuleExempt},                   // 「
      {0x828C, kAttrBarRuleExempt},                   // ｌ
      {0x8356, kAttrKatakanaContext},                 // シ
      {0x815B, kAttrKatakanaContext},                 // ー
      {0x97CD, kAttrKatakanaContext},                 // 力
      {0x8163, kAttrBarRuleExempt},                   // …
      {0x82A0, 0},                                    // あ
      {0x8D91, 0},                                    // 国
  };
  for (const Case& c : cases) EXPECT_EQ(flags[c.code], c.bits) << std::hex << c.code;
}

TEST(CommonTables, RateTablesStartWithTheAuthoredSizes) {
  EXPECT_EQ(getCharWRateTable()[0x82C1], 50);  // っ
  EXPECT_EQ(getCharHRateTable()[0x82C1], 40);
  EXPECT_EQ(getCharHRateTable()[0x8340], 50);  // ァ
  // Codes outside the glyph table still have an entry, at the full rate of 100, so any code can be
  // looked up.
  EXPECT_EQ(getCharWRateTable()[0x0041], 100);  // not a recognisable code
  EXPECT_LT(getCharHRateTable()[0x815B], 20);   // ー is flat
}

// getRcgAttrTblList gives the address of the variable that getRcgAttrtbl reads, so storing another
// pointer there switches maps at once, without a copy.
TEST(CommonTables, TheMapVariableCanBeSwappedAndRestored) {
  std::uint8_t** list = getRcgAttrTblList();
  std::uint8_t* own = *list;
  EXPECT_EQ(getRcgAttrtbl(), own);
  // One entry for each 16-bit code. The array lives only as long as this test, so the old pointer
  // must be put back; the checks in between are EXPECT, which do not return before that happens.
  std::array<std::uint8_t, 65536> other{};
  *list = other.data();
  EXPECT_EQ(getRcgAttrtbl(), other.data());
  *list = own;
  EXPECT_EQ(getRcgAttrtbl(), own);
}
