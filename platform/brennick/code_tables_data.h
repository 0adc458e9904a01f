#pragma once
// The per-code tables of code_tables.h as compile-time data, shared by the
// library's source files that need them while compiling (the common state's
// tables start from them). Never included outside the library.

#include <array>
#include <cstdint>

#include "platform/brennick/char_kind.h"
#include "platform/brennick/code_tables.h"
#include "platform/brennick/common_state.h"

namespace quvel::brennick::detail {

#include "platform/brennick/glyph_size_data.inc"
#include "platform/brennick/code_lists.inc"

constexpr bool inRange(std::uint16_t c, std::uint16_t first, std::uint16_t last) { return c >= first && c <= last; }

// Kind bits of a recognisable code. Kana, kanji, digits and Latin letters
// are their own kinds; everything else recognisable (the symbol rows, Greek,
// Cyrillic, box drawing, NEC row 13) is a symbol. A few marks belong to the
// kinds they are written with: the kana iteration marks to their kana, the
// long-vowel mark and the voicing marks to both kana and the symbols, and
// 仝 々 〆 〇 to the kanji.
constexpr std::uint8_t kindOfRecognisable(std::uint16_t c) {
  if (inRange(c, 0x829F, 0x82F1) || inRange(c, 0x8154, 0x8155)) return kKindHiragana;
  if (inRange(c, 0x8340, 0x8396) || inRange(c, 0x8152, 0x8153)) return kKindKatakana;
  if (c == 0x815B || c == 0x814A || c == 0x814B) return kKindHiragana | kKindKatakana | kKindSymbol;
  if (inRange(c, 0x889F, 0x9872) || inRange(c, 0x989F, 0xEAA4) || inRange(c, 0x8157, 0x815A)) return kKindKanji;
  if (inRange(c, 0x824F, 0x8258)) return kKindDigit;
  if (inRange(c, 0x8260, 0x8279) || inRange(c, 0x8281, 0x829A)) return kKindLetter;
  return kKindSymbol;
}

// Flag bits of the per-code information byte.
enum : std::uint8_t {
  kInfoRecognisable = 0x01,
  kInfoStable = 0x02,
  kInfoLeftRadical = 0x04,
  kInfoRightRadical = 0x08,
};

// Built by the compiler: the tables are read-only data of the library, and a
// process reads in only the pages of the codes it looks up.
struct CodeTables {
  std::array<std::uint8_t, 65536> info{};
  std::array<std::uint8_t, 65536> kinds{};
  std::array<std::uint32_t, 65536> attributes{};
  std::array<std::uint8_t, 65536> widthRate{};
  std::array<std::uint8_t, 65536> heightRate{};

  constexpr CodeTables() {
    widthRate.fill(100);
    heightRate.fill(100);
    for (const GlyphSizeEntry& e : kGlyphSizes) {
      info[e.code] = kInfoRecognisable | (e.stable ? kInfoStable : 0);
      kinds[e.code] = e.code == 0x8140 ? 0 : kindOfRecognisable(e.code);
      widthRate[e.code] = e.widthRate;
      heightRate[e.code] = e.heightRate;
    }
    for (std::uint16_t c : kSmallMarkCodes) attributes[c] |= kAttrSmallMark;
    for (std::uint16_t c : kBarRuleExemptCodes) attributes[c] |= kAttrBarRuleExempt;
    for (std::uint16_t c : kKatakanaContextCodes) attributes[c] |= kAttrKatakanaContext;
    for (std::uint16_t c : kLeftRadicalCodes) info[c] |= kInfoLeftRadical;
    for (std::uint16_t c : kRightRadicalCodes) info[c] |= kInfoRightRadical;
  }
};

inline constexpr CodeTables kCodeTables;


}  // namespace quvel::brennick::detail
