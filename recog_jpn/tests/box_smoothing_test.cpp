#include "recog_jpn/box_smoothing.h"

#include <gtest/gtest.h>

#include <string>

#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

using test::TestPicture;

// A frayed bar: a bump on its top edge, a notch in its bottom edge, a
// pinhole inside and a speck below it. The majority takes off the bump and
// the speck and fills the notch and the pinhole; the bar keeps its
// three-pixel width and loses its four outer corners.
TEST(SmoothEdges, TakesOffBumpsAndSpecksAndFillsNotchesAndPinholes) {
  TestPicture p({
      "............",
      "....#.......",
      ".##########.",
      ".###.######.",
      ".#######.##.",
      "............",
      "..........#.",
  });
  EXPECT_EQ(smoothBitPictureEdges(p.record), 8);
  EXPECT_EQ(test::picturePixels(p.record),
            "............\n"
            "............\n"
            "..########..\n"
            ".##########.\n"
            "..########..\n"
            "............\n"
            "............\n");
}

// Strokes two and three pixels wide keep their width (a two-pixel stroke
// is shortened by a pixel at each end, a three-pixel one loses its
// corners); a stroke one pixel wide, whose box is never read smoothed (its
// strokes are measured first), goes.
TEST(SmoothEdges, KeepsTheWidthOfStrokesOfTwoPixelsAndMore) {
  TestPicture p({
      "..........",
      ".##..###..",
      ".##..###..",
      ".##..###..",
      ".##..###..",
      "..........",
  });
  EXPECT_EQ(smoothBitPictureEdges(p.record), 8);
  EXPECT_EQ(test::picturePixels(p.record),
            "..........\n"
            "......#...\n"
            ".##..###..\n"
            ".##..###..\n"
            "......#...\n"
            "..........\n");
  TestPicture hairline({
      ".....",
      "..#..",
      "..#..",
      "..#..",
      ".....",
  });
  EXPECT_EQ(smoothBitPictureEdges(hairline.record), 3);
}

TEST(SmoothedBox, CopiesTheBoxOnAWhiteMarginAndSmoothsIt) {
  TestPicture page(20, 12);
  page.fill(4, 3, 6, 4);
  page.set(6, 2);         // above the box: not copied
  page.set(6, 4, false);  // a pinhole
  ThinnedBox box;
  ASSERT_TRUE(smoothedBoxPicture(page.record, 4, 3, 6, 4, box));
  EXPECT_EQ(box.cleared, 5);  // the pinhole and the four corners
  EXPECT_EQ(test::picturePixels(box.picture),
            "..........\n"
            "..........\n"
            "...####...\n"
            "..######..\n"
            "..######..\n"
            "...####...\n"
            "..........\n"
            "..........\n");
  EXPECT_FALSE(smoothedBoxPicture(page.record, page.record.bytesPerRow * 8 - 3, 3, 6, 4, box));
  EXPECT_TRUE(box.pixels.empty());
}

TEST(SmoothedReading, WantedForPoorReadingsOfThickStrokesKeptForAClearGain) {
  struct Case {
    std::int32_t distance;
    double strokePixels;
    bool wanted;
  };
  for (const Case c : {Case{kPoorReadingDistance + 1, kSmoothedStrokePixels, true},
                       Case{kPoorReadingDistance, 6.0, false},            // reads well enough
                       Case{900, kSmoothedStrokePixels - 0.5, false}}) {  // thin strokes
    BoxStrokes strokes;
    strokes.pixels = c.strokePixels;
    EXPECT_EQ(smoothedReadingWanted(c.distance, strokes), c.wanted) << c.distance << " " << c.strokePixels;
  }
  EXPECT_TRUE(smoothedReadingKept(900, 900 - kSmoothedReadingGain - 1));
  EXPECT_FALSE(smoothedReadingKept(900, 900 - kSmoothedReadingGain));
}

}  // namespace
}  // namespace quvel::kestrun
