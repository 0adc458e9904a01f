/*
 * Checks conversion between CP932 and Unicode, for whole strings and for single codes. The string
 * functions return nothing for input they cannot convert, unless told to replace it; the
 * single-code functions answer 0.
 */
#include "platform/base/cp932.h"

#include <gtest/gtest.h>

using namespace quvel;

TEST(Cp932, RoundTripsThroughUtf8AndUtf16) {
  // "あ", half-width katakana "ｱ", wave dash (0x8160), circled one (NEC row 13), ASCII.
  const std::string sjis = "\x82\xA0\xB1\x81\x60\x87\x40" "Az";
  auto utf8 = cp932ToUtf8(sjis);
  ASSERT_TRUE(utf8);
  // The literal is split before "Az" because a \x escape takes in as many hex digits as follow,
  // and A is one.
  EXPECT_EQ(*utf8, "\xE3\x81\x82\xEF\xBD\xB1\xEF\xBD\x9E\xE2\x91\xA0" "Az");
  EXPECT_EQ(utf8ToCp932(*utf8), sjis);
  auto utf16 = cp932ToUtf16(sjis);
  ASSERT_TRUE(utf16);
  EXPECT_EQ(*utf16, u"\u3042\uFF71\uFF5E\u2460Az");
  EXPECT_EQ(utf16ToCp932(*utf16), sjis);
  auto le = cp932ToUtf16leBytes("\x82\xA0");
  ASSERT_TRUE(le);
  EXPECT_EQ(*le, std::string("\x42\x30", 2));
}

TEST(Cp932, WaveDashFromEitherUnicodeFormMapsToTheSameCode) {
  // Two characters share one code, so U+301C does not survive a round trip: it comes back as
  // U+FF5E.
  EXPECT_EQ(unicodeToSjisCode(U'\uFF5E'), 0x8160);
  EXPECT_EQ(unicodeToSjisCode(U'\u301C'), 0x8160);
  EXPECT_EQ(sjisCodeToUnicode(0x8160), U'\uFF5E');
}

TEST(Cp932, CodesAndCharacters) {
  struct Case {
    std::uint16_t code;
    char32_t ch;
  };
  const Case cases[] = {
      {0x41, U'A'}, {0xB1, U'\uFF71'}, {0xDF, U'\uFF9F'}, {0x82A0, U'\u3042'},
      {0x889F, U'\u4E9C'}, {0x8140, U'\u3000'}, {0x5C, U'\\'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sjisCodeToUnicode(c.code), c.ch) << std::hex << c.code;
    EXPECT_EQ(unicodeToSjisCode(c.ch), c.code) << std::hex << c.code;
  }
  EXPECT_EQ(sjisCodeToUnicode(0x3041), 0u);      // not a lead byte
  EXPECT_EQ(sjisCodeToUnicode(0x81FF), 0u);      // bad trail byte
  EXPECT_EQ(unicodeToSjisCode(U'\U0001F600'), 0u);  // no CP932 code
  EXPECT_EQ(unicodeToSjisCode(0xD800), 0u);
}

TEST(Cp932, BadInputFailsOrIsReplaced) {
  EXPECT_FALSE(cp932ToUtf8("a\x82"));  // cut double-byte character
  EXPECT_EQ(cp932ToUtf8("a\x82", Unconvertible::Replace), "a\xEF\xBF\xBD");
  EXPECT_FALSE(utf8ToCp932("x\xF0\x9F\x98\x80y"));
  // The four UTF-8 bytes are one character and give a single "?", not one for each byte.
  EXPECT_EQ(utf8ToCp932("x\xF0\x9F\x98\x80y", Unconvertible::Replace), "x?y");
  EXPECT_EQ(cp932ToUtf8(""), "");
}
