/*
 * Tests cutting, pasting and joining pictures in memory. Small 1-bit pictures are written as text
 * art, so expected results can be read directly, while computed pixel values cover the other
 * depths. The cases concentrate on bit offsets inside a byte, rectangles that reach past an edge,
 * and inputs that must be refused.
 */
#include <gtest/gtest.h>

#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;

namespace {

// A value for (x, y) that fits every depth.
std::uint32_t valueFor(int bits, int x, int y) {
  // Masks the noise to the depth, so the expected pixel can be recomputed from its source
  // position.
  const std::uint32_t n = noise(x, y);
  switch (bits) {
    case 1:
      return n & 1;
    case 4:
      return n & 15;
    case 8:
      return n & 255;
    default:
      return n & 0xFFFFFF;
  }
}

}  // namespace

TEST(SubPicture, CutsTheInclusiveRectangleAtEveryDepthAndOffset) {
  for (int bits : {1, 4, 8, 24}) {
    // At 1 bit, 0 and 8 start on a byte while 3 and 13 start inside one; at 4 bits the odd offsets
    // start on the second half of a byte.
    for (int x1 : {0, 3, 8, 13}) {
      Pict src, cut;
      make(src.p, 45, 7, bits, [&](int x, int y) { return valueFor(bits, x, y); }, 240);
      // Both corners belong to the cut: x1 to x1 + 20 is 21 columns and 2 to 5 is four rows. The
      // furthest column is 33 of 45, so nothing is clipped.
      ASSERT_EQ(MakeSubPictImageFromPict(src.get(), x1, 2, x1 + 20, 5, cut.get()), kImgOk);
      ASSERT_EQ(cut->width, 21);
      ASSERT_EQ(cut->height, 4);
      EXPECT_EQ(cut->bitsPerPixel, bits);
      EXPECT_EQ(cut->xResolution, 240);
      EXPECT_EQ(cut->bytesPerRow, CalculateCje(21, bits));
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 21; ++x) {
          ASSERT_EQ(pixel(cut.p, x, y), valueFor(bits, x + x1, y + 2)) << bits << " bits, x1 " << x1;
        }
      }
    }
  }
}

TEST(SubPicture, ClipsToThePictureAndRejectsRectanglesOutside) {
  Pict src, cut;
  fromArt(src.p, {"#..#", ".##.", "#..#"});
  // Columns 2 to 10 shrink to 2 and 3, and rows -5 to 1 to 0 and 1.
  ASSERT_EQ(MakeSubPictImageFromPict(src.get(), 2, -5, 10, 1, cut.get()), kImgOk);
  EXPECT_EQ(toArt(cut.p), (std::vector<std::string>{".#", "#."}));
  quvel::Rect outside{5, 0, 9, 2};
  EXPECT_EQ(MakeSubPictImageFromPict(src.get(), &outside, cut.get()), kImgInvalid);
  EXPECT_EQ(cut->width, 2);  // untouched on failure
}

TEST(SubPicture, CanCutIntoItsOwnSource) {
  Pict p;
  fromArt(p.p, {"#...", ".#..", "..#."});
  // Source and destination are the same record, so the old pixels must stay readable until the cut
  // is finished.
  ASSERT_EQ(MakeSubPictImageFromPict(p.get(), 1, 1, 2, 2, p.get()), kImgOk);
  EXPECT_EQ(toArt(p.p), (std::vector<std::string>{"#.", ".#"}));
}

TEST(Blend, PastesAtUnalignedBitOffsetsAndClipsAtTheEdges) {
  Pict page, stamp;
  make(page.p, 20, 4, 1, [](int, int) { return 0; });
  fromArt(stamp.p, {"###", "#.#"});
  ASSERT_EQ(CreateBlendImage(page.get(), 5, 1, stamp.get(), 0, 0), kImgOk);
  ASSERT_EQ(CreateBlendImage(page.get(), 18, 3, stamp.get(), 0, 0), kImgOk);
  // Only the stamp's pixel (2, 1) falls on the page, at (0, 0). The paste at (18, 3) before it
  // keeps two pixels of the top row.
  ASSERT_EQ(CreateBlendImage(page.get(), -2, -1, stamp.get(), 0, 0), kImgOk);
  EXPECT_EQ(toArt(page.p), (std::vector<std::string>{
                               "#...................",
                               ".....###............",
                               ".....#.#............",
                               "..................##",
                           }));
  EXPECT_EQ(CreateBlendImage(page.get(), 30, 30, stamp.get(), 0, 0), kImgOk);  // nothing overlaps
}

TEST(Blend, PastesColourAndRejectsMixedDepths) {
  Pict page, patch, grey;
  make(page.p, 6, 3, 24, [](int, int) { return 0xFFFFFF; });
  make(patch.p, 2, 2, 24, [](int x, int y) { return 0x010203u * (1 + x + 2 * y); });
  ASSERT_EQ(CreateBlendImage(page.get(), 3, 1, patch.get(), 0, 0), kImgOk);
  EXPECT_EQ(pixel(page.p, 3, 1), 0x010203u);
  // This is the patch's pixel (1, 1), with factor 1 + 1 + 2 = 4.
  EXPECT_EQ(pixel(page.p, 4, 2), 0x010203u * 4);
  EXPECT_EQ(pixel(page.p, 2, 1), 0xFFFFFFu);
  make(grey.p, 2, 2, 8, [](int, int) { return 0; });
  EXPECT_EQ(CreateBlendImage(page.get(), 0, 0, grey.get(), 0, 0), kImgInvalid);
}

TEST(Connect, JoinsHalvesAndFillsTheShorterWithWhite) {
  Pict left, right, joined;
  fromArt(left.p, {"#.#", ".#."});
  fromArt(right.p, {"##", "..", "#."});
  ASSERT_EQ(MakeConnectPictFromLRImage(left.get(), right.get(), joined.get()), kImgOk);
  // Widths add up to 3 + 2 = 5 and the height is the larger, 3. The left half has no third row, so
  // that row starts with three white pixels.
  EXPECT_EQ(toArt(joined.p), (std::vector<std::string>{"#.###", ".#...", "...#."}));

  Pict l8, r8, j8;
  make(l8.p, 3, 1, 8, [](int x, int) { return x; });
  make(r8.p, 1, 2, 8, [](int, int) { return 9; });
  ASSERT_EQ(MakeConnectPictFromLRImage(l8.get(), r8.get(), j8.get()), kImgOk);
  // White is 255 at 8 bits but 0 at 1 bit, so the filler depends on the depth.
  EXPECT_EQ(pixel(j8.p, 0, 1), 255u);
  EXPECT_EQ(pixel(j8.p, 3, 1), 9u);
  EXPECT_EQ(MakeConnectPictFromLRImage(l8.get(), right.get(), j8.get()), kImgInvalid);
}
