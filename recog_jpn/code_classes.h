#pragma once
// Shift-JIS code classes that the line passes test: digits, Latin letters,
// kana, kanji, symbols and the three dashes, plus a small helper for
// membership in a fixed list of codes.

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace quvel::kestrun {

inline constexpr std::uint16_t kCodeFullSpace = 0x8140;  // 　
inline constexpr std::uint16_t kCodeLongVowel = 0x815B;  // ー
inline constexpr std::uint16_t kCodeMinus = 0x817C;      // －
inline constexpr std::uint16_t kCodeKanjiOne = 0x88EA;   // 一

constexpr bool codeIn(std::uint16_t code, std::uint16_t first, std::uint16_t last) {
  return code >= first && code <= last;
}

constexpr bool codeOneOf(std::uint16_t code, std::initializer_list<std::uint16_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// ０-９
constexpr bool isDigitCode(std::uint16_t c) { return codeIn(c, 0x824F, 0x8258); }
// Ａ-Ｚ, ａ-ｚ (the range between them holds no character)
constexpr bool isLatinCode(std::uint16_t c) { return codeIn(c, 0x8260, 0x829A); }
constexpr bool isCapitalCode(std::uint16_t c) { return codeIn(c, 0x8260, 0x8279); }
constexpr bool isSmallLetterCode(std::uint16_t c) { return codeIn(c, 0x8281, 0x829A); }
constexpr bool isLatinOrDigit(std::uint16_t c) { return isDigitCode(c) || isLatinCode(c); }
// （ 〔 ［ ｛ 〈 《 「 『 【: the odd codes of the brackets' range
constexpr bool isOpeningBracketCode(std::uint16_t c) { return codeIn(c, 0x8169, 0x817A) && (c & 1) != 0; }
// ぁ-ん
constexpr bool isHiraganaCode(std::uint16_t c) { return codeIn(c, 0x829F, 0x82F1); }
// ァ-ヴ (without ヵ ヶ)
constexpr bool isKatakanaCode(std::uint16_t c) { return codeIn(c, 0x8340, 0x8394); }
constexpr bool isKanaCode(std::uint16_t c) { return isHiraganaCode(c) || isKatakanaCode(c); }
// ぁ ぃ ぅ ぇ ぉ っ ゃ ゅ ょ ゎ ァ ィ ゥ ェ ォ ッ ャ ュ ョ ヮ ヵ ヶ
constexpr bool isSmallKanaCode(std::uint16_t c) {
  return codeOneOf(c, {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340,
                       0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396});
}
// JIS level 1 and level 2 kanji.
constexpr bool isKanjiCode(std::uint16_t c) { return codeIn(c, 0x889F, 0x9872) || codeIn(c, 0x989F, 0xEAA4); }
// Kanji, hiragana or katakana: a Japanese reading.
constexpr bool isJapaneseCode(std::uint16_t c) { return isKanjiCode(c) || isKanaCode(c); }
// Punctuation and symbols of the first row.
constexpr bool isSymbolCode(std::uint16_t c) { return codeIn(c, 0x8140, 0x81FF); }
// ー, － or 一.
constexpr bool isDashCode(std::uint16_t c) { return c == kCodeLongVowel || c == kCodeMinus || c == kCodeKanjiOne; }

}  // namespace quvel::kestrun
