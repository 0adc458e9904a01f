#include "records/half_width_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "records/text_cells.h"

namespace quvel {
namespace {

// Character cells with rectangle `rect`, a line-end marker after them.
std::vector<std::uint8_t> cellsOf(const std::vector<std::uint16_t>& codes, std::int16_t rect = 1) {
  std::vector<std::uint8_t> cells((codes.size() + 1) * kTextCellSize, 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    cells[i * kTextCellSize + kCellLeadOffset] = static_cast<std::uint8_t>(codes[i] >> 8);
    cells[i * kTextCellSize + kCellCodeOffset] = static_cast<std::uint8_t>(codes[i]);
    cells[i * kTextCellSize + kCellRectOffset] = static_cast<std::uint8_t>(rect);
    cells[i * kTextCellSize + kCellRectOffset + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(rect) >> 8);
  }
  cells[codes.size() * kTextCellSize + kCellCodeOffset] = kCellLineEnd;
  return cells;
}

std::uint16_t codeAt(const std::vector<std::uint8_t>& cells, std::size_t i) {
  return static_cast<std::uint16_t>(cells[i * kTextCellSize + kCellLeadOffset] << 8 |
                                    cells[i * kTextCellSize + kCellCodeOffset]);
}

// The program's default list holds the ASCII signs, among them ／ and ？
// (lead byte low).
const HalfWidthOutput kDefaults{true, {0x5E81, 0x4881}};

// The corrector sees full-width forms and its choices come back in the
// width recognition gives them; what it leaves is as recognition wrote it.
TEST(HalfWidthCells, TheCorrectorWorksOnFullWidthFormsAndItsChoicesGetTheHalfWidthOutput) {
  struct Case {
    const char* what;
    std::uint16_t engine;     // as recognition wrote the cell
    std::uint16_t seen;       // what the corrector is given
    std::uint16_t corrected;  // what it puts in
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"a letter it leaves keeps its byte", 'u', 0x8295 /* ｕ */, 0x8295, 'u'},
      {"a letter's case it mends", 'U', 0x8274 /* Ｕ */, 0x8295, 'u'},
      {"a letter it reads as kana", 'N', 0x826D /* Ｎ */, 0x8393 /* ン */, 0x8393},
      {"a sign it leaves", '/', 0x815E /* ／ */, 0x815E, '/'},
      {"a letter it puts for kana", 0x8393, 0x8393, 0x8292 /* ｒ */, 'r'},
      {"a digit it puts for a sign", 0x8160 /* 〜 */, 0x8160, 0x8250 /* １ */, '1'},
      {"a listed sign it puts in", 0x8144 /* ． */, 0x8144, 0x8148 /* ？ */, '?'},
      {"a sign not in the list stays full-width", 0x8148, 0x8148, 0x8175 /* 「 */, 0x8175},
      {"kana stay", 0x82A0, 0x82A0, 0x82A2, 0x82A2},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> cells = cellsOf({0x82A0, c.engine});
    const std::vector<std::uint16_t> before = widenForCorrection(cells, 3, kDefaults);
    EXPECT_EQ(codeAt(cells, 1), c.seen) << c.what;
    cells[kTextCellSize + kCellLeadOffset] = static_cast<std::uint8_t>(c.corrected >> 8);
    cells[kTextCellSize + kCellCodeOffset] = static_cast<std::uint8_t>(c.corrected);
    narrowAfterCorrection(cells, before, kDefaults);
    EXPECT_EQ(cells, cellsOf({0x82A0, c.expected})) << c.what;
  }
}

TEST(HalfWidthCells, WithoutHalfWidthOutputOrOutsideJapaneseFieldsNothingIsWidened) {
  // Half-width output off: the corrector's full-width choice stands.
  std::vector<std::uint8_t> cells = cellsOf({0x8393});
  std::vector<std::uint16_t> before = widenForCorrection(cells, 2, HalfWidthOutput{});
  cells[kCellLeadOffset] = 0x82;  // ｒ
  cells[kCellCodeOffset] = 0x92;
  narrowAfterCorrection(cells, before, HalfWidthOutput{});
  EXPECT_EQ(codeAt(cells, 0), 0x8292);

  // No rectangle (ruby) or a negative one (a Western field): as written.
  for (const std::int16_t rect : {0, -1}) {
    cells = cellsOf({'u'}, rect);
    const std::vector<std::uint8_t> written = cells;
    before = widenForCorrection(cells, 2, kDefaults);
    EXPECT_EQ(cells, written);
    narrowAfterCorrection(cells, before, kDefaults);
    EXPECT_EQ(cells, written);
  }
}

}  // namespace
}  // namespace quvel
