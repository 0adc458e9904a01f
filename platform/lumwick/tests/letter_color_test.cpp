#include <gtest/gtest.h>

#include <array>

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

// The three components, to compare in one expectation.
std::array<int, 3> components(const LetterColor& c) { return {c.c0, c.c1, c.c2}; }

// Each component is the median of that component over the letter pixels
// inside the rectangle; no letter pixel there gives zero components.
TEST(LetterColor, IsTheMedianOfEachComponentUnderTheMask) {
  struct Case {
    const char* what;
    int bits;
    quvel::Rect rect;
    std::array<int, 3> expected;
  };
  const Case cases[] = {
      {"all three letter pixels", 24, {0, 0, 15, 7}, {200, 15, 10}},
      // Only the pixels inside count; a rectangle reaching past the page is
      // cut to it.
      {"the right two pixels, lower median of 210 and 190", 24, {3, -5, 40, 40}, {190, 15, 5}},
      {"a grey picture gives three equal components", 8, {0, 0, 15, 7}, {50, 50, 50}},
      {"no letter pixel in the rectangle", 24, {8, 0, 15, 7}, {0, 0, 0}},
      {"a rectangle outside the page", 24, {100, 100, 120, 120}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LetterPage page(c.bits);
    LetterColor color{1, 2, 3};
    ASSERT_EQ(MIGetLetterColorFromCPICT(page.colour.get(), page.mask.get(), &c.rect, &color), kLumwickOk);
    EXPECT_EQ(components(color), c.expected);
  }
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
