#pragma once
// Text cells to UTF-8 text: one line per recognised line, a blank line
// between fields, table cells separated by tabs.

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/language_code_page.h"

namespace quvel::readpage {

// Control codes of a cell whose lead byte is 0.
inline constexpr std::uint8_t kCellLineEnd = 1;
inline constexpr std::uint8_t kCellFieldEnd = 2;
inline constexpr std::uint8_t kCellTab = 9;
inline constexpr std::uint8_t kCellLineFeed = 10;
inline constexpr std::uint8_t kCellEndOfText = 26;

// Converts `count` 18-byte cells. A line ends at its line-end marker or
// line feed (one newline either way); a field end leaves one blank line
// before the next field. Codes without a Unicode character become U+FFFD.
// Single-byte characters are code page 932's, or with `european` the bytes
// of that code page (the page's European language). In the engine's Chinese
// modes (chineseMode 100, 200, 300) the codes are CP936, CP950 or CP949
// codes; the engine's space 0x8140 is U+3000 in every mode.
std::string cellsToUtf8(std::span<const std::uint8_t> cells, int count,
                        const SingleByteCodePage* european = nullptr, int chineseMode = 0);

}  // namespace quvel::readpage
