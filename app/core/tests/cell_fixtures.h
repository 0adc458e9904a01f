#pragma once
// Small hand-built cell runs for the tests: characters from UTF-8 text,
// controls, run and field-end markers, the end cell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/text_cells.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app::test {

using Cells = std::vector<TextCell>;

inline TextCell charCell(std::uint16_t code, std::int16_t rect = 1) {
  TextCell cell{};
  writeCharacterCell(cell, CharacterCell{code, rect, 0, 0, 0, 10});
  return cell;
}

inline TextCell controlCell(std::uint8_t code) {
  TextCell cell{};
  writeControlCell(cell, code);
  return cell;
}
inline TextCell tabCell() { return controlCell(kCellTab); }
inline TextCell lineFeedCell() { return controlCell(kCellLineFeed); }

inline TextCell endCell() {
  TextCell cell;
  writeEndCell(cell);
  return cell;
}

inline TextCell runMarker(std::int16_t field, std::int16_t first = 0, std::int16_t last = 0,
                          std::uint32_t lineEnd = 0) {
  TextCell cell{};
  writeMarkerCell(cell, MarkerCell{kCellLineEnd, 0, 0, field, lineEnd});
  setRunMarkerRects(cell, first, last);
  return cell;
}
inline TextCell rubyRunMarker(std::int16_t field) { return runMarker(field, 0, 0, kCellRubyLineEnd); }

// The end marker of a table cell, and of a field that is not a table.
inline TextCell cellEnd(std::int16_t field, int row, int column, std::uint8_t direction = 0) {
  TextCell cell{};
  writeMarkerCell(cell, MarkerCell{kCellFieldEnd, markerPosition(row, column), direction, field, std::nullopt});
  return cell;
}
inline TextCell fieldEnd(std::int16_t field, std::uint8_t direction = 0) { return cellEnd(field, field, 0xFF, direction); }

// One character cell per character of UTF-8 text (each with rectangle
// `rect`, counting up when `step`).
inline Cells textCells(std::string_view utf8, std::int16_t rect = 1, bool step = false) {
  const std::string sjis = utf8ToCp932(utf8).value();
  Cells cells;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    std::uint16_t code = b;
    if (isSjisLeadByte(b)) code = static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(sjis[i + 1]));
    i += isSjisLeadByte(b) ? 2 : 1;
    cells.push_back(charCell(code, rect));
    if (step) ++rect;
  }
  return cells;
}

inline Cells& operator+=(Cells& a, const Cells& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Cells& operator+=(Cells& a, const TextCell& c) {
  a.push_back(c);
  return a;
}

// The first character code of UTF-8 text in CP932.
inline std::uint16_t sjisCode(std::string_view utf8) {
  const std::string s = utf8ToCp932(utf8).value();
  return s.size() == 1 ? static_cast<std::uint8_t>(s[0])
                       : static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[0]) << 8 | static_cast<std::uint8_t>(s[1]));
}

// CP932 text as UTF-8, for readable comparisons.
inline std::string utf8(std::string_view sjis) { return cp932ToUtf8(sjis).value_or("<not CP932>"); }

}  // namespace quvel::app::test
