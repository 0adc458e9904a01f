// Half-width conversions of the result stream.

#include "platform/base/half_width.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/cp932.h"

namespace {

// The full-width forms of the half-width katakana bytes 0xA1..0xDF, in byte
// order: punctuation, small kana, the long-vowel bar, the kana and the two
// voicing marks.
constexpr std::u32string_view kKatakanaForms =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(kKatakanaForms.size() == 0xDF - 0xA1 + 1);

constexpr char32_t kFullWidthExclamation = U'\uFF01';  // full-width forms of 0x21..0x7E follow in order
constexpr char32_t kIdeographicSpace = U'\u3000';

using Pair = std::pair<std::uint16_t, std::uint8_t>;  // double-byte code, single-byte form

// Double-byte codes with a single-byte form in code page 932, sorted, made
// once from the Unicode mapping of code page 932.
std::vector<Pair> makeSingleByteForms() {
  std::vector<Pair> pairs;
  auto add = [&pairs](char32_t ch, std::uint8_t single) {
    if (const std::uint16_t code = quvel::unicodeToSjisCode(ch); code > 0xFF) pairs.emplace_back(code, single);
  };
  add(kIdeographicSpace, 0x20);
  for (std::uint8_t b = 0x21; b <= 0x7E; ++b) add(kFullWidthExclamation + (b - 0x21), b);
  for (std::size_t i = 0; i < kKatakanaForms.size(); ++i) add(kKatakanaForms[i], static_cast<std::uint8_t>(0xA1 + i));
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

const std::vector<Pair>& singleByteForms() {
  static const std::vector<Pair> forms = makeSingleByteForms();
  return forms;
}

// Digits and Latin letters, the part both conversions share; 0 for others.
std::uint16_t alphanumericHalfWidth(std::uint16_t code) {
  if (code >= 0x824F && code <= 0x8258) return static_cast<std::uint16_t>('0' + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<std::uint16_t>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<std::uint16_t>('a' + (code - 0x8281));
  return 0;
}

}  // namespace

namespace quvel {

std::uint16_t westernHalfWidth(std::uint16_t code) {
  if (const std::uint16_t single = alphanumericHalfWidth(code)) return single;
  switch (code) {
    case 0x8167:  // “
      return 0x22;
    case 0x8171:  // 〈
      return 0x3C;
    case 0x8172:  // 〉
      return 0x3E;
    default:
      break;
  }
  const auto& forms = singleByteForms();
  const auto it = std::lower_bound(forms.begin(), forms.end(), Pair{code, 0});
  return it != forms.end() && it->first == code ? it->second : code;
}

std::uint16_t listedHalfWidth(std::uint16_t code, std::span<const std::uint16_t> list) {
  if (const std::uint16_t single = alphanumericHalfWidth(code)) return single;
  // The list's units hold the lead byte low: swap to compare with codes.
  const std::uint16_t stored = static_cast<std::uint16_t>((code >> 8) | (code << 8));
  const bool listed = std::find(list.begin(), list.end(), stored) != list.end();
  return listed ? westernHalfWidth(code) : code;
}

std::uint16_t fullWidthForm(std::uint16_t single) {
  if (single == 0x22) return 0x8167;  // “
  if (single == 0 || single > 0xFF) return single;
  for (const Pair& p : singleByteForms()) {
    if (p.second == single) return p.first;
  }
  return single;
}

}  // namespace quvel
