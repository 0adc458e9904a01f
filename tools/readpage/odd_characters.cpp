#include "tools/readpage/odd_characters.h"

#include <optional>
#include <string>

#include "platform/base/cp932.h"

namespace quvel::readpage {

namespace {

struct CodeRange {
  std::uint16_t first;
  std::uint16_t last;
};

// The CP932 codes body text is made of (isOddCharacter).
constexpr CodeRange kPlainRanges[] = {
    {0x0030, 0x0039},  // ASCII digits
    {0x0041, 0x005A},  // ASCII capitals
    {0x0061, 0x007A},  // ASCII small letters
    {0x8141, 0x8142},  // 、。
    {0x8145, 0x8145},  // ・
    {0x815B, 0x815B},  // ー
    {0x8169, 0x816A},  // （）
    {0x816D, 0x816E},  // ［］
    {0x8175, 0x8176},  // 「」
    {0x824F, 0x8258},  // full-width digits
    {0x8260, 0x8279},  // full-width capitals
    {0x8281, 0x829A},  // full-width small letters
    {0x829F, 0x82F1},  // hiragana
    {0x8340, 0x8396},  // katakana
    {0x889F, 0x9872},  // kanji of JIS level 1
};

bool isSpace(std::uint16_t code) { return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == 0x8140; }

}  // namespace

bool isOddCharacter(std::uint16_t code) {
  if (code == '(' || code == ')' || code == '[' || code == ']') return false;
  for (const CodeRange& r : kPlainRanges) {
    if (code >= r.first && code <= r.last) return false;
  }
  return !isSpace(code);
}

std::vector<std::uint16_t> cp932Codes(std::string_view text) {
  std::vector<std::uint16_t> codes;
  const std::optional<std::string> sjis = utf8ToCp932(text, Unconvertible::Replace);
  if (!sjis) return codes;
  for (std::size_t i = 0; i < sjis->size(); ++i) {
    auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>((*sjis)[i]));
    if (isSjisLeadByte(static_cast<std::uint8_t>(code)) && i + 1 < sjis->size()) {
      code = static_cast<std::uint16_t>(code << 8 | static_cast<std::uint8_t>((*sjis)[++i]));
    }
    codes.push_back(code);
  }
  return codes;
}

double oddCharacterShare(std::string_view text) {
  // Characters without a CP932 code become '?', which is odd as well.
  long odd = 0, characters = 0;
  for (const std::uint16_t code : cp932Codes(text)) {
    if (isSpace(code)) continue;
    ++characters;
    if (isOddCharacter(code)) ++odd;
  }
  return characters == 0 ? 0 : static_cast<double>(odd) / static_cast<double>(characters);
}

}  // namespace quvel::readpage
