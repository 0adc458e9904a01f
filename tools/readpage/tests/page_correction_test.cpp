/*
 * Checks which text cells turn half-width after a corrector has rewritten some of them. The codes
 * are noted first, one cell is then overwritten in the corrector's place, and
 * halfWidthChangedCells works from the noted codes and the new cells. Only a changed cell holding
 * a letter, a digit or a listed sign is expected to turn.
 */
#include "tools/readpage/page_correction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "records/text_cells.h"

namespace quvel::readpage {
namespace {

// Splits each code over two bytes of its cell, 0x8292 into lead 0x82 and code 0x92; a half-width
// code gets lead 0, and the remaining bytes stay zero.
std::vector<std::uint8_t> cellsOf(const std::vector<std::uint16_t>& codes) {
  std::vector<std::uint8_t> cells(codes.size() * kTextCellSize, 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    cells[i * kTextCellSize + kCellLeadOffset] = static_cast<std::uint8_t>(codes[i] >> 8);
    cells[i * kTextCellSize + kCellCodeOffset] = static_cast<std::uint8_t>(codes[i]);
  }
  return cells;
}

// The program's default list: the ASCII signs, among them ／ (lead byte low).
const HalfWidthOutput kDefaults{true, {0x5E81, 0x4681}};

TEST(PageCorrection, CellsTheCorrectorChangedGetTheHalfWidthOutput) {
  struct Case {
    const char* what;
    std::uint16_t engine, corrected, expected;
  };
  const Case cases[] = {
      {"a Latin letter the corrector chose", 0x8393 /* ン */, 0x8292 /* ｒ */, 'r'},
      {"a digit the corrector chose", 0x8160 /* 〜 */, 0x8250 /* １ */, '1'},
      {"a listed sign", 0x8148 /* ？ */, 0x815E /* ／ */, '/'},
      {"a sign not in the list stays full-width", 0x815E, 0x8175 /* 「 */, 0x8175},
      {"kana stay", 0x82A0, 0x82A2, 0x82A2},
      {"a cell the corrector left alone keeps its code", 0x8292, 0x8292, 0x8292},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> cells = cellsOf({'/', c.engine, kCellLineEnd});
    // Must be taken before the overwrite below, or no cell would differ from its noted code.
    const std::vector<std::uint16_t> before = characterCodes(cells, 3);
    cells[kTextCellSize + kCellLeadOffset] = static_cast<std::uint8_t>(c.corrected >> 8);
    cells[kTextCellSize + kCellCodeOffset] = static_cast<std::uint8_t>(c.corrected);
    halfWidthChangedCells(cells, before, kDefaults);
    EXPECT_EQ(cells, cellsOf({'/', c.expected, kCellLineEnd})) << c.what;

    // With half-width output off the corrector's choice stands.
    cells = cellsOf({'/', c.corrected, kCellLineEnd});
    halfWidthChangedCells(cells, before, HalfWidthOutput{});
    EXPECT_EQ(cells, cellsOf({'/', c.corrected, kCellLineEnd})) << c.what;
  }
}

}  // namespace
}  // namespace quvel::readpage
