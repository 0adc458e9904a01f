/*
 * Checks the 1-bit picture operations (filling, erasing and copying rectangles, quarter and half
 * turns, bytes per pixel, copying and releasing) against results worked out pixel by pixel.
 * Pictures are drawn from art or seeded noise, passed through one operation, then compared as text
 * or through single pixels. Much of it turns on the padded row: clipping and turns go by
 * bytesPerRow * 8 columns rather than by width, so several checks look past the picture's own
 * columns. Forced allocation failures check that a destination keeps what it held.
 */
#include "engine/imageprep/bit_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// Every pixel of the padded rows, as text art.
std::vector<std::string> rowArt(const CPICT_INFO& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.height; ++y) {
    std::string r;
    // Runs to bytesPerRow * 8 instead of width, so ink in the padding shows; toArt stops at the
    // width and would hide it.
    for (int x = 0; x < p.bytesPerRow * 8; ++x) r += imgtest::pixel(p, x, y) ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

// Roughly one pixel in three is black. Different seeds give a source and a destination that can be
// told apart after an operation.
void makeNoise(Pict& p, int w, int h, std::uint32_t seed) {
  imgtest::make(p.p, w, h, 1, [&](int x, int y) { return imgtest::noise(x, y, seed) % 3 == 0 ? 1u : 0u; });
}

TEST(RectOps, EraseAndFillSwapCornersAndStayInsideThePicture) {
  struct Case {
    quvel::Rect rect;
    std::vector<std::string> erased;  // the 12 x 3 black picture (one byte-and-a-half a row) after erasing
  };
  // Rows are 32 pixels; only the first 12 are shown.
  const Case cases[] = {
      {{5, 1, 5, 1}, {"############", "#####.######", "############"}},
      {{9, 2, 2, -4}, {"##........##", "##........##", "##........##"}},
      {{10, 1, 100, 100}, {"############", "##########..", "##########.."}},
      // Wholly outside the picture: nothing changes.
      {{40, 0, 50, 2}, {"############", "############", "############"}},
      {{-9, -9, -1, -1}, {"############", "############", "############"}},
  };
  for (const Case& c : cases) {
    Pict p;
    imgtest::make(p.p, 12, 3, 1, [](int, int) { return 1u; });
    // Corners may come in either order and are clipped afterwards: {9, 2, 2, -4} becomes columns 2
    // to 9 and rows -4 to 2, of which rows 0 to 2 exist.
    eraseImageRect(p.get(), &c.rect);
    EXPECT_EQ(imgtest::toArt(p.p), c.erased) << c.rect.x1 << "," << c.rect.y1;

    // Filling a white picture with the same rectangle gives the inverse.
    Pict q;
    imgtest::make(q.p, 12, 3, 1, [](int, int) { return 0u; });
    fillImageRect(q.get(), &c.rect);
    std::vector<std::string> filled = imgtest::toArt(q.p);
    for (std::size_t y = 0; y < filled.size(); ++y) {
      for (std::size_t x = 0; x < filled[y].size(); ++x) {
        EXPECT_NE(filled[y][x], c.erased[y][x]) << x << "," << y;
      }
    }
  }
}

TEST(RectOps, EraseReachesThePaddingOfTheRow) {
  Pict p;
  imgtest::make(p.p, 10, 2, 1, [](int, int) { return 0u; });
  // Column 31 is the last of the padded row (10 pixels take 4 bytes), far past the width of 10,
  // and is still filled.
  const quvel::Rect all{0, 0, 31, 1};
  fillImageRect(p.get(), &all);
  EXPECT_EQ(rowArt(p.p)[1], std::string(32, '#'));
  // Clipped at column 31, so only columns 30 and 31 of row 0 turn white.
  const quvel::Rect tail{30, 0, 40, 0};
  eraseImageRect(p.get(), &tail);
  EXPECT_EQ(rowArt(p.p)[0], std::string(30, '#') + "..");
}

TEST(RectOps, CopyRectTakesOnlyTheRectangle) {
  Pict src;
  Pict dst;
  makeNoise(src, 40, 6, 3);
  makeNoise(dst, 40, 6, 4);
  std::vector<std::string> before = imgtest::toArt(dst.p);
  // Sorted, this is columns 6 to 37 and rows 1 to 4. Both side edges fall inside a byte, so the
  // neighbouring bits of the destination's edge bytes must survive the copy.
  const quvel::Rect r{37, 4, 6, 1};  // reversed corners
  copyImageRect(src.get(), &r, dst.get());
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 6 && x <= 37 && y >= 1 && y <= 4;
      const char want = inside ? (imgtest::pixel(src.p, x, y) ? '#' : '.') : before[y][x];
      EXPECT_EQ(imgtest::toArt(dst.p)[y][x], want) << x << "," << y;
    }
  }
}

