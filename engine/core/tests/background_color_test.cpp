// Background colours of rectangles and painting letters away.

#include <gtest/gtest.h>

#include "engine/core/background_color.h"
#include "platform/alloc/alloc.h"
#include "platform/base/dib.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using namespace dorvane;

// A 24 x 16 page: a letter mask with a black 2 x 2 block at (10, 6) and a
// black pixel in the last row and column.
struct Page {
  imgtest::Pict mask;
  Page() {
    imgtest::make(mask.p, 24, 16, 1, [](int x, int y) {
      return std::uint32_t((x >= 10 && x <= 11 && y >= 6 && y <= 7) || (x == 23 && y == 15));
    });
  }
};

TEST(SetBackgroundColors, OneBitPicturesAreWhiteAndLoseTheirLettersInTheWidenedRectangle) {
  Page page;
  imgtest::Pict picture;
  imgtest::make(picture.p, 24, 16, 1, [&](int x, int y) { return imgtest::pixel(page.mask.p, x, y); });
  // The block lies two pixels outside (12..15, 8..9): the widening reaches it.
  const quvel::Rect rects[] = {{12, 8, 15, 9}, {20, 12, 24, 15}};
  std::uint32_t colors[2] = {1, 1};
  EXPECT_EQ(setBackgroundColors(picture.p, rects, true, false, page.mask.p, colors), 1);
  EXPECT_EQ(colors[0], kWhiteColor);
  EXPECT_EQ(colors[1], kWhiteColor);
  EXPECT_EQ(imgtest::pixel(picture.p, 10, 6), 0u);
  EXPECT_EQ(imgtest::pixel(picture.p, 11, 7), 0u);
  // The second rectangle touches the border: not widened, and its black
  // pixel in the last row and column is erased without leaving the picture.
  EXPECT_EQ(imgtest::pixel(picture.p, 23, 15), 0u);
}

TEST(SetBackgroundColors, EightBitRectanglesWithoutWidthAreSkipped) {
  Page page;
  imgtest::Pict picture;
  imgtest::make(picture.p, 24, 16, 8, [](int x, int) { return x < 12 ? 200u : 100u; });
  const quvel::Rect rects[] = {{8, 4, 8, 9}, {4, 4, 12, 9}};
  std::uint32_t colors[2] = {7, 7};
  setBackgroundColors(picture.p, rects, true, false, page.mask.p, colors);
  EXPECT_EQ(colors[0], 0u);
  // Widened to columns 2..13, rows 2..11: 96 white pixels of 200 and 20
  // of 100 (the 4 letter pixels are not counted).
  EXPECT_EQ(colors[1], static_cast<std::uint32_t>((96 * 200 + 20 * 100) / 116));
  // The letter and the window around it are painted with that grey.
  EXPECT_EQ(imgtest::pixel(picture.p, 10, 6), colors[1]);
  EXPECT_EQ(imgtest::pixel(picture.p, 12, 8), colors[1]);
  EXPECT_EQ(imgtest::pixel(picture.p, 13, 8), 100u);
}

TEST(SetBackgroundColors, TwentyFourBitRectanglesAreMeasuredAndPainted) {
  Page page;
  imgtest::Pict picture;
  imgtest::make(picture.p, 24, 16, 24, [](int x, int y) {
    return (x >= 10 && x <= 11 && y >= 6 && y <= 7) ? 0u : 0x102030u;
  });
  const quvel::Rect rects[] = {{8, 4, 14, 9}};
  std::uint32_t colors[1] = {};
  setBackgroundColors(picture.p, rects, true, false, page.mask.p, colors);
  EXPECT_EQ(colors[0], 0x102030u);
  EXPECT_EQ(imgtest::pixel(picture.p, 10, 6), 0x102030u);
}

// A packed 24-bit bitmap of the picture.
quvel::GHandle dibOf(const CPICT_INFO& picture) { return makeDibFromPicture(picture); }

