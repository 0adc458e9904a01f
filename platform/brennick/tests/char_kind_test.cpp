/*
 * Checks which character codes a recognition map admits, chosen by a mask of kinds or by a file of
 * flags. The fixture's tests set a mask through setRecogCharKind and read the resulting map, one
 * entry per code, through getRcgAttrtbl. The map, the base file names and the pseudo table outlive
 * a single test, so the fixture first points the names into its own temporary directory and
 * afterwards resets the map and frees the common data. The last test covers the default flags,
 * which need no map.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/brennick/brennick.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/code_tables.h"
#include "platform/brennick/pseudo_table.h"
#include "platform/brennick/tests/test_support.h"

using namespace quvel::brennick;
using quvel::brennick::test::pseudoEntry;
using quvel::brennick::test::TempDir;

namespace {

// A table file: flags of 0x8141..0xEAA5, 1 for the codes given.
std::vector<std::uint8_t> tableFile(std::initializer_list<std::uint16_t> targets) {
  // Codes must be at least 0x8141, because the subtraction gives the index: 0x8D91 lands on byte
  // 3152. The file leaves out 0x8140, so it is one flag shorter than the array
  // GetDefaultRcgCharSpec fills.
  std::vector<std::uint8_t> bytes(kKindTableFlagCount - 1, 0);
  for (std::uint16_t c : targets) bytes[c - 0x8141] = 1;
  return bytes;
}

class CharKind : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the start of each name is set here; the table index is appended later, as in
    // Charkind00012 or SysCharkind@00003.
    ASSERT_EQ(SetCharspecFilename(dir.file("Charkind").c_str()), 1);
    ASSERT_EQ(SetSysCharspecFilename(dir.file("SysCharkind").c_str()), 1);
  }
  void TearDown() override {
    // Mask 0 admits every kind again, so the next test does not inherit this one's map.
    EXPECT_EQ(setRecogCharKind(0, 0), 1);
    freeCommonData();
  }
  // Asks for the map anew on each call, so a rebuilt map is seen at once.
  bool allowed(std::uint16_t code) const { return getRcgAttrtbl()[code] != 0; }
  TempDir dir;
};

}  // namespace

TEST_F(CharKind, MasksAllowAndRefuseByKind) {
  struct Case {
    std::uint16_t mask;
    std::uint16_t code;
    bool allowed;
  };
  const Case cases[] = {
      {0, 0x8D91, true},                            // 0 means every kind
      {63, 0x8141, true},                           // so does 63
      {63, 0x0041, true},                           // every code, characters or not
      {kKindHiragana, 0x82A0, true},                // あ
      {kKindHiragana, 0x8341, false},               // ア
      {kKindHiragana, 0x815B, true},                // ー goes with both kana
      {kKindKatakana, 0x815B, true},
      {kKindKatakana, 0x8396, true},                // ヶ
      {kKindKatakana, 0x82A0, false},
      {kKindKanji, 0x8D91, true},                   // 国
      {kKindKanji, 0x8158, true},                   // 々
      {kKindKanji, 0x824F, false},
      {kKindDigit, 0x8258, true},                   // ９
      {kKindDigit, 0x8260, false},
      {kKindLetter, 0x8281, true},                  // ａ
      {kKindLetter, 0x839F, false},                 // Α is a symbol
      {kKindSymbol, 0x8142, true},                  // 。
      {kKindSymbol, 0x8740, true},                  // ①
      {kKindSymbol, 0x8D91, false},
      {kKindDigit | kKindSymbol, 0x8144, true},     // ．
      {kKindDigit | kKindSymbol, 0x8D91, false},
      {kKindHiragana | kKindKatakana | kKindSymbol, 0x8341, true},  // a ruby line's kinds
      {kKindKanji, 0x8140, false},                  // the space is no kind
      {kKindKanji, 0x0041, false},                  // single-byte codes are refused
  };
  for (const Case& c : cases) {
    // After a failure the map could still be an earlier case's, so the test stops rather than
    // judge the code by it.
    ASSERT_EQ(setRecogCharKind(c.mask, 0), 1);
    EXPECT_EQ(allowed(c.code), c.allowed) << "mask " << c.mask << " code " << std::hex << c.code;
  }
}

TEST_F(CharKind, RestrictedMapsAdmitEveryCodeOfTheirKinds) {
  ASSERT_EQ(setRecogCharKind(kKindKanji, 0), 1);
  int admitted = 0;
  for (unsigned c = 0; c <= 0xFFFF; ++c) admitted += allowed(static_cast<std::uint16_t>(c));
  // Counting over the whole range also catches codes admitted by mistake: the sum is 6359. This
  // test loads no pseudo table, so pseudo codes add nothing.
  EXPECT_EQ(admitted, 2965 + 3390 + 4);  // both levels and 仝々〆〇
}

TEST_F(CharKind, TablesDecideAlone) {
  dir.write("Charkind00012", tableFile({0x8D91, 0x82A0}));
  dir.write("SysCharkind@00003", tableFile({0x8250}));
  ASSERT_EQ(setRecogCharKind(kKindTable | kKindKanji, 12), 1);
  EXPECT_TRUE(allowed(0x8D91));
  EXPECT_TRUE(allowed(0x82A0));
  EXPECT_FALSE(allowed(0x8E52));  // another kanji: the kind bits do not count
  // The index is read as signed: -3 is passed as 65533 and selects the system file by its
  // magnitude, SysCharkind@00003.
  ASSERT_EQ(setRecogCharKind(kKindTable, static_cast<std::uint16_t>(-3)), 1);
  EXPECT_TRUE(allowed(0x8250));
  EXPECT_FALSE(allowed(0x8D91));
}

TEST_F(CharKind, BadTablesKeepTheMapAndReportWhy) {
  // A hundred bytes are too few for a table and give the broken status; the next file has the
  // right length, but its flag of 2 gives the syntax status.
  dir.write("Charkind00001", std::vector<std::uint8_t>(100, 1));
  auto flags = tableFile({});
  flags[10] = 2;
  dir.write("Charkind00002", flags);
  // This digit map must survive each failure below: 0x8250 stays admitted and 0x8D91 stays
  // refused.
  ASSERT_EQ(setRecogCharKind(kKindDigit, 0), 1);
  struct Case {
    std::int16_t index;
    std::int16_t status;
  };
  const Case cases[] = {{1, kBrennickKindFileBroken}, {2, kBrennickKindFileSyntax}, {7, kBrennickCannotOpen}, {0, kBrennickCannotOpen}};
  for (const Case& c : cases) {
    EXPECT_EQ(setRecogCharKind(kKindTable, static_cast<std::uint16_t>(c.index)), c.status) << c.index;
    EXPECT_TRUE(allowed(0x8250));
    EXPECT_FALSE(allowed(0x8D91));
  }
  ASSERT_EQ(SetCharspecFilename(""), 1);
  EXPECT_EQ(setRecogCharKind(kKindTable, 5), kBrennickCannotOpen);
}

TEST_F(CharKind, AChangedTableIsReadAgain) {
  const std::string path = dir.write("Charkind00004", tableFile({0x8D91}));
  ASSERT_EQ(setRecogCharKind(kKindTable, 4), 1);
  const std::uint64_t generation = kindMapGeneration();
  dir.write("Charkind00004", tableFile({0x82A0}));
  EXPECT_TRUE(allowed(0x8D91));  // the map stays until told
  EXPECT_EQ(UpdateCharSpecTable(4), 1);
  EXPECT_FALSE(allowed(0x8D91));
  EXPECT_TRUE(allowed(0x82A0));
  EXPECT_GT(kindMapGeneration(), generation);  // rebuilt in place: counted
  const std::uint64_t rebuilt = kindMapGeneration();
  // The map in use came from table 4, so an update for table 9 succeeds without a rebuild,
  // although no such file was written.
  EXPECT_EQ(UpdateCharSpecTable(9), 1);  // another table: nothing to do
  EXPECT_EQ(kindMapGeneration(), rebuilt);
  ASSERT_EQ(setRecogCharKind(kKindDigit, 0), 1);
  EXPECT_GT(kindMapGeneration(), rebuilt);
}

// A pseudo code is admitted only if its whole string fits the mask: 株式 is all kanji, 株あ is not.
// 0x0103 has no entry and is refused.
TEST_F(CharKind, PseudoCodesFollowTheirStrings) {
  const std::string path = dir.file("transTbl.lin");
  const PseudoCodeEntry entries[] = {pseudoEntry(0x0101, {0x8A94, 0x8EAE}),   // 株式
                                     pseudoEntry(0x0102, {0x8A94, 0x82A0})};  // 株あ
  ASSERT_EQ(writePseudoTableFile(path, entries), 1);
  ASSERT_EQ(initCommonData(path.c_str(), nullptr, 0, nullptr, 0, 1), 1);
  ASSERT_EQ(setRecogCharKind(kKindKanji, 0), 1);
  EXPECT_TRUE(allowed(0x0101));
  EXPECT_FALSE(allowed(0x0102));
  EXPECT_FALSE(allowed(0x0103));
}

TEST(DefaultCharSpec, TargetsEveryJisX0208Character) {
  // Filled with 7 so that a flag the call leaves unwritten fails the check against 1.
  std::vector<std::uint8_t> flags(kKindTableFlagCount, 7);
  ASSERT_EQ(GetDefaultRcgCharSpec(flags.data(), kKindTableFlagCount), 1);
  int targets = 0;
  for (std::int32_t i = 0; i < kKindTableFlagCount; ++i) {
    const auto code = static_cast<std::uint16_t>(0x8140 + i);
    ASSERT_LE(flags[i], 1);
    targets += flags[i];
    // isJisX0208Code accepts the ideographic space but the default flags refuse it, hence this
    // exception and the 6879 - 1 below.
    if (code != 0x8140) {
      EXPECT_EQ(flags[i], isJisX0208Code(code) ? 1 : 0) << std::hex << code;
    }
  }
  EXPECT_EQ(flags[0], 0);  // the ideographic space
  EXPECT_EQ(flags[0x8740 - 0x8140], 0);  // NEC row 13 is not JIS X 0208
  EXPECT_EQ(targets, 6879 - 1);
  std::uint8_t few[3] = {9, 9, 9};
  EXPECT_EQ(GetDefaultRcgCharSpec(few, 2), 1);
  EXPECT_EQ(few[1], 1);  // 、
  EXPECT_EQ(few[2], 9);  // untouched beyond the length
  EXPECT_EQ(GetDefaultRcgCharSpec(nullptr, 5), 0);
}
