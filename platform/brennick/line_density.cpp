#include "platform/brennick/line_density.h"

#include <algorithm>
#include <array>
#include <bit>

namespace quvel::brennick::detail {

namespace {

// kStrokeUnit / p for the pitches p = 1..kLineCellsMax (entry 0 unused).
constexpr auto kPitchShare = [] {
  std::array<std::int32_t, kLineCellsMax + 1> table{};
  for (int p = 1; p <= kLineCellsMax; ++p) table[p] = kStrokeUnit / p;
  return table;
}();

// The masks of a line of `n` cells: the bits of each word that are cells of
// the line.
struct LineMask {
  std::uint64_t word[kLineWords];
  int words;  // words holding at least one cell

  explicit LineMask(std::int32_t n) : words((n + 63) / 64) {
    for (int k = 0; k < kLineWords; ++k) {
      const std::int32_t inLine = std::clamp(n - k * 64, 0, 64);
      word[k] = inLine == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inLine) - 1;
    }
  }
};

void addLineSteps(const std::uint64_t* ink, const LineMask& mask, std::int32_t* steps) {
  auto add = [steps](std::int32_t from, std::int32_t to) {
    const std::int32_t amount = kPitchShare[static_cast<std::size_t>(to - from)];
    steps[from] += amount;
    steps[to] -= amount;
  };
  // A stroke starts at an inked cell whose left neighbour is not inked (or
  // is the line's edge).
  std::int32_t start = -1;  // start of the last stroke seen
  std::int32_t end = 0;     // one past the last inked cell seen
  std::uint64_t carry = 0;  // the last cell of the word before
  for (int k = 0; k < mask.words; ++k) {
    const std::uint64_t cells = ink[k] & mask.word[k];
    if (cells == 0) {
      carry = 0;
      continue;
    }
    for (std::uint64_t starts = cells & ~((cells << 1) | carry); starts != 0; starts &= starts - 1) {
      const std::int32_t i = k * 64 + std::countr_zero(starts);
      if (start >= 0) add(start, i);
      start = i;
    }
    end = k * 64 + 64 - std::countl_zero(cells);
    carry = cells >> 63;
  }
  // The last stroke has no next one: its pitch is its own width, and no
  // inked cell follows it, so it ends after the line's last inked cell.
  if (start >= 0) add(start, end);
}

}  // namespace

void addPitchSteps(const std::uint64_t* ink, std::int32_t n, std::int32_t* steps) {
  // The words past the line's end may not be there to read.
  std::uint64_t line[1][kLineWords] = {};
  std::copy_n(ink, (n + 63) / 64, line[0]);
  addPitchStepsOfLines(line, 1, n, steps);
}

void addPitchStepsOfLines(const std::uint64_t (*lines)[kLineWords], std::int32_t count, std::int32_t n,
                          std::int32_t* steps) {
  const LineMask mask(n);
  for (std::int32_t line = 0; line < count; ++line) addLineSteps(lines[line], mask, steps);
}

}  // namespace quvel::brennick::detail
