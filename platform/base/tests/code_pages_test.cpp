// Codes of the Chinese and Korean readers' code pages.

#include "platform/base/code_pages.h"

#include <gtest/gtest.h>

namespace quvel {
namespace {

struct CodeCase {
  CodePage page;
  char32_t ch;
  std::uint16_t code;  // 0: no code
};

TEST(CodePagesTest, CharactersToCodesAndBack) {
  const CodeCase cases[] = {
      {CodePage::Cp936, U'中', 0xD6D0},  {CodePage::Cp950, U'中', 0xA4A4}, {CodePage::Cp949, U'한', 0xC7D1},
      {CodePage::Cp949, U'中', 0xF1E9},  {CodePage::Cp936, U'，', 0xA3AC}, {CodePage::Cp950, U'，', 0xA141},
      {CodePage::Cp936, U'A', 0x0041},   {CodePage::Cp949, U'7', 0x0037},
      // Not in the code page.
      {CodePage::Cp936, U'한', 0},       {CodePage::Cp950, U'丂', 0},       {CodePage::Cp949, U'\u4E02', 0},
      // 0x8140 is the engine's space, never a character; controls have no code.
      {CodePage::Cp936, U'丂', 0},       {CodePage::Cp936, U'\n', 0},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(codePageName(c.page) + std::string(" U+") + std::to_string(static_cast<unsigned>(c.ch)));
    EXPECT_EQ(unicodeToCode(c.page, c.ch), c.code);
    if (c.code != 0) {
      EXPECT_EQ(codeToUnicode(c.page, c.code), c.ch);
    }
  }
}

TEST(CodePagesTest, CodesThatAreNoCharacter) {
  for (CodePage page : {CodePage::Cp936, CodePage::Cp950, CodePage::Cp949}) {
    EXPECT_EQ(codeToUnicode(page, 0x8140), U'\u3000') << codePageName(page);
    EXPECT_EQ(codeToUnicode(page, 0x000A), 0u);
    EXPECT_EQ(codeToUnicode(page, 0xFFFF), 0u);
  }
  EXPECT_EQ(codeToUnicode(CodePage::Cp950, 0xA13F), 0u);  // a trail byte outside Big5's ranges
}

}  // namespace
}  // namespace quvel
