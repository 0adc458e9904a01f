#pragma once
// Pixels of 1-bit rows and 8 x 8 pixel blocks, the one definition every
// library uses: bit 7 of a byte is the leftmost pixel, a set bit is black.
//
// A block is held as one 64-bit word: row 0 in the highest byte, the
// leftmost pixel of a row in bit 7 of its byte.

#include <cstddef>
#include <cstdint>

namespace quvel {

// The bit of pixel x within its byte.
constexpr std::uint8_t bitPixelMask(std::int32_t x) { return static_cast<std::uint8_t>(0x80u >> (x & 7)); }

constexpr bool bitPixel(const std::uint8_t* row, std::int32_t x) { return (row[x >> 3] & bitPixelMask(x)) != 0; }
constexpr void setBitPixel(std::uint8_t* row, std::int32_t x) { row[x >> 3] |= bitPixelMask(x); }
constexpr void clearBitPixel(std::uint8_t* row, std::int32_t x) {
  row[x >> 3] &= static_cast<std::uint8_t>(~bitPixelMask(x));
}
constexpr void putBitPixel(std::uint8_t* row, std::int32_t x, bool black) {
  if (black) {
    setBitPixel(row, x);
  } else {
    clearBitPixel(row, x);
  }
}

// Black pixels of one byte of a row, from a table: the libraries are built
// for the base x86-64, where std::popcount is a call into the runtime.
inline constexpr auto kBlackPixelsInByte = [] {
  struct Table {
    std::uint8_t count[256];
  } table{};
  for (int b = 0; b < 256; ++b) table.count[b] = static_cast<std::uint8_t>((b & 1) + table.count[b >> 1]);
  return table;
}();

constexpr std::int32_t blackPixelsInByte(std::uint8_t byte) { return kBlackPixelsInByte.count[byte]; }

// The black pixels of each byte of a 64-bit word, in that byte (0 to 8).
constexpr std::uint64_t blackPixelsPerByte(std::uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555u;
  word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
  return (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
}

// The sum of the eight bytes of a word: folded into four 16-bit lanes first,
// so that sums past 255 stay whole.
constexpr std::int32_t sumOfBytes(std::uint64_t word) {
  word = (word & 0x00FF00FF00FF00FFu) + ((word >> 8) & 0x00FF00FF00FF00FFu);
  return static_cast<std::int32_t>((word * 0x0001000100010001u) >> 48);
}

// Black pixels of a 64-bit word of pixels.
constexpr std::int32_t blackPixelsInWord(std::uint64_t word) { return sumOfBytes(blackPixelsPerByte(word)); }

// Each byte with its bits in reverse order, from a table: turns the pixels of
// a byte of a row into bits that count from the leftmost pixel up.
inline constexpr auto kReversedBitsInByte = [] {
  struct Table {
    std::uint8_t bits[256];
  } table{};
  for (int b = 0; b < 256; ++b) table.bits[b] = static_cast<std::uint8_t>(((b & 1) << 7) | (table.bits[b >> 1] >> 1));
  return table;
}();

constexpr std::uint8_t reversedBitsInByte(std::uint8_t byte) { return kReversedBitsInByte.bits[byte]; }

// Reverses the order of a block's rows.
constexpr std::uint64_t flipBitBlockRows(std::uint64_t block) { return __builtin_bswap64(block); }

// Transposes a block: pixel (x, y) goes to (y, x).
constexpr std::uint64_t transposeBitBlock(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

// Turns a block a quarter turn counter-clockwise: pixel (x, y) goes to
// (y, 7 - x), the rightmost column becomes the top row.
constexpr std::uint64_t turnBitBlockLeft(std::uint64_t block) { return flipBitBlockRows(transposeBitBlock(block)); }

// Turns a block a quarter turn clockwise: pixel (x, y) goes to (7 - y, x),
// the leftmost column becomes the top row.
constexpr std::uint64_t turnBitBlockRight(std::uint64_t block) { return transposeBitBlock(flipBitBlockRows(block)); }

// Loads the eight rows of a block, `stride` bytes apart.
inline std::uint64_t loadBitBlock(const std::uint8_t* first, std::int32_t stride) {
  std::uint64_t block = 0;
  for (int r = 0; r < 8; ++r) block = (block << 8) | first[static_cast<std::ptrdiff_t>(r) * stride];
  return block;
}

// Stores the eight rows of a block, `stride` bytes apart.
inline void storeBitBlock(std::uint64_t block, std::uint8_t* first, std::int32_t stride) {
  for (int r = 0; r < 8; ++r) {
    first[static_cast<std::ptrdiff_t>(r) * stride] = static_cast<std::uint8_t>(block >> (8 * (7 - r)));
  }
}

}  // namespace quvel
