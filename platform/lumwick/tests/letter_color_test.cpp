#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"
#include "platform/lumwick/lumwick.h"

namespace {

// A 16 x 8 page: white colour picture with three letter pixels of different
// reds at (2, 2), (3, 2), (4, 3), and a mask holding exactly those pixels.
struct LetterPage {
  imgtest::Pict colour;
  imgtest::Pict mask;

  explicit LetterPage(int bits = 24) {
    imgtest::make(colour.p, 16, 8, bits, [bits](int x, int y) -> std::uint32_t {
      if (bits == 8) return (x == 2 && y == 2) ? 40 : (x == 3 && y == 2) ? 60 : (x == 4 && y == 3) ? 50 : 255;
      if (x == 2 && y == 2) return 0xC80A0A;  // (200, 10, 10)
      if (x == 3 && y == 2) return 0xD21405;  // (210, 20, 5)
      if (x == 4 && y == 3) return 0xBE0F1E;  // (190, 15, 30)
      return 0xFFFFFF;
    });
    imgtest::make(mask.p, 16, 8, 1, [](int x, int y) {
      return std::uint32_t((x == 2 && y == 2) || (x == 3 && y == 2) || (x == 4 && y == 3));
    });
  }
};

TEST(LetterColor, IsTheMedianOfEachComponentUnderTheMask) {
  LetterPage page;
  const quvel::Rect all{0, 0, 15, 7};
  LetterColor c;
  ASSERT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &all, &c), kLumwickOk);
  EXPECT_EQ(c.c0, 200);
  EXPECT_EQ(c.c1, 15);
  EXPECT_EQ(c.c2, 10);

  // Only the pixels inside the rectangle count; a rectangle reaching past
  // the page is cut to it.
  const quvel::Rect right{3, -5, 40, 40};
  ASSERT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &right, &c), kLumwickOk);
  EXPECT_EQ(c.c0, 190);  // lower median of 210 and 190
  EXPECT_EQ(c.c1, 15);
  EXPECT_EQ(c.c2, 5);
}

TEST(LetterColor, GreyPicturesGiveThreeEqualComponents) {
  LetterPage page(8);
  const quvel::Rect all{0, 0, 15, 7};
  LetterColor c;
  ASSERT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &all, &c), kLumwickOk);
  EXPECT_EQ(c.c0, 50);
  EXPECT_EQ(c.c1, 50);
  EXPECT_EQ(c.c2, 50);
}

TEST(LetterColor, AnEmptyMaskGivesZeroComponents) {
  LetterPage page;
  LetterColor c{1, 2, 3};
  const quvel::Rect noLetter{8, 0, 15, 7};
  EXPECT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &noLetter, &c), kLumwickOk);
  EXPECT_EQ(c.c0 | c.c1 | c.c2, 0);
  const quvel::Rect outside{100, 100, 120, 120};
  c = LetterColor{1, 2, 3};
  EXPECT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &outside, &c), kLumwickOk);
  EXPECT_EQ(c.c0 | c.c1 | c.c2, 0);
}

TEST(LetterColor, RefusesPicturesItCannotRead) {
  LetterPage page;
  const quvel::Rect all{0, 0, 15, 7};
  LetterColor c{1, 2, 3};
  // A 1-bit "colour" picture, a mask that is not 1-bit, missing records.
  EXPECT_EQ(MIGetLetterColorFromCPICT(page.mask.get(), page.mask.get(), &all, &c), kLumwickWrongPicture);
  EXPECT_EQ(c.c0 | c.c1 | c.c2, 0);
  EXPECT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.colour.get(), &all, &c), kLumwickWrongPicture);
  EXPECT_EQ(MIGetLetterColorFromCPICT(nullptr, page.mask.get(), &all, &c), kLumwickWrongPicture);
  EXPECT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), nullptr, &c), kLumwickWrongPicture);
  EXPECT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &all, nullptr), kLumwickWrongPicture);
}

}  // namespace
