#pragma once
// Shift-JIS character classes the line stages test codes against.

#include <cstdint>

// Kanji of both levels: 0x889F..0x9872 and 0x989F..0xEA9E.
constexpr bool isKanjiCode(std::uint16_t c) { return (c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEA9E); }
// Hiragana ぁ..ん (0x829F..0x82F1) and katakana ァ..ヶ (0x8340..0x8396).
constexpr bool isKanaCode(std::uint16_t c) { return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396); }
// Full-width Latin letters Ａ..ｚ.
constexpr bool isFullWidthLatinCode(std::uint16_t c) { return c >= 0x8260 && c <= 0x829A; }
// Full-width digits ０..９.
constexpr bool isFullWidthDigitCode(std::uint16_t c) { return c >= 0x824F && c <= 0x8258; }
