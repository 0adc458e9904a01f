// Heading characters picked out of a box on a 1-bit page.

#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"
#include "platform/lumwick/lumwick.h"

namespace {

// One page drawn as text, '#' for black, with the rectangle to work on, the expected return value
// and the page expected afterwards.
struct Case {
  const char* what;
  std::vector<std::string> page;
  quvel::Rect rect;
  int result;
  std::vector<std::string> expected;
};

TEST(HeadingExtraction, BoxesFramesAndReverseVideo) {
  // In the first page the 12 x 6 rectangle holds 32 frame and 2 letter pixels, 34 of 72, so it is
  // not inverted; the frame is one piece on the edge and goes. The black corners outside touch it
  // diagonally and must still stay. In the second, 44 of 48 pixels are black, so the box is
  // inverted and the 4 letter pixels remain, clear of the edge.
  const Case cases[] = {
      {"a frame around a letter: the frame goes, the letter and the outside stay",
       {"#.............",
        ".############.",
        ".#..........#.",
        ".#....#.....#.",
        ".#....#.....#.",
        ".#..........#.",
        ".############.",
        ".............#"},
       {1, 1, 12, 6}, 1,
       {"#.............",
        "..............",
        "..............",
        "......#.......",
        "......#.......",
        "..............",
        "..............",
        ".............#"}},
      {"reverse video: the white letter becomes black",
       {"########",
        "########",
        "###..###",
        "###..###",
        "########",
        "########"},
       {0, 0, 7, 5}, 1,
       {"........",
        "........",
        "...##...",
        "...##...",
        "........",
        "........"}},
      {"a letter clear of the edge only: nothing changes",
       {"......",
        "..##..",
        "......"},
       {0, 0, 5, 2}, 0,
       {"......",
        "..##..",
        "......"}},
      {"a rectangle off the page", {"##", "##"}, {5, 5, 9, 9}, 0, {"##", "##"}},
  };
  for (const Case& c : cases) {
    // A new picture for each case, because the extraction works in place.
    imgtest::Pict page;
    imgtest::fromArt(page.p, c.page);
    EXPECT_EQ(MIExtractHeadLineCharacterImage(page.get(), &c.rect), c.result) << c.what;
    EXPECT_EQ(imgtest::toArt(page.p), c.expected) << c.what;
  }
}

TEST(HeadingExtraction, TakesOnlyOneBitPictures) {
  imgtest::Pict grey;
  imgtest::make(grey.p, 8, 8, 8, [](int, int) { return 0u; });
  const quvel::Rect rect{0, 0, 7, 7};
  // A wrong depth is reported as unchanged here, not as kLumwickWrongPicture.
  EXPECT_EQ(MIExtractHeadLineCharacterImage(grey.get(), &rect), kLumwickUnchanged);
  EXPECT_EQ(MIExtractHeadLineCharacterImage(nullptr, &rect), kLumwickUnchanged);
}

}  // namespace
