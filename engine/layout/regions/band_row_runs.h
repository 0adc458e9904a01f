#pragma once
// The black runs of one row of bits between two columns, as the region
// features count them (not part of the library's interface).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace dorvane::regions {

// One black run of a line: its first and last position.
struct BandRun {
  std::int32_t start;
  std::int32_t end;
};

// Stores the black runs of `row` within columns x1..x2 (x1 <= x2) into
// `runs` from left to right and returns their number. A run still open at
// x2 ends one column short of it, at x2 - 1. Only the bytes x1 / 8 ..
// x2 / 8 are read. The row is taken eight bytes at a time as one word with
// its leftmost pixel in the top bit; the word's colour changes (each pixel
// against its left neighbour, columns outside x1..x2 left out) open and
// close the runs.
inline std::int32_t bandRowRuns(const std::uint8_t* row, std::int32_t x1, std::int32_t x2, BandRun* runs) {
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  std::int32_t n = 0;
  bool open = false;
  std::int32_t start = 0;
  std::uint64_t left = 0;  // the pixel left of the word, in the top bit
  const std::int32_t firstByte = x1 >> 3, lastByte = x2 >> 3;
  for (std::int32_t b = firstByte; b <= lastByte; b += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + b, std::size_t(std::min(8, lastByte - b + 1)));
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    const std::int32_t base = b * 8;
    std::uint64_t inside = b == firstByte ? ~std::uint64_t{0} >> (x1 & 7) : ~std::uint64_t{0};
    if (x2 - base < 63) inside &= ~std::uint64_t{0} << (63 - (x2 - base));
    word &= inside;
    std::uint64_t changes = (word ^ ((word >> 1) | left)) & inside;
    left = word << 63;
    while (changes != 0) {
      const int at = std::countl_zero(changes);
      changes ^= kTopBit >> at;
      if (open) {
        runs[n++] = BandRun{start, base + at - 1};
      } else {
        start = base + at;
      }
      open = !open;
    }
  }
  if (open) runs[n++] = BandRun{start, x2 - 1};
  return n;
}

}  // namespace dorvane::regions