TEST(GetBackGroundColors, MeansUnderWhiteMaskPixelsAndReplacesTheBitmapWhenFilling) {
  Page page;
  imgtest::Pict picture;
  imgtest::make(picture.p, 24, 16, 24, [](int x, int y) {
    return (x >= 10 && x <= 11 && y >= 6 && y <= 7) ? 0u : (x < 12 ? 0x0A0A0Au : 0x141414u);
  });
  quvel::GHandle dib = dibOf(picture.p);
  ASSERT_NE(dib, nullptr);
  const quvel::GHandle original = dib;
  // Widened to columns 8..13, rows 4..9: 20 white pixels of 10 and 12 of 20.
  const quvel::Rect rects[] = {{9, 5, 13, 8}, {10, 6, 12, 7}};
  quvel::GHandle colors = getBackGroundColors(&dib, rects, false, page.mask.p);
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(quvel::ghSize(colors), 2u * 4 + 2);
  {
    quvel::GLockGuard lock(colors);
    const auto* values = lock.as<const std::uint32_t>();
    EXPECT_EQ(values[0], 0x0D0D0Du);  // 440 / 32, truncated
    EXPECT_EQ(values[1], 0x0D0D0Du);  // columns 9..12, rows 5..8: 160 / 12
  }
  quvel::ghFree(colors);
  EXPECT_EQ(dib, original);  // without filling the bitmap stays

  colors = getBackGroundColors(&dib, rects, true, page.mask.p);
  ASSERT_NE(colors, nullptr);
  EXPECT_NE(dib, original);
  imgtest::Pict painted;
  ASSERT_TRUE(pictureFromDibBlock(dib, painted.p));
  EXPECT_EQ(imgtest::pixel(painted.p, 10, 6), 0x0D0D0Du);
  EXPECT_EQ(imgtest::pixel(painted.p, 20, 6), 0x141414u);
  quvel::ghFree(colors);
  quvel::ghFree(dib);
}

TEST(GetBackGroundColors, TheCallersBitmapIsFreedOnlyOnceItsReplacementExists) {
  Page page;
  imgtest::Pict picture;
  imgtest::make(picture.p, 24, 16, 24, [](int, int) { return 0x202020u; });
  const quvel::Rect rects[] = {{9, 5, 13, 8}};
  // Every allocation of the call fails once in turn: whatever fails, *dib
  // is a whole bitmap afterwards, the old one or its painted replacement.
  const unsigned long before = quvel::alloc::allocCount();
  quvel::GHandle probe = dibOf(picture.p);
  quvel::ghFree(getBackGroundColors(&probe, rects, true, page.mask.p));
  const unsigned long allocations = quvel::alloc::allocCount() - before;
  quvel::ghFree(probe);
  ASSERT_GE(allocations, 2u);  // the working picture and the new bitmap's header
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    quvel::GHandle dib = dibOf(picture.p);
    ASSERT_NE(dib, nullptr);
    quvel::GHandle colors = nullptr;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      colors = getBackGroundColors(&dib, rects, true, page.mask.p);
    }
    ASSERT_NE(dib, nullptr) << nth;
    imgtest::Pict back;
    EXPECT_TRUE(pictureFromDibBlock(dib, back.p)) << nth;
    quvel::ghFree(colors);
    quvel::ghFree(dib);
  }
}

TEST(GetBackGroundColors, RefusesBitmapsWithAColourTable) {
  Page page;
  imgtest::Pict grey;
  imgtest::make(grey.p, 24, 16, 8, [](int, int) { return 128u; });
  quvel::GHandle dib = dibOf(grey.p);
  ASSERT_NE(dib, nullptr);
  const quvel::Rect rects[] = {{1, 1, 4, 4}};
  EXPECT_EQ(getBackGroundColors(&dib, rects, true, page.mask.p), nullptr);
  quvel::ghFree(dib);
}

TEST(CellBkColor, MeasuresUnderTheLayoutImageOrTheOwnMask) {
  Page page;
  imgtest::Pict picture;
  imgtest::make(picture.p, 24, 16, 24, [](int x, int y) {
    return (x >= 10 && x <= 11 && y >= 6 && y <= 7) ? 0u : 0xC8C8C8u;
  });
  const quvel::Rect cell{8, 4, 14, 9};
  EXPECT_EQ(cellBkColor(picture.p, cell, false, page.mask.p), 0xC8C8C8u);
  EXPECT_EQ(cellBkColor(picture.p, cell, true, page.mask.p), 0xC8C8C8u);
}

}  // namespace
