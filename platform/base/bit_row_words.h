#pragma once
// Pixels of a 1-bit row eight bytes at a time, as one 64-bit word whose top
// bit is the first pixel (bit 7 of the first byte):
// - loadBitRowWord: up to eight bytes of a row as a word
// - storeBitRowWord: a word's top bytes back into a row
// - loadBitRowSpan: a stretch of a row from any pixel as words

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quvel {

// The first `bytes` (1 to 8) bytes of a row from `first` as one word, the
// first pixel in the top bit; the bits past them are 0.
inline std::uint64_t loadBitRowWord(const std::uint8_t* first, std::size_t bytes) {
  std::uint8_t eight[8] = {};
  std::memcpy(eight, first, bytes);
  std::uint64_t word;
  std::memcpy(&word, eight, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Stores the top `bytes` (1 to 8) bytes of a word made by loadBitRowWord
// back into the row from `first`; the bytes after them stay as they are.
inline void storeBitRowWord(std::uint64_t word, std::uint8_t* first, std::size_t bytes) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::uint8_t eight[8];
  std::memcpy(eight, &word, sizeof word);
  std::memcpy(first, eight, bytes);
}

// Pixels x to x + width - 1 (width >= 1) of a row as (width + 63) / 64
// words, pixel x in the top bit of words[0]; the bits past the stretch are
// 0. Reads no byte of the row past the one holding pixel x + width - 1.
inline void loadBitRowSpan(const std::uint8_t* row, std::int32_t x, std::int32_t width, std::uint64_t* words) {
  const std::size_t last = std::size_t(x + width - 1) >> 3;  // the last byte read
  const std::size_t count = std::size_t(width + 63) / 64;
  const unsigned shift = unsigned(x) & 7;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t first = (std::size_t(x) >> 3) + 8 * i;
    std::uint64_t word = loadBitRowWord(row + first, std::min<std::size_t>(8, last - first + 1));
    // The pixels shifted in from the ninth byte, when the stretch reaches it.
    if (shift != 0) word = (word << shift) | (first + 8 <= last ? std::uint64_t{row[first + 8]} >> (8 - shift) : 0);
    words[i] = word;
  }
  const unsigned past = unsigned(count * 64 - std::size_t(width));  // bits of the last word past the stretch
  if (past != 0) words[count - 1] &= ~std::uint64_t{0} << past;
}

}  // namespace quvel
