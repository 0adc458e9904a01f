// Pictures reduced to one bit or fewer colours, and bitmaps cut out.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/dib_blocks.h"
#include "app/imageview/pict_reductions.h"
#include "app/imageview/tests/image_doc_fixture.h"

namespace quvel::app {
namespace {

// Runs each reduction on fixture pictures and checks the return code, the resulting depth and a
// few sample pixels. Both reductions work in place on the picture they are given, so the
// table-driven test copies each picture first and sends the two copies down different paths. The
// bitmap test cuts from one 100 x 80 source that stays unchanged between cases, and it ends with
// the inputs for which no bitmap comes back.
TEST(PictReductions, EveryDepthReducesToOneBitAndColoursToAPalette) {
  struct Case {
    int bits;
    bool greyTable;  // 8 bits without a colour table
    int oneBit, toPalette, paletteBits;
  };
  const Case cases[] = {
      {1, false, 1, 1, 1}, {4, false, 1, 1, 4}, {8, false, 1, 1, 8}, {8, true, 1, 1, 8}, {24, false, 1, 1, 8},
  };
  for (const Case& c : cases) {
    PictureHolder picture = test::makePicture(40, 20, c.greyTable ? 24 : c.bits);
    if (c.greyTable) {
      ASSERT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(&picture.p, &picture.p), kImgOk);
    }
    // Copied before the first reduction overwrites the picture, so that the palette reduction
    // below also starts from the case's own depth.
    PictureHolder copy;
    ASSERT_EQ(MICopyCPictToCPict(&picture.p, &copy.p), kImgOk);
    EXPECT_EQ(ReduceToOneBitPict(&picture.p), c.oneBit) << c.bits;
    EXPECT_EQ(picture.p.bitsPerPixel, 1) << c.bits;
    EXPECT_EQ(picture.p.width, 40);
    if (c.bits != 1) {
      // The dark quarter on top is black, the rest white.
      EXPECT_EQ(picture.p.pixels[0] & 0x80, 0x80) << c.bits;
      EXPECT_EQ(picture.p.pixels[19 * picture.p.bytesPerRow] & 0x80, 0) << c.bits;
    }
    EXPECT_EQ(ReducePictColours(&copy.p, 1), c.toPalette) << c.bits;
    EXPECT_EQ(copy.p.bitsPerPixel, c.paletteBits) << c.bits;
  }
  PictureHolder colour = test::makePicture(8, 8, 24);
  // The first call returns 0 for a mode of 2. The next call uses mode 0 on the same picture and
  // brings it to one bit.
  EXPECT_EQ(ReducePictColours(&colour.p, 2), 0);
  EXPECT_EQ(ReducePictColours(&colour.p, 0), 1);
  EXPECT_EQ(colour.p.bitsPerPixel, 1);
  PictureHolder empty;
  EXPECT_EQ(ReduceToOneBitPict(&empty.p), 0);
}

TEST(PictReductions, CutsOutAndShrinksABitmap) {
  const UniqueGHandle dib = test::dibOf(100, 80, 24);
  struct Case {
    Rect rect;
    double scale;
    std::int32_t width, height;
  };
  // Both corners belong to the cut: 10 to 59 is 50 columns and 10 to 49 is 40 rows, halved to 25 x
  // 20 at scale 0.5. The last case is clipped to the bitmap, columns 90 to 99 and rows 70 to 79,
  // and a scale of 0.0 leaves its size alone.
  for (const Case& c : {Case{{10, 10, 59, 49}, 1.0, 50, 40}, Case{{10, 10, 59, 49}, 0.5, 25, 20},
                        Case{{90, 70, 200, 200}, 0.0, 10, 10}}) {
    const UniqueGHandle part(CropAndShrinkDib(dib.get(), c.rect, c.scale));
    ASSERT_NE(part, nullptr);
    GLockGuard lock(part.get());
    EXPECT_EQ(GetDibWidth(lock.data()), c.width);
    EXPECT_EQ(std::abs(GetDibHeight(lock.data())), c.height);
  }
  EXPECT_EQ(CropAndShrinkDib(dib.get(), {200, 200, 300, 300}, 1.0), nullptr);
  EXPECT_EQ(CropAndShrinkDib(nullptr, {0, 0, 1, 1}, 1.0), nullptr);
}

}  // namespace
}  // namespace quvel::app
