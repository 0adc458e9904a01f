// The character sets of recognition languages and their single-byte code
// pages.

#include "platform/base/language_code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

namespace quvel {
namespace {

bool isAnyOf(std::int16_t language, std::initializer_list<std::int16_t> codes) {
  return std::find(codes.begin(), codes.end(), language) != codes.end();
}

// The Unicode character of one byte of code page `cd`'s source: 0 when the
// code page leaves the byte undefined; nothing when the byte starts a longer
// sequence (a double-byte code page).
std::optional<char32_t> decodeByte(iconv_t cd, std::uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  char32_t out[2] = {};
  char* src = in;
  char* dst = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
    if (errno == EINVAL) return std::nullopt;
    return char32_t{0};
  }
  if (inLeft != 0 || outLeft != sizeof(out) - sizeof(char32_t)) return std::nullopt;
  return out[0];
}

}  // namespace

int languageCharset(std::int16_t language) {
  if (language == 0 || language == 99) return kCharsetJapanese;
  if (isAnyOf(language, {1012, 1019, 1032, 1043, 1045, 1047})) return kCharsetCyrillic;
  if (isAnyOf(language, {1016, 1025, 1029, 1030, 1033, 1035, 1039, 1046, 1052, 1055, 1056}))
    return kCharsetCentralEuropean;
  if (isAnyOf(language, {1020, 1050, 1051})) return kCharsetBaltic;
  if (language == 1022) return kCharsetGreek;
  if (isAnyOf(language, {1024, 1036})) return kCharsetTurkish;
  if (language == 2001) return kCharsetChineseSimplified;
  if (language == 2002) return kCharsetChineseTraditional;
  if (language == 2003) return kCharsetKorean;
  return kCharsetWestern;
}

std::string charsetCodePage(int charset) {
  switch (charset) {
    case kCharsetWestern: return "CP1252";
    case kCharsetCentralEuropean: return "CP1250";
    case kCharsetCyrillic: return "CP1251";
    case kCharsetGreek: return "CP1253";
    case kCharsetTurkish: return "CP1254";
    case kCharsetBaltic: return "CP1257";
    default: return {};
  }
}

std::optional<SingleByteCodePage> SingleByteCodePage::open(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  SingleByteCodePage page;
  bool singleByte = true;
  for (int b = 1; b < 256 && singleByte; ++b) {
    const std::optional<char32_t> c = decodeByte(cd, static_cast<std::uint8_t>(b));
    singleByte = c.has_value();
    if (!singleByte || *c == 0) continue;
    page.unicode_[static_cast<std::size_t>(b)] = *c;
    page.bytes_.emplace(*c, static_cast<std::uint8_t>(b));
  }
  iconv_close(cd);
  if (!singleByte) return std::nullopt;
  // ASCII must come through unchanged, or this is no single-byte code page
  // of the kind text cells carry.
  for (char32_t c = 0x20; c < 0x7F; ++c)
    if (page.unicode_[c] != c) return std::nullopt;
  return page;
}

std::uint8_t SingleByteCodePage::fromUnicode(char32_t c) const {
  const auto it = bytes_.find(c);
  return it != bytes_.end() ? it->second : 0;
}

std::optional<SingleByteCodePage> languageCodePage(std::int16_t language) {
  return SingleByteCodePage::open(charsetCodePage(languageCharset(language)));
}

}  // namespace quvel