TEST(QuarterTurns, LeftAndRightMoveEveryPixelOfTheRows) {
  // Ten rows: all of them become columns, the short last row group too.
  for (int h : {1, 8, 10, 33}) {
    Pict src;
    makeNoise(src, 21, h, static_cast<std::uint32_t>(h));
    Pict left;
    Pict right;
    ASSERT_EQ(rotateBitImageLeft(src.get(), left.get()), kBitImageOk);
    ASSERT_EQ(rotateBitImageRight(src.get(), right.get()), kBitImageOk);
    // The old height in bits, rounded up to rows of whole 4-byte words: 10 gives 41 / 8 = 5,
    // masked to 4 bytes; 33 gives 64 / 8 = 8.
    const int newBytes = ((h + 31) / 8) & ~3;
    // Padding columns become rows too: 21 pixels lie in 4 bytes, so the turned picture is 32 rows
    // high.
    const int newHeight = src->bytesPerRow * 8;
    for (const Pict* t : {&left, &right}) {
      EXPECT_EQ(t->get()->width, h);
      EXPECT_EQ(t->get()->bytesPerRow, newBytes);
      EXPECT_EQ(t->get()->height, newHeight);
      EXPECT_EQ(t->get()->xResolution, 300);
    }
    int black = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < src->bytesPerRow * 8; ++x) {
        const std::uint32_t v = imgtest::pixel(src.p, x, y);
        black += v;
        ASSERT_EQ(imgtest::pixel(left.p, y, newHeight - 1 - x), v) << h << ": " << x << "," << y;
        // A right turn counts from the end of the padded row. With h = 10, row 0 lands in column
        // 31 and row 9 in column 22, which leaves the padding on the left.
        ASSERT_EQ(imgtest::pixel(right.p, newBytes * 8 - 1 - y, x), v) << h << ": " << x << "," << y;
      }
    }
    // Nothing else is black.
    int leftBlack = 0;
    int rightBlack = 0;
    for (int y = 0; y < newHeight; ++y) {
      for (int x = 0; x < newBytes * 8; ++x) {
        leftBlack += imgtest::pixel(left.p, x, y);
        rightBlack += imgtest::pixel(right.p, x, y);
      }
    }
    // Each source pixel was found at a place of its own, so equal totals mean that no stray pixel
    // was added.
    EXPECT_EQ(leftBlack, black);
    EXPECT_EQ(rightBlack, black);
  }
}

TEST(QuarterTurns, HalfTurnMirrorsRowsAndColumns) {
  Pict src;
  imgtest::fromArt(src.p, {"#.....", "..##..", ".....#"});
  Pict turned;
  ASSERT_EQ(rotateBitImage180(src.get(), turned.get()), kBitImageOk);
  // The mirror axis is that of the 32-pixel row, not of the 6-pixel width: the black pixel at
  // column 5 of the last row goes to 31 - 5 = 26 in the first.
  EXPECT_EQ(rowArt(turned.p), (std::vector<std::string>{std::string(26, '.') + "#.....",
                                                         std::string(26, '.') + "..##..",
                                                         std::string(26, '.') + ".....#"}));
  // Turned in place and back again.
  ASSERT_EQ(rotateBitImage180(turned.get(), turned.get()), kBitImageOk);
  EXPECT_EQ(imgtest::toArt(turned.p), imgtest::toArt(src.p));
}

TEST(QuarterTurns, FailuresLeaveTheDestination) {
  Pict src;
  makeNoise(src, 20, 9, 1);
  Pict dst;
  makeNoise(dst, 5, 5, 2);
  const std::vector<std::string> before = imgtest::toArt(dst.p);
  using Turn = int (*)(const CPICT_INFO*, CPICT_INFO*);
  for (Turn turn : {Turn(rotateBitImageLeft), Turn(rotateBitImageRight), Turn(rotateBitImage180)}) {
    for (unsigned long nth : {1ul, 2ul}) {
      // With no second allocation to fail, the half turn would succeed and replace the destination
      // that the check below expects unchanged.
      if (turn == Turn(rotateBitImage180) && nth == 2) continue;  // one allocation only
      quvel::alloc::FailNthAllocation fail(nth);
      EXPECT_EQ(turn(src.get(), dst.get()), kBitImageNoMemory);
    }
    EXPECT_EQ(imgtest::toArt(dst.p), before);
  }
  Pict grey;
  // A quarter turn refuses an 8-bit picture.
  imgtest::make(grey.p, 4, 4, 8, [](int, int) { return 255u; });
  EXPECT_EQ(rotateBitImageLeft(grey.get(), dst.get()), kBitImageBadArgument);
}

