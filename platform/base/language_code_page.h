#pragma once
// The code page of European text: the recognition language code of an area
// (0 Japanese, 1 English, 1002..2000 a European language) gives the
// character set its text is kept in, and that character set a single-byte
// Windows code page. European characters travel through text cells as one
// byte of that code page (lead byte 0), as Latin letters do in Japanese
// text, and are converted to Unicode at the edges by the page's language.
//
// A single-byte code page is kept as two tables made once with iconv: the
// Unicode character of every byte, and the byte of every such character.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace quvel {

// Character sets of the language codes.
enum : int {
  kCharsetWestern = 0,
  kCharsetJapanese = 128,
  kCharsetKorean = 129,
  kCharsetChineseSimplified = 134,
  kCharsetChineseTraditional = 136,
  kCharsetGreek = 161,
  kCharsetTurkish = 162,
  kCharsetBaltic = 186,
  kCharsetCyrillic = 204,
  kCharsetCentralEuropean = 238,
};

// The character set of a recognition language code: 0 and 99 Japanese;
// Cyrillic, Central European, Baltic, Greek and Turkish languages by their
// codes; 2001..2003 the Chinese and Korean sets; every other code Western.
int languageCharset(std::int16_t language);

// The iconv name of the single-byte code page of a character set ("CP1252"
// for Western, "CP1250" Central European, ...); empty for the double-byte
// sets (Japanese, Chinese, Korean).
std::string charsetCodePage(int charset);

class SingleByteCodePage {
 public:
  // The tables of `name` (an iconv name); nothing when iconv does not know
  // it or it is not a single-byte code page.
  static std::optional<SingleByteCodePage> open(const std::string& name);

  // The Unicode character of a byte; 0 when the byte has none.
  char32_t toUnicode(std::uint8_t byte) const { return unicode_[byte]; }
  // The byte of a Unicode character; 0 when the code page has none.
  std::uint8_t fromUnicode(char32_t c) const;

 private:
  std::array<char32_t, 256> unicode_{};
  std::unordered_map<char32_t, std::uint8_t> bytes_;
};

// The code page of a language code's text; nothing for the double-byte sets.
std::optional<SingleByteCodePage> languageCodePage(std::int16_t language);

}  // namespace quvel
