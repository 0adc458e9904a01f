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

// The first cell at or after `from` that is not inked; n when there is none.
std::int32_t strokeEnd(const std::uint64_t* ink, std::int32_t from, std::int32_t n) {
  for (std::int32_t word = from / 64; word < kLineWords && word * 64 < n; ++word) {
    std::uint64_t v = ~ink[word];
    if (word == from / 64) v &= ~std::uint64_t{0} << (from % 64);
    if (v != 0) return std::min(n, word * 64 + std::countr_zero(v));
  }
  return n;
}

}  // namespace

void addPitchSteps(const std::uint64_t* ink, std::int32_t n, std::int32_t* steps) {
  auto add = [steps](std::int32_t from, std::int32_t to) {
    const std::int32_t amount = kPitchShare[static_cast<std::size_t>(to - from)];
    steps[from] += amount;
    steps[to] -= amount;
  };
  // A stroke starts at an inked cell whose left neighbour is not inked (or
  // is the line's edge); the cells from n on are masked off.
  std::uint64_t cells[kLineWords];
  for (int k = 0; k < kLineWords; ++k) {
    const std::int32_t inLine = std::clamp(n - k * 64, 0, 64);
    cells[k] = inLine == 64 ? ink[k] : ink[k] & ((std::uint64_t{1} << inLine) - 1);
  }
  std::int32_t start = -1;  // start of the last stroke seen
  std::uint64_t carry = 0;  // the last cell of the word before
  for (int k = 0; k < kLineWords; ++k) {
    for (std::uint64_t starts = cells[k] & ~((cells[k] << 1) | carry); starts != 0; starts &= starts - 1) {
      const std::int32_t i = k * 64 + std::countr_zero(starts);
      if (start >= 0) add(start, i);
      start = i;
    }
    carry = cells[k] >> 63;
  }
  // The last stroke has no next one: its pitch is its own width.
  if (start >= 0) add(start, strokeEnd(ink, start, n));
}

}  // namespace quvel::brennick::detail
