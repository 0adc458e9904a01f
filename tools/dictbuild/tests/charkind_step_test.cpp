#include "tools/dictbuild/charkind_step.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/core/charkind_files.h"
#include "platform/brennick/tests/test_support.h"

namespace {

using namespace quvel::dictbuild;

TEST(SystemCharKinds, TitleFileAndTablesReadBackAsTheEngineReadsThem) {
  quvel::brennick::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(writeSystemCharKinds(dir.file("data"), error)) << error;
  const std::string titlePath = dir.file("data/SysCharSpec.csp");
  dorvane::TitleFile titles;
  ASSERT_EQ(dorvane::readTitleFile(titlePath, titles), dorvane::kCharKindOk);
  ASSERT_EQ(titles.records.size(), 7u);
  EXPECT_EQ(titles.lastIndex, 7);
  EXPECT_EQ(titles.records[0].title, dorvane::kindText("ひらがな"));
  EXPECT_EQ(titles.records[6].index, 7);

  // Each table holds its whole block of the code table (and, as the
  // recogniser has them, the iteration marks of its kind).
  struct Case {
    int index;
    std::uint16_t first, last;  // a block wholly in the table
    std::uint16_t out;          // a code that is not
    int count;                  // targets, where the block is all of them
  } cases[] = {
      {1, 0x829F, 0x82F1, 0x8340, -1},  // hiragana
      {2, 0x8340, 0x8396, 0x82A0, -1},  // katakana
      {3, 0x889F, 0x88FC, 0x989F, -1},  // level-1 kanji (its first row)
      {4, 0x989F, 0x98FC, 0x889F, -1},  // level-2 kanji (its first row)
      {5, 0x824F, 0x8258, 0x8260, 10},  // digits
      {6, 0x8260, 0x8279, 0x824F, 52},  // Latin letters (capitals; small ones too)
      {7, 0x8141, 0x8149, 0x8140, -1},  // symbols
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, dorvane::kKindTableFlags> flags{};
    ASSERT_EQ(dorvane::readKindTableFile(dorvane::kindTableFilePath(titlePath, c.index, true), flags),
              dorvane::kCharKindOk);
    for (int code = c.first; code <= c.last; ++code) {
      if ((code & 0xFF) != 0x7F) {
        EXPECT_EQ(flags[code - 0x8140], 1) << c.index << " " << std::hex << code;
      }
    }
    EXPECT_EQ(flags[c.out - 0x8140], 0) << c.index;
    int count = 0;
    for (std::uint8_t f : flags) count += f;
    if (c.count >= 0) {
      EXPECT_EQ(count, c.count) << c.index;
    }
  }
}

}  // namespace
