#pragma once
// Per-code knowledge of the common recogniser library: which codes are
// recognisable characters, their kinds, attribute bits, sizes and radical
// roles. The data are our own (glyph_size_data.inc, code_lists.inc); the
// dictionary builder reads them through this header too.

#include <cstdint>
#include <span>

#include "platform/base/export.h"

namespace quvel::brennick {

// Measured size of one code's glyph relative to a full-size kanji (100).
struct GlyphSizeEntry {
  std::uint16_t code;
  std::uint8_t widthRate;
  std::uint8_t heightRate;
  std::uint8_t stable;  // 1: the box size of this code tells the line's size
};

// Size of a code's vertical-writing form where it differs.
struct VerticalSizeEntry {
  std::uint16_t code;
  std::uint8_t widthRate;
  std::uint8_t heightRate;
};

// Every recognisable code (JIS X 0208 rows 1-8, both kanji levels, and the
// 83 codes of NEC row 13), ascending, with its measured size.
QUVEL_EXPORT std::span<const GlyphSizeEntry> glyphSizeTable();
// The codes whose vertical form has other rates, ascending.
QUVEL_EXPORT std::span<const VerticalSizeEntry> verticalSizeTable();

// True for a code of glyphSizeTable().
QUVEL_EXPORT bool isRecognisableCode(std::uint16_t code);
// True for a recognisable code outside NEC row 13.
QUVEL_EXPORT bool isJisX0208Code(std::uint16_t code);
// The kind bits (kKindHiragana ... kKindSymbol) of a recognisable code; 0 for
// any other code, the ideographic space included.
QUVEL_EXPORT std::uint8_t codeKindBits(std::uint16_t code);
// The authored attribute word of a code (kAttr* bits).
QUVEL_EXPORT std::uint32_t codeAttributes(std::uint16_t code);
// The measured rates of a code: 100 / 100 for codes outside the table.
QUVEL_EXPORT std::uint8_t authoredWidthRate(std::uint16_t code);
QUVEL_EXPORT std::uint8_t authoredHeightRate(std::uint16_t code);
// The vertical form's rates, or false when the code keeps its rates.
QUVEL_EXPORT bool verticalRates(std::uint16_t code, std::uint8_t& widthRate, std::uint8_t& heightRate);
QUVEL_EXPORT bool isStableCode(std::uint16_t code);
QUVEL_EXPORT bool isLeftRadicalCode(std::uint16_t code);
QUVEL_EXPORT bool isRightRadicalCode(std::uint16_t code);

}  // namespace quvel::brennick