TEST(ByteImages, ExpandAndPackRoundTrip) {
  Pict src;
  imgtest::fromArt(src.p, {"#..#......", ".##.....##", "........#."});
  Pict bytes;
  const quvel::Rect r{9, 2, 1, 0};  // reversed: columns 1..9, rows 0..2
  // One byte per pixel with no row padding: columns 1 to 9 give 9 bytes a row, and column c goes
  // to byte c - 1. The byte keeps the bit's place in its source byte, so column 3 gives 0x80 >> 3
  // = 0x10.
  ASSERT_EQ(expandBitRectToBytes(src.get(), &r, bytes.get()), kBitImageOk);
  EXPECT_EQ(bytes->bitsPerPixel, 8);
  EXPECT_EQ(bytes->bytesPerRow, 9);
  EXPECT_EQ(bytes->height, 3);
  // Each byte is the pixel's own bit.
  EXPECT_EQ(bytes->pixels[0], 0);
  EXPECT_EQ(bytes->pixels[2], 0x10);       // column 3
  EXPECT_EQ(bytes->pixels[9 + 0], 0x40);   // row 1, column 1
  EXPECT_EQ(bytes->pixels[9 + 8], 0x40);   // row 1, column 9
  EXPECT_EQ(bytes->pixels[18 + 7], 0x80);  // row 2, column 8

  Pict packed;
  // The black bytes hold 0x10, 0x40 or 0x80, and each must pack to a set bit, whichever bit it
  // carries.
  ASSERT_EQ(packBytesToBitImage(bytes.get(), packed.get()), kBitImageOk);
  EXPECT_EQ(packed->bytesPerRow, 4);  // 9 / 8 + 1 = 2, rounded up to 4
  EXPECT_EQ(packed->width, 32);
  EXPECT_EQ(packed->height, 3);
  EXPECT_EQ(rowArt(packed.p), (std::vector<std::string>{"..#" + std::string(29, '.'),
                                                         "##.....##" + std::string(23, '.'),
                                                         ".......#." + std::string(23, '.')}));
  // Starts past the 32 columns of the padded row, so clipping leaves nothing to expand.
  const quvel::Rect outside{40, 0, 50, 2};
  EXPECT_EQ(expandBitRectToBytes(src.get(), &outside, bytes.get()), kBitImageBadArgument);
}

TEST(ByteImages, ReverseByteBitsMirrors) {
  for (int v = 0; v < 256; ++v) {
    std::uint8_t out = 0;
    reverseByteBits(&out, static_cast<std::uint8_t>(v));
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ((out >> bit) & 1, (v >> (7 - bit)) & 1) << v;
  }
}

TEST(Pictures, CopyPictImageOwnsItsPixels) {
  Pict src;
  makeNoise(src, 30, 7, 9);
  Pict copy;
  ASSERT_EQ(copyPictImage(src.get(), copy.get()), kBitImageOk);
  // Separate buffers, so that changing or releasing one picture leaves the other intact.
  EXPECT_NE(copy->pixels, src->pixels);
  EXPECT_EQ(imgtest::toArt(copy.p), imgtest::toArt(src.p));
  Pict other;
  quvel::alloc::FailNthAllocation fail(1);
  EXPECT_EQ(copyPictImage(src.get(), other.get()), kBitImageNoMemory);
  EXPECT_EQ(other->pixels, nullptr);
}

TEST(Pictures, ClearPageImageReleasesTheWholeSlot) {
  CPICT_INFO slot[kPageImageSlotSize];
  // Entries that get no image below, such as 2, must still be valid empty pictures when the slot
  // is cleared.
  for (CPICT_INFO& p : slot) InitCPictInfo(&p);
  // Taken before the images are made, so an equal count after clearing shows that every block was
  // released.
  const std::size_t live = quvel::alloc::allocLiveBlocks();
  for (int i : {0, 1, 3, 4}) {
    imgtest::make(slot[i], 16, 4, i == 1 ? 8 : 1, [](int, int) { return 0u; });
  }
  clearPageImage(slot);
  for (const CPICT_INFO& p : slot) EXPECT_EQ(p.pixels, nullptr);
  EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live);
  // A null slot is accepted and does nothing.
  clearPageImage(nullptr);
}

TEST(Pictures, AllocZeroedGivesZeroBytes) {
  std::uint8_t* p = allocZeroed(100);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
  IFREE(p, 100);
}

}  // namespace
