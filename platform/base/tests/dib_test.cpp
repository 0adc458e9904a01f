/*
 * Builds small bitmaps in memory and checks that the validator reports their layout and refuses
 * damaged copies with the error that fits. One bitmap has the 40-byte info header with 4-byte
 * palette entries, the other the 12-byte core header with 3-byte entries. Most damage is one
 * overwritten header field or a block cut short, so the expected offsets follow from the sizes of
 * header, palette and rows.
 */
#include "platform/base/dib.h"

#include <gtest/gtest.h>

#include "platform/base/byte_order.h"

using namespace quvel;

namespace {

// A 1-bit 9 x 3 bitmap: rows of 4 bytes, two colours.
std::vector<std::uint8_t> smallBitmap() {
  // The positive height means that the rows are stored bottom up. The whole block is 40 + 8 + 12 =
  // 60 bytes.
  BitmapInfoHeader h;
  h.width = 9;
  h.height = 3;
  h.bitCount = 1;
  const std::uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  const std::vector<std::uint8_t> rows(12, 0xFF);
  return packDib(h, palette, rows);
}

}  // namespace

TEST(Dib, ValidBitmapLayout) {
  auto block = smallBitmap();
  DibLayout layout;
  ASSERT_EQ(validateDib(block, layout), DibError::None);
  EXPECT_EQ(layout.width, 9u);
  EXPECT_EQ(layout.height, 3u);
  EXPECT_FALSE(layout.topDown);
  EXPECT_EQ(layout.colourCount, 2u);
  EXPECT_EQ(layout.stride, 4u);
  EXPECT_EQ(layout.paletteOffset + layout.colourCount * 4, 48u);
}

TEST(Dib, StridePadsToFourBytes) {
  // Rows are rounded up to whole 32-bit units: 33 pixels of 1 bit need two units, 8 bytes, and 3
  // pixels of 24 bits are 72 bits, so three units, 12 bytes.
  EXPECT_EQ(dibStride(1, 1), 4u);
  EXPECT_EQ(dibStride(33, 1), 8u);
  EXPECT_EQ(dibStride(3, 24), 12u);
  EXPECT_EQ(dibStride(5, 8), 8u);
  EXPECT_EQ(dibStride(7, 4), 4u);
}

TEST(Dib, HeadersThatLieAreRejected) {
  struct Case {
    const char* name;
    std::size_t offset;  // header field to overwrite
    std::uint32_t value;
    int width;           // 2 or 4 bytes
    DibError expected;
  };
  // The block holds 12 bytes of pixels. Height 4 would need 16, and width 33 makes the stride 8
  // and needs 24. The minimum height has no positive counterpart in 32 bits, and the largest one
  // times the stride of 4 does not fit in 32 bits, so the size has to be computed wider.
  const Case cases[] = {
      {"height larger than the rows", 8, 4, 4, DibError::PixelsTruncated},
      {"top-down height too large", 8, static_cast<std::uint32_t>(-4), 4, DibError::PixelsTruncated},
      {"width past the stride", 4, 33, 4, DibError::PixelsTruncated},
      {"zero width", 4, 0, 4, DibError::BadWidth},
      {"negative width", 4, static_cast<std::uint32_t>(-9), 4, DibError::BadWidth},
      {"zero height", 8, 0, 4, DibError::BadHeight},
      {"minimum height", 8, 0x80000000u, 4, DibError::BadHeight},
      {"two planes", 12, 2, 2, DibError::BadPlanes},
      {"16 bits", 14, 16, 2, DibError::BadBitCount},
      {"run-length compressed", 16, 1, 4, DibError::Compressed},
      {"three colours on 1 bit", 32, 3, 4, DibError::BadColourCount},
      {"header size between core and info", 0, 16, 4, DibError::BadHeaderSize},
      {"header size past the block", 0, 4000, 4, DibError::BadHeaderSize},
      {"huge height overflows", 8, 0x7FFFFFFF, 4, DibError::PixelsTruncated},
  };
  for (const auto& c : cases) {
    auto block = smallBitmap();
    // Planes and bit count are neighbouring 16-bit fields; a 4-byte write at offset 12 would also
    // clear the bit count and spoil the case.
    if (c.width == 2)
      writeLe16(block.data() + c.offset, static_cast<std::uint16_t>(c.value));
    else
      writeLe32(block.data() + c.offset, c.value);
    DibLayout layout;
    EXPECT_EQ(validateDib(block, layout), c.expected) << c.name;
  }
}

