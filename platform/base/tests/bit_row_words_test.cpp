#include "platform/base/bit_row_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/base/bit_pixels.h"

namespace {

// Stretches at every bit offset of a byte and across words, of widths on
// and off the bytes and words, from a row that ends at the stretch's last
// byte: each pixel in its bit, the bits past the stretch 0.
TEST(BitRowWords, SpanHoldsThePixelsOfTheStretchInOrder) {
  std::mt19937 random(7);
  for (const std::int32_t x : {0, 1, 3, 7, 8, 9, 15, 63, 64, 65, 100})
    for (const std::int32_t width : {1, 2, 7, 8, 9, 56, 57, 63, 64, 65, 120, 128, 129, 200}) {
      std::vector<std::uint8_t> row(std::size_t(x + width - 1) / 8 + 1);
      for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
      std::vector<std::uint64_t> words(std::size_t(width + 63) / 64);
      quvel::loadBitRowSpan(row.data(), x, width, words.data());
      for (std::int32_t k = 0; k < std::int32_t(words.size()) * 64; ++k) {
        const bool bit = (words[std::size_t(k) / 64] >> (63 - k % 64)) & 1;
        const bool expected = k < width && quvel::bitPixel(row.data(), x + k);
        ASSERT_EQ(bit, expected) << "x " << x << ", width " << width << ", pixel " << k;
      }
    }
}

TEST(BitRowWords, LoadAndStoreKeepTheBytesPastThem) {
  const std::uint8_t row[3] = {0x80, 0x01, 0xFF};
  EXPECT_EQ(quvel::loadBitRowWord(row, 2), 0x8001000000000000ull);
  std::uint8_t out[3] = {0, 0, 0x5A};
  quvel::storeBitRowWord(0x8001FF0000000000ull, out, 2);
  EXPECT_EQ(out[0], 0x80);
  EXPECT_EQ(out[1], 0x01);
  EXPECT_EQ(out[2], 0x5A);
}

}  // namespace
