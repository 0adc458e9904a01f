/*
 * Checks the conversion between picture records and device-independent bitmaps in both directions.
 * Pictures are turned into a header block plus rows, converted back and compared, while hand-built
 * bitmaps cover bottom-up rows, an inverted 1-bit palette and sizes that do not fit. The last test
 * forces an allocation failure and an unpadded row length.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

namespace {

// Header, colour table and rows of the picture's bitmap.
struct Dib {
  std::vector<std::uint8_t> front, rows;
};

// The header block comes from ConvertCPictToDIB, the rows from the picture itself. Both are copied
// into vectors, so the result outlives the header, which must go back through MIClearDIBHeader.
Dib toDib(const CPICT_INFO& p) {
  std::uint8_t* header = nullptr;
  EXPECT_EQ(ConvertCPictToDIB(&p, &header), kImgOk);
  quvel::BitmapInfoHeader h;
  quvel::unpackBitmapInfoHeader(std::span<const std::uint8_t>(header, 40), h);
  Dib d;
  // A colour table entry takes four bytes, so 16 colours give 40 + 64 = 104 bytes.
  d.front.assign(header, header + 40 + h.clrUsed * 4);
  d.rows.assign(p.pixels, p.pixels + std::size_t(p.bytesPerRow) * p.height);
  MIClearDIBHeader(&header);
  EXPECT_EQ(header, nullptr);
  return d;
}

}  // namespace

TEST(DibConversion, RoundTripKeepsPixelsDepthsAndResolution) {
  for (int bits : {1, 4, 8, 24}) {
    Pict p, back;
    make(p.p, 13, 5, bits, [&](int x, int y) {
      const std::uint32_t n = noise(x, y);
      return bits == 1 ? n & 1 : bits == 4 ? n & 15 : bits == 8 ? n & 255 : n & 0xFFFFFF;
    }, 400);
    const Dib d = toDib(p.p);
    quvel::BitmapInfoHeader h;
    quvel::unpackBitmapInfoHeader(d.front, h);
    EXPECT_EQ(h.height, -5);  // rows top-down, exactly the picture's
    ASSERT_EQ(ConvertDIBToCPict(back.get(), d.front.data(), d.front.size(), d.rows.data(), d.rows.size()), kImgOk);
    EXPECT_TRUE(samePixels(p.p, back.p)) << bits;
    EXPECT_EQ(back->xResolution, 400);
    EXPECT_EQ(back->yResolution, 400);
    EXPECT_EQ(back->colorTable == nullptr, bits != 4) << "grey ramp becomes grey";
  }
}

TEST(DibConversion, BottomUpBitmapsAndWhiteIndexOneAreNormalised) {
  // A 1-bit bitmap whose index 1 is white, stored bottom-up.
  quvel::BitmapInfoHeader h;
  h.width = 3;
  h.height = 2;
  h.bitCount = 1;
  const std::uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  const std::uint8_t rows[8] = {0xC0, 0, 0, 0, 0x60, 0, 0, 0};  // bottom row "##." (white), top ".##" white
  const auto dib = quvel::packDib(h, palette, rows);
  Pict p;
  p->xResolution = 150;  // kept: the bitmap has no resolution
  // The front is 40 header bytes plus two palette entries, 48 in all; the rows are two of four
  // bytes each.
  ASSERT_EQ(ConvertDIBToCPict(p.get(), dib.data(), 48, dib.data() + 48, 8), kImgOk);
  // The top row's bits 011 mean black, white, white, hence "#.."; the bottom row's 110 gives
  // "..#".
  EXPECT_EQ(toArt(p.p), (std::vector<std::string>{"#..", "..#"}));
  EXPECT_EQ(p->xResolution, 150);
  EXPECT_EQ(pixel(p.p, 3, 0), 0u);  // padding stays white
}

TEST(DibConversion, RejectsBitmapsThatDoNotAddUp) {
  quvel::BitmapInfoHeader h;
  h.width = 100;
  h.height = 100;
  h.bitCount = 8;
  // A full 8-bit table has 256 entries of four bytes, so the front is complete and only the rows
  // are short.
  std::vector<std::uint8_t> front(40 + 1024);
  quvel::packBitmapInfoHeader(h, front.data());
  std::vector<std::uint8_t> rows(100 * 99);  // one row short
  Pict p;
  EXPECT_EQ(ConvertDIBToCPict(p.get(), front.data(), front.size(), rows.data(), rows.size()), kImgInvalid);
  // Thirty bytes cannot hold the 40-byte header.
  EXPECT_EQ(ConvertDIBToCPict(p.get(), front.data(), 30, rows.data(), rows.size()), kImgInvalid);
  EXPECT_EQ(p->pixels, nullptr);
}

TEST(DibConversion, HeaderReportsOutOfMemoryAndOddRows) {
  Pict p;
  make(p.p, 8, 2, 8, [](int, int) { return 0u; });
  std::uint8_t* header = nullptr;
  {
    // The inner block ends the forced failure before the later calls.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(ConvertCPictToDIB(p.get(), &header), kImgNoMemory);
  }
  EXPECT_EQ(header, nullptr);
  p->bytesPerRow = 9;  // still holds a row, but is not a bitmap row
  EXPECT_EQ(ConvertCPictToDIB(p.get(), &header), kImgInvalid);
  p->bytesPerRow = 8;
  MIFreeMemory(nullptr);
}
