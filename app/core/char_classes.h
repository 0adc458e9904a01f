#pragma once
// Classes of Shift-JIS characters (letter case, kana classes, the class a
// caret jump and word selection go by, small punctuation) and the book
// attributes of layout areas as heading tests and filter bits.
//
// A character is given as its two cell bytes: the lead byte (0 for a
// single-byte character) and the trail or code byte.

#include <array>
#include <cstdint>
#include <string_view>

namespace quvel::app {

using CellChar = std::array<std::uint8_t, 2>;  // lead (or 0), trail (or code)

// A Latin letter, half width (A-Z, a-z) or full width (Ａ-Ｚ, ａ-ｚ), becomes
// the same letter in the other case in `out`, result 1; any other character
// is copied unchanged, result 0.
int SwapLetterCase(CellChar in, CellChar& out);

// The class of a katakana (trail byte of a 0x83 character): 9 voiced, 10
// half-voiced, 11 small, else 2.
int GetKatakanaClass(std::uint8_t trail);
// The class of a hiragana (trail byte of a 0x82 character): 6 voiced, 7
// half-voiced, 8 small, else 1.
int GetHiraganaClass(std::uint8_t trail);

// The class of one Shift-JIS character, its bytes `character` (one or two):
// 0 kanji, 1/6/7/8 hiragana, 2/9/10/11 katakana, 3 capital letters (and
// single bytes from 0x80), 4 digits, 5 other signs, 12 small letters, -1
// a single byte up to 0x20 (and an empty character).
int GetCellCharClass(std::string_view character);

// 1 for the small punctuation " ' , - . = and the double-byte 0x8141-0x8145,
// 0x814A-0x8151, 0x8163-0x8168; else 0.
int IsSmallPunctuation(CellChar c);

// Book attributes of layout areas: 0 body, 2 and 3 page number, 6 and 7
// running head, 8 title, 9 author, 17 chapter title.
// 1 for a title or chapter title.
int IsHeadingAttribute(int attribute);
// The filter bit of an attribute: 0 -> 1, 8 -> 2, 17 -> 4, 9 -> 8, 6 and 7
// -> 16, 2 and 3 -> 32, any other 0.
int BookAttributeToFlag(int attribute);

}  // namespace quvel::app
