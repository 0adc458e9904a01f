// Character sets of recognition languages and their single-byte code pages.

#include <gtest/gtest.h>

#include "platform/base/language_code_page.h"

namespace quvel {
namespace {

// An empty code page name stands for a character set without a single-byte code page; for those
// languages languageCodePage must return nothing. Numbers outside the listed groups still get a
// set: 99 gives the Japanese one and 5000 the Western one.
TEST(LanguageCodePage, LanguagesTakeTheCodePageOfTheirCharacterSet) {
  const struct {
    std::int16_t language;
    int charset;
    const char* codePage;
  } cases[] = {
      {0, kCharsetJapanese, ""},          {99, kCharsetJapanese, ""},
      {1, kCharsetWestern, "CP1252"},     {1002, kCharsetWestern, "CP1252"},
      {1003, kCharsetWestern, "CP1252"},  {1012, kCharsetCyrillic, "CP1251"},
      {1043, kCharsetCyrillic, "CP1251"}, {1046, kCharsetCentralEuropean, "CP1250"},
      {1051, kCharsetBaltic, "CP1257"},   {1022, kCharsetGreek, "CP1253"},
      {1036, kCharsetTurkish, "CP1254"},  {2001, kCharsetChineseSimplified, ""},
      {5000, kCharsetWestern, "CP1252"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(languageCharset(c.language), c.charset) << c.language;
    EXPECT_EQ(charsetCodePage(c.charset), c.codePage) << c.language;
    EXPECT_EQ(languageCodePage(c.language).has_value(), c.codePage[0] != '\0') << c.language;
  }
}

TEST(LanguageCodePage, BytesAndCharactersMapBothWays) {
  const auto western = languageCodePage(1003);
  ASSERT_TRUE(western);
  const struct {
    char32_t c;
    std::uint8_t byte;
  } cases[] = {{U'A', 0x41}, {U'é', 0xE9}, {U'ß', 0xDF}, {U'œ', 0x9C}, {U'€', 0x80}, {U'…', 0x85}};
  // é and ß have the same value as byte and as character, but € (U+20AC), œ and … do not, so a
  // plain cast between the two would fail here.
  for (const auto& c : cases) {
    EXPECT_EQ(western->fromUnicode(c.c), c.byte);
    EXPECT_EQ(western->toUnicode(c.byte), c.c);
  }
  // Not in the code page, and a byte the code page leaves undefined.
  EXPECT_EQ(western->fromUnicode(U'ł'), 0);
  // 0 is the answer for "no mapping" in both directions.
  EXPECT_EQ(western->toUnicode(0x81), 0u);
  const auto central = languageCodePage(1046);
  ASSERT_TRUE(central);
  // The character that CP1252 lacks has a byte in CP1250, so the language number really selects
  // the table.
  EXPECT_EQ(central->fromUnicode(U'ł'), 0xB3);
  // CP932 is a known code page but has two-byte characters, so it is refused just like an unknown
  // name.
  EXPECT_FALSE(SingleByteCodePage::open("CP932"));
  EXPECT_FALSE(SingleByteCodePage::open("NO-SUCH-CODE-PAGE"));
}

}  // namespace
}  // namespace quvel
