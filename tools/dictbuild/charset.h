#pragma once
// The character classes the recognisers are trained on.
//
// JIS X 0208 as code page 932 lays it out (524 non-kanji in rows 1-8, 2,965
// level-1 and 3,390 level-2 kanji) plus the 83 NEC row-13 codes, 6,962 in all.
// Each class is a 16-bit Shift-JIS code with the lead byte high.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quvel::dictbuild {

enum class CharGroup : std::uint8_t {
  NonKanji = 0,  // rows 1-8: symbols, digits, Latin, kana, Greek, Cyrillic, box drawing
  Kanji1 = 1,    // level-1 kanji 0x889F-0x9872
  Kanji2 = 2,    // level-2 kanji 0x989F-0xEAA4
  Nec13 = 3,     // NEC row 13 0x8740-0x879C
};
inline constexpr int kCharGroupCount = 4;

// The class that also stands for two touching characters.
inline constexpr std::uint16_t kTouchingPairCode = 0x8187;

struct CharClass {
  std::uint16_t code = 0;        // Shift-JIS
  char32_t unicode = 0;          // as code page 932 maps it
  CharGroup group = CharGroup::NonKanji;
  bool verticalForm = false;     // has its own glyph in vertical writing
};

// Enumerates the classes in ascending code order through iconv's CP932
// table. Empty when the conversion is not available.
std::vector<CharClass> enumerateCharset();

// Whether the code's glyph changes in vertical writing (long vowel mark,
// punctuation, brackets, dashes and small kana).
bool isVerticalFormCode(std::uint16_t code);

// Whether the class is written with the Japanese scripts: kana and kanji
// (the code's kinds in the common recogniser library) and the Japanese
// marks of U+3000-U+30FF (、 。 「 」 ・ ー ...). Latin letters, digits, the
// full-width forms of ASCII punctuation, Greek, Cyrillic, box drawing and
// the other symbols are not.
bool isJapaneseScriptClass(const CharClass& c);

const char* charGroupName(CharGroup group);

// One line per class: sjis, unicode, character, group, vertical form,
// touching pair. A header line first.
std::string charsetTable(std::span<const CharClass> classes);

// Parses a code list such as "8140-81FF,889F,0x82A0" (hex, ranges
// inclusive). Returns false on a malformed list.
bool parseCodeList(const std::string& text, std::vector<std::pair<std::uint16_t, std::uint16_t>>& ranges);

// The classes whose code lies in one of the ranges, in code order.
std::vector<CharClass> selectClasses(std::span<const CharClass> classes,
                                     std::span<const std::pair<std::uint16_t, std::uint16_t>> ranges);

}  // namespace quvel::dictbuild
