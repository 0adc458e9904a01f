/*
 * Tests the picture record itself: row length, creation, clearing, copying and the consistency
 * check. Callers fill in the geometry first, and creation then allocates the pixels and, where a
 * colour count is set, the table. The failure cases check that a refused or failed call leaves no
 * pixels behind in a new record and no changes in an existing copy destination.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

TEST(PictRecord, CalculateCjePadsRowsToFourBytes) {
  struct Case {
    // 33 pixels at 1 bit need 5 bytes, rounded up to 8; 3 pixels at 24 bits need 9, rounded to 12.
    // A width of zero or less, or an unsupported depth such as 2, gives 0.
    int width, bits, bytes;
  } cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {7, 4, 4}, {9, 4, 8}, {5, 8, 8}, {3, 24, 12}, {5, 24, 16},
               {0, 8, 0}, {10, 2, 0}, {-3, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(CalculateCje(c.width, c.bits), c.bytes) << c.width << "x" << c.bits;
}

TEST(PictRecord, CreateAllocatesZeroedPixelsAndClearReleases) {
  Pict p;
  p->width = 13;
  p->height = 5;
  p->bitsPerPixel = 24;
  p->xResolution = 400;
  ASSERT_EQ(CreateNewImageToCPictInfo(p.get()), kImgOk);
  // 13 * 3 = 39 bytes, padded to 40.
  EXPECT_EQ(p->bytesPerRow, 40);
  EXPECT_EQ(CheckCPictParameter(p.get()), 1);
  for (int i = 0; i < 40 * 5; ++i) ASSERT_EQ(p->pixels[i], 0);
  ClearCPictInfo(p.get());
  EXPECT_EQ(p->pixels, nullptr);
  EXPECT_EQ(p->width, 0);
  ClearCPictInfo(p.get());  // an empty record stays empty
  ClearCPictInfo(nullptr);
}

TEST(PictRecord, CreateKeepsAGivenRowLengthAndCopiesABorrowedPalette) {
  PictColor borrowed[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  Pict p;
  p->width = 5;
  p->height = 2;
  p->bitsPerPixel = 8;
  // Five pixels would need only 8 bytes; the longer row must be kept.
  p->bytesPerRow = 12;
  p->colorCount = 3;
  p->colorTable = borrowed;
  ASSERT_EQ(CreateNewImageToCPictInfo(p.get()), kImgOk);
  EXPECT_EQ(p->bytesPerRow, 12);
  // The record must end up with a table of its own, since the borrowed one is a local array that
  // it could not release.
  ASSERT_NE(p->colorTable, borrowed);
  EXPECT_EQ(p->colorTable[2].b, 9);
}

TEST(PictRecord, CreateRejectsBadGeometry) {
  struct Case {
    // 9 pixels do not fit the given 8-byte row. 70000 x 1 at 1 bit would take only 8752 bytes, so
    // it is the side length that is refused there.
    int w, h, bits, bpr;
    short result;
  } cases[] = {{0, 5, 8, 0, kImgInvalid},       {5, -1, 8, 0, kImgInvalid}, {5, 5, 3, 0, kImgInvalid},
               {9, 5, 8, 8, kImgInvalid},       {70000, 1, 1, 0, kImgTooLarge},
               {60000, 60000, 24, 0, kImgTooLarge}};
  for (const auto& c : cases) {
    Pict p;
    p->width = c.w;
    p->height = c.h;
    p->bitsPerPixel = static_cast<std::int16_t>(c.bits);
    p->bytesPerRow = c.bpr;
    EXPECT_EQ(CreateNewImageToCPictInfo(p.get()), c.result) << c.w << "x" << c.h << "x" << c.bits;
    EXPECT_EQ(p->pixels, nullptr);
  }
}

TEST(PictRecord, CreateReportsOutOfMemory) {
  // A 4-bit picture needs both pixels and a colour table, so each of the two allocations is made
  // to fail in turn.
  for (unsigned long nth : {1ul, 2ul}) {
    Pict p;
    p->width = 4;
    p->height = 4;
    p->bitsPerPixel = 4;
    p->colorCount = 16;
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(CreateNewImageToCPictInfo(p.get()), kImgNoMemory);
    EXPECT_EQ(p->pixels, nullptr);
  }
}

TEST(PictRecord, CopyIsDeepAndReusesASameSizedBuffer) {
  Pict src, dst;
  make(src.p, 11, 3, 4, [](int x, int y) { return (x + y) % 16; });
  // The padding past each row's pixels is copied as it is too.
  const std::size_t used = (std::size_t(src->width) * 4 + 7) / 8, bytes = std::size_t(src->bytesPerRow) * 3;
  // 11 pixels of 4 bits use 6 of the row's 8 bytes; this makes sure there is padding for the
  // marker byte below.
  ASSERT_LT(used, std::size_t(src->bytesPerRow));
  for (int y = 0; y < 3; ++y) src->pixels[std::size_t(y) * std::size_t(src->bytesPerRow) + used] = 0xA5;
  ASSERT_EQ(MICopyCPictToCPict(src.get(), dst.get()), kImgOk);
  EXPECT_EQ(std::memcmp(dst->pixels, src->pixels, bytes), 0);
  EXPECT_NE(dst->pixels, src->pixels);
  EXPECT_NE(dst->colorTable, src->colorTable);
  EXPECT_TRUE(samePixels(src.p, dst.p));
  EXPECT_EQ(dst->colorTable[5].r, src->colorTable[5].r);

  // A second copy of the same size must keep the buffer's address while replacing its contents.
  std::uint8_t* kept = dst->pixels;
  setPixel(src.p, 0, 0, 9);
  ASSERT_EQ(MICopyCPictToCPict(src.get(), dst.get()), kImgOk);
  EXPECT_EQ(dst->pixels, kept);
  EXPECT_EQ(pixel(dst.p, 0, 0), 9u);
  EXPECT_EQ(MICopyCPictToCPict(src.get(), src.get()), kImgOk);
}

TEST(PictRecord, FailedCopyLeavesTheDestinationAlone) {
  Pict src, dst;
  make(src.p, 8, 8, 8, [](int x, int) { return x; });
  make(dst.p, 3, 3, 8, [](int, int) { return 7; });
  {
    // The 8 x 8 source does not fit the 3 x 3 buffer, so the copy has to allocate, and must do so
    // before it changes the destination.
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(MICopyCPictToCPict(src.get(), dst.get()), kImgNoMemory);
  }
  EXPECT_EQ(dst->width, 3);
  EXPECT_EQ(pixel(dst.p, 2, 2), 7u);
  Pict empty;
  EXPECT_EQ(MICopyCPictToCPict(empty.get(), dst.get()), kImgInvalid);
}

TEST(PictRecord, CheckRejectsInconsistentRecords) {
  Pict p;
  make(p.p, 10, 2, 8, [](int, int) { return 0; });
  EXPECT_EQ(CheckCPictParameter(p.get()), 1);
  // A shallow copy that shares the pixels. It is altered but never cleared, so the buffer is not
  // released twice.
  CPICT_INFO bad = p.p;
  // 10 pixels at 8 bits cannot fit in 9 bytes.
  bad.bytesPerRow = 9;
  EXPECT_EQ(CheckCPictParameter(&bad), 0);
  bad = p.p;
  bad.bitsPerPixel = 4;  // 4 bits need a colour table
  EXPECT_EQ(CheckCPictParameter(&bad), 0);
  bad = p.p;
  // 8-bit pixels can address no more than 256 colours.
  bad.colorCount = 300;
  EXPECT_EQ(CheckCPictParameter(&bad), 0);
  EXPECT_EQ(CheckCPictParameter(nullptr), 0);
}
