/*
 * Answers questions about a code by indexing tables filled at compile time, which need no setup
 * call and hold an entry for every 16-bit value. Only the vertical sizes are searched instead, in
 * a sorted list.
 */
#include "platform/brennick/code_tables.h"

#include <algorithm>
#include <array>

#include "platform/brennick/code_tables_data.h"

namespace quvel::brennick {

namespace {

using detail::kGlyphSizes;
using detail::kVerticalSizes;
using detail::inRange;
using detail::kInfoLeftRadical;
using detail::kInfoRecognisable;
using detail::kInfoRightRadical;
using detail::kInfoStable;

constexpr const detail::CodeTables& tables() { return detail::kCodeTables; }

}  // namespace

std::span<const GlyphSizeEntry> glyphSizeTable() { return kGlyphSizes; }
std::span<const VerticalSizeEntry> verticalSizeTable() { return kVerticalSizes; }

bool isRecognisableCode(std::uint16_t code) { return (tables().info[code] & kInfoRecognisable) != 0; }
// The information byte has no bit for this range, so it is cut out here: 0x8740 is recognisable
// but gives false.
bool isJisX0208Code(std::uint16_t code) { return isRecognisableCode(code) && !inRange(code, 0x8740, 0x879C); }
std::uint8_t codeKindBits(std::uint16_t code) { return tables().kinds[code]; }
std::uint32_t codeAttributes(std::uint16_t code) { return tables().attributes[code]; }
std::uint8_t authoredWidthRate(std::uint16_t code) { return tables().widthRate[code]; }
std::uint8_t authoredHeightRate(std::uint16_t code) { return tables().heightRate[code]; }
bool isStableCode(std::uint16_t code) { return (tables().info[code] & kInfoStable) != 0; }
// Radical bits are set from their own lists, independently of the recognisable bit.
bool isLeftRadicalCode(std::uint16_t code) { return (tables().info[code] & kInfoLeftRadical) != 0; }
bool isRightRadicalCode(std::uint16_t code) { return (tables().info[code] & kInfoRightRadical) != 0; }

bool verticalRates(std::uint16_t code, std::uint8_t& widthRate, std::uint8_t& heightRate) {
  // Finds the first entry not below the code, which relies on ascending order.
  const auto* it = std::lower_bound(std::begin(kVerticalSizes), std::end(kVerticalSizes), code,
                                    [](const VerticalSizeEntry& e, std::uint16_t c) { return e.code < c; });
  // A code above the last entry yields the end, so that is tested before reading; a code between
  // two entries lands on the larger one.
  if (it == std::end(kVerticalSizes) || it->code != code) return false;
  // Written only on a hit, so a miss leaves the caller's values untouched.
  widthRate = it->widthRate;
  heightRate = it->heightRate;
  return true;
}

}  // namespace quvel::brennick
