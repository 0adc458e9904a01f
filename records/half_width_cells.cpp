/*
 * Widens single-byte characters before text correction and narrows them afterwards. The codes
 * returned by widenForCorrection are the only record of what each cell held, and
 * narrowAfterCorrection pairs them with the cells by index, so cells must not move between the two
 * calls.
 */
#include "records/half_width_cells.h"

#include <algorithm>

#include "platform/base/half_width.h"
#include "records/text_cells.h"

namespace quvel {

namespace {

TextCell& cellAt(std::span<std::uint8_t> cells, std::size_t i) {
  return *reinterpret_cast<TextCell*>(cells.data() + i * kTextCellSize);
}

void setCode(TextCell& cell, std::uint16_t code) {
  cell.bytes[kCellLeadOffset] = static_cast<std::uint8_t>(code >> 8);
  cell.bytes[kCellCodeOffset] = static_cast<std::uint8_t>(code);
}

}  // namespace

std::vector<std::uint16_t> widenForCorrection(std::span<std::uint8_t> cells, int count,
                                              const HalfWidthOutput& halfWidth) {
  // A negative count becomes 0, and a count beyond the buffer is cut to its whole cells: 5 cells
  // asked of 70 bytes give 3.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), cells.size() / kTextCellSize);
  std::vector<std::uint16_t> before(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    TextCell& cell = cellAt(cells, i);
    const TextCellFields f = readTextCell(cell);
    if (f.sort != TextCellSort::Character) continue;
    before[i] = f.code;
    if (halfWidth.on && f.code < 0x100 && f.rectIndex > 0) setCode(cell, fullWidthForm(f.code));
  }
  return before;
}

void narrowAfterCorrection(std::span<std::uint8_t> cells, std::span<const std::uint16_t> before,
                           const HalfWidthOutput& halfWidth) {
  if (!halfWidth.on) return;
  for (std::size_t i = 0; i < before.size() && (i + 1) * kTextCellSize <= cells.size(); ++i) {
    if (before[i] == 0) continue;
    TextCell& cell = cellAt(cells, i);
    const std::uint16_t code = readTextCell(cell).code;
    if (code == before[i]) continue;
    // An untouched widened cell gets its old byte back directly, without depending on the symbol
    // list; only codes the corrector changed go through that list.
    if (before[i] < 0x100 && code == fullWidthForm(before[i])) {
      setCode(cell, before[i]);
    } else {
      setCode(cell, listedHalfWidth(code, halfWidth.symbols));
    }
  }
}

}  // namespace quvel
