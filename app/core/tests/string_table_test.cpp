// The program's string table.

#include "app/core/string_table.h"

#include <gtest/gtest.h>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

TEST(StringTable, EveryTextConvertsToCp932) {
  ASSERT_GT(stringCount(), 0u);
  for (std::size_t i = 0; i < stringCount(); ++i) {
    const StringId id = stringIdAt(i);
    EXPECT_TRUE(utf8ToCp932(stringUtf8(id)).has_value()) << "string " << id;
  }
}

TEST(StringTable, LooksUpByIdAndCutsWholeCharacters) {
  EXPECT_EQ(loadString(kIdsAppTitle), "Quorvel PRO");
  EXPECT_EQ(loadString(12345), std::nullopt);
  EXPECT_EQ(stringUtf8(12345), "");
  // "ファイルが開けません。" is 11 double-byte characters: a 6-byte buffer
  // holds two of them, never the lead byte of the third.
  const auto cut = loadString(kIdsCannotOpenFile, 6);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cp932ToUtf8(*cut), "ファ");
  EXPECT_EQ(loadString(kIdsCannotOpenFile, 0), "");
}

}  // namespace
}  // namespace quvel::app