TEST(Dib, TruncatedBlocksAreRejected) {
  auto block = smallBitmap();
  DibLayout layout;
  // 39 bytes cut the header itself, 44 leave room for one of the two palette entries, and the last
  // cut takes one byte from the pixels.
  EXPECT_EQ(validateDib(std::span(block).first(39), layout), DibError::TooShort);
  EXPECT_EQ(validateDib(std::span(block).first(44), layout), DibError::BadColourCount);
  EXPECT_EQ(validateDib(std::span(block).first(block.size() - 1), layout), DibError::PixelsTruncated);
}

// A 1-bit 9 x 2 bitmap with the 12-byte core header and 3-byte entries.
std::vector<std::uint8_t> coreBitmap() {
  // Header, two 3-byte entries and two rows of 4 bytes: 26 bytes, with the pixels from offset 18.
  std::vector<std::uint8_t> block(12 + 6 + 8, 0);
  writeLe32(block.data(), 12);
  writeLe16(block.data() + 4, 9);
  writeLe16(block.data() + 6, 2);
  writeLe16(block.data() + 8, 1);
  writeLe16(block.data() + 10, 1);
  block[15] = block[16] = block[17] = 255;  // entry 1 white
  return block;
}

TEST(Dib, CoreHeaderHasThreeByteEntries) {
  auto block = coreBitmap();
  DibLayout layout;
  ASSERT_EQ(validateDib(block, layout), DibError::None);
  EXPECT_TRUE(layout.coreHeader);
  EXPECT_EQ(layout.width, 9u);
  EXPECT_EQ(layout.height, 2u);
  EXPECT_FALSE(layout.topDown);
  EXPECT_EQ(layout.colourCount, 2u);
  EXPECT_EQ(layout.colourEntryBytes, 3u);
  EXPECT_EQ(layout.bitsOffset, 18u);
  EXPECT_EQ(validateDib(std::span(block).first(block.size() - 1), layout), DibError::PixelsTruncated);
  EXPECT_EQ(validateDib(std::span(block).first(17), layout), DibError::BadColourCount);
  EXPECT_EQ(validateDib(std::span(block).first(11), layout), DibError::TooShort);
  writeLe16(block.data() + 10, 16);
  EXPECT_EQ(validateDib(block, layout), DibError::BadBitCount);
}

TEST(Dib, SeparatePixelBlockIsCheckedToo) {
  auto block = smallBitmap();
  DibLayout layout;
  // The first 48 bytes are header and palette only; the pixels are given just as a byte count,
  // which must reach 3 rows of 4.
  EXPECT_EQ(validateDibParts(std::span(block).first(48), 12, layout), DibError::None);
  EXPECT_EQ(validateDibParts(std::span(block).first(48), 11, layout), DibError::PixelsTruncated);
}

TEST(Dib, ResolutionConversions) {
  // 400 dpi is 15748.03 pixels per metre, and 15748 goes back to 399.9992 dpi, so both ways must
  // round to nearest; cutting off the fraction would give 399.
  EXPECT_EQ(dpiToPelsPerMeter(400), 15748);
  EXPECT_EQ(pelsPerMeterToDpi(15748), 400);
  EXPECT_EQ(pelsPerMeterToDpi(dpiToPelsPerMeter(200)), 200);
}
