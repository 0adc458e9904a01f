/*
 * Checks the helpers for 1-bit rows and for 8 x 8 blocks held in one 64-bit word. Blocks are
 * unpacked to one byte per row and compared pixel by pixel, so the block turns are judged by the
 * single-pixel reader, whose bit order the first test fixes. The random blocks come from a fixed
 * seed and repeat from run to run.
 */
#include "platform/base/bit_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

using Block = std::array<std::uint8_t, 8>;

bool pixel(const Block& b, int x, int y) { return quvel::bitPixel(&b[y], x); }

Block unpack(std::uint64_t word) {
  Block b{};
  quvel::storeBitBlock(word, b.data(), 1);
  return b;
}

TEST(BitPixels, SetClearAndReadOnePixel) {
  std::uint8_t row[2] = {0, 0xFF};
  quvel::setBitPixel(row, 0);
  quvel::setBitPixel(row, 7);
  // Pixel 0 of a byte is its top bit: clearing pixels 9 and 15 takes 0x40 and 0x01 from 0xFF and
  // leaves 0xBE.
  quvel::clearBitPixel(row, 9);
  quvel::putBitPixel(row, 15, false);
  EXPECT_EQ(row[0], 0x81);
  EXPECT_EQ(row[1], 0xBE);
  EXPECT_TRUE(quvel::bitPixel(row, 0));
  EXPECT_FALSE(quvel::bitPixel(row, 1));
  EXPECT_FALSE(quvel::bitPixel(row, 9));
  EXPECT_TRUE(quvel::bitPixel(row, 10));
}

// Every turn against the pixel mapping it promises, on random blocks and
// rows read through a stride.
TEST(BitPixels, BlockTurnsMovePixelsAsPromised) {
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint64_t word = random();
    std::array<std::uint8_t, 24> strided{};
    // Row 0 is the word's top byte. The two bytes between rows stay 0 and must not reach the word.
    for (int r = 0; r < 8; ++r) strided[r * 3] = static_cast<std::uint8_t>(word >> (8 * (7 - r)));
    ASSERT_EQ(quvel::loadBitBlock(strided.data(), 3), word);
    const Block in = unpack(word);
    const Block transposed = unpack(quvel::transposeBitBlock(word));
    const Block left = unpack(quvel::turnBitBlockLeft(word));
    const Block right = unpack(quvel::turnBitBlockRight(word));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The top right pixel (7, 0) goes to (0, 7) when transposed, to (0, 0) when turned left
        // and to (7, 7) when turned right.
        EXPECT_EQ(pixel(transposed, y, x), pixel(in, x, y));
        EXPECT_EQ(pixel(left, y, 7 - x), pixel(in, x, y));
        EXPECT_EQ(pixel(right, 7 - y, x), pixel(in, x, y));
      }
    }
  }
}

// The byte table against the pixels counted one by one, for every byte.
TEST(BitPixels, BlackPixelsInByteCountsEverySetBit) {
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t byte = static_cast<std::uint8_t>(b);
    std::int32_t black = 0;
    for (int x = 0; x < 8; ++x) black += quvel::bitPixel(&byte, x) ? 1 : 0;
    EXPECT_EQ(quvel::blackPixelsInByte(byte), black) << "byte " << b;
  }
}

}  // namespace
