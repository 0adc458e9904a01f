#include "recog_jpn/print_repair.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/alloc/alloc.h"
#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

using test::picturePixels;
using test::TestPicture;

// Dots at every second pixel of both axes: one-pixel gaps everywhere.
void drawDots(TestPicture& p, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t step) {
  for (std::int32_t r = y; r < y + h; r += step)
    for (std::int32_t c = x; c < x + w; c += step) p.set(c, r);
}

TEST(PrintQuality, ClassifiesByShortRunsAndGaps) {
  struct Case {
    const char* name;
    void (*draw)(TestPicture&);
    std::int32_t w, h;
    std::int16_t expected;
  };
  const Case cases[] = {
      // Light dotted print (a quarter black): closing.
      {"dotted", [](TestPicture& p) { drawDots(p, 0, 0, 40, 40, 2); }, 40, 40, kRepairClose},
      // Heavy print with one-pixel holes on a grid (three quarters black).
      {"holes",
       [](TestPicture& p) {
         p.fill(0, 0, 40, 40);
         for (int y = 1; y < 40; y += 2)
           for (int x = 1; x < 40; x += 2) p.set(x, y, false);
       },
       40, 40, kRepairCorners},
      // Sparse single dots, far apart: many one-pixel black runs, no short gap.
      {"sparse dots", [](TestPicture& p) { drawDots(p, 0, 0, 120, 120, 12); }, 120, 120, kRepairClose},
      {"solid", [](TestPicture& p) { p.fill(0, 0, 40, 40); }, 40, 40, kRepairNone},
      {"clean stroke", [](TestPicture& p) { p.fill(5, 18, 30, 4); }, 40, 40, kRepairNone},
      // Below 3 pixels on one side nothing is measured.
      {"2 x 50 dotted", [](TestPicture& p) { drawDots(p, 0, 0, 2, 50, 2); }, 2, 50, kRepairNone},
      {"50 x 2 dotted", [](TestPicture& p) { drawDots(p, 0, 0, 50, 2, 2); }, 50, 2, kRepairNone},
  };
  for (const Case& c : cases) {
    TestPicture p(c.w + 8, c.h + 8);
    c.draw(p);
    EXPECT_EQ(classifyPrintQuality(p.record, 0, 0, c.w, c.h), c.expected) << c.name;
  }
  TestPicture p(16, 16);
  EXPECT_EQ(classifyPrintQuality(p.record, 10, 10, 10, 10), kRepairNone) << "box past the picture";
}

// Runs `filter` on a 5 x 5 picture whose middle 3 x 3 is `pattern` and
// returns the middle pixel.
using Filter = std::int16_t (*)(const CPICT_INFO&, CPICT_INFO&);
bool middleAfter(Filter filter, std::string_view top, std::string_view middle, std::string_view bottom) {
  TestPicture src(5, 5);
  const std::string_view rows[3] = {top, middle, bottom};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) src.set(c + 1, r + 1, rows[r][c] == '1');
  TestPicture dst(5, 5);
  EXPECT_EQ(filter(src.record, dst.record), 1);
  return dst.black(2, 2);
}

TEST(RepairFilters, NeighbourhoodPatterns) {
  struct Case {
    const char* name;
    Filter filter;
    const char *top, *middle, *bottom;
    bool black;
  };
  const Case cases[] = {
      {"inner corner SE", fillInnerCorners, "001", "001", "111", true},
      {"inner corner SW", fillInnerCorners, "100", "100", "111", true},
      {"inner corner NE", fillInnerCorners, "111", "001", "001", true},
      {"inner corner NW", fillInnerCorners, "111", "100", "100", true},
      {"corner with a fourth side", fillInnerCorners, "101", "001", "111", false},
      {"corner missing a pixel", fillInnerCorners, "001", "001", "011", false},
      {"black stays black", fillInnerCorners, "000", "010", "000", true},
      {"isolated block, top left", cutOuterCorners, "000", "011", "011", false},
      {"isolated block, top right", cutOuterCorners, "000", "110", "110", false},
      {"isolated block, bottom left", cutOuterCorners, "011", "011", "000", false},
      {"isolated block, bottom right", cutOuterCorners, "110", "110", "000", false},
      {"block touching more", cutOuterCorners, "000", "011", "111", true},
      {"single pixel", cutOuterCorners, "000", "010", "000", true},
      {"notch open east", fillNotches, "110", "100", "110", true},
      {"notch open south", fillNotches, "111", "101", "000", true},
      {"notch open north", fillNotches, "000", "101", "111", true},
      {"notch open west", fillNotches, "011", "001", "011", true},
      {"closed all round", fillNotches, "111", "101", "111", true},
      {"side without a flank", fillNotches, "100", "100", "110", false},
      {"two flanks only", fillNotches, "010", "000", "010", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(middleAfter(c.filter, c.top, c.middle, c.bottom), c.black) << c.name;
}

TEST(RepairFilters, EdgeRowsAreCopiedAndOutsideColumnsAreWhite) {
  // A notch shape whose open side lies on the first row: that row is copied.
  TestPicture src({
      "#.#..",
      "###..",
      ".....",
      "#....",
      "##...",
  });
  TestPicture dst(5, 5);
  ASSERT_EQ(fillNotches(src.record, dst.record), 1);
  EXPECT_EQ(picturePixels(dst.record), picturePixels(src.record));

  // East side full at the first column: N, NE, E, SE, S black, west outside.
  TestPicture edge({
      ".....",
      "##...",
      ".#...",
      "##...",
      ".....",
  });
  TestPicture out(5, 5);
  ASSERT_EQ(fillNotches(edge.record, out.record), 1);
  EXPECT_TRUE(out.black(0, 2));

  TestPicture small(3, 3), other(4, 3);
  EXPECT_EQ(fillInnerCorners(small.record, other.record), -1);
}

TEST(CloseBoxImage, ClosesGapsInsideTheRectangleOnly) {
  // Closing fills the hole and the one-pixel gaps; the three-pixel gap
  // before the bar stays open.
  TestPicture src({
      "...............",
      "...............",
      "..###.###...#..",
      "..#.#.......#..",
      "..###.###...#..",
      "...............",
      "...............",
  });
  TestPicture dst(15, 7);
  ASSERT_EQ(closeBoxImage(src.record, dst.record, 0, 0, 14, 6), 1);
  EXPECT_EQ(picturePixels(dst.record),
            "...............\n"
            "...............\n"
            "..#######...#..\n"
            "..#######...#..\n"
            "..#######...#..\n"
            "...............\n"
            "...............\n");

  // Limited to columns 0..7: the shape is cut at the rectangle's edge (where
  // the erosion sees black), and nothing right of it is written.
  TestPicture limited(15, 7);
  limited.set(14, 6);
  ASSERT_EQ(closeBoxImage(src.record, limited.record, 0, 0, 7, 6), 1);
  EXPECT_EQ(picturePixels(limited.record),
            "...............\n"
            "...............\n"
            "..######.......\n"
            "..######.......\n"
            "..######.......\n"
            "...............\n"
            "..............#\n");

  // Without a white margin, the picture's edge closes like black.
  TestPicture edge({
      "#.#",
      "...",
      "...",
  });
  TestPicture edgeOut(3, 3);
  ASSERT_EQ(closeBoxImage(edge.record, edgeOut.record, 0, 0, 2, 2), 1);
  EXPECT_EQ(picturePixels(edgeOut.record), "###\n...\n...\n");

  // A source that is not a 1-bit picture leaves the destination untouched.
  TestPicture grey(11, 5);
  grey.record.bitsPerPixel = 8;
  TestPicture untouched(11, 5);
  untouched.set(3, 3);
  EXPECT_EQ(closeBoxImage(grey.record, untouched.record, 0, 0, 10, 4), -1);
  EXPECT_TRUE(untouched.black(3, 3));
  grey.record.bitsPerPixel = 1;
  EXPECT_EQ(closeBoxImage(src.record, untouched.record, 0, 0, 11, 4), -1) << "rectangle past the picture";
}

TEST(RepairBoxImage, MarginOfTwoAndTheRepairOfItsKind) {
  TestPicture page(64, 64);
  drawDots(page, 10, 20, 9, 5, 2);  // dots in the box (10, 20)-(18, 24)
  CPICT_INFO out;
  InitCPictInfo(&out);
  EXPECT_EQ(repairBoxImage(page.record, out, 10, 20, 18, 24, 3), -1);
  EXPECT_EQ(out.pixels, nullptr);

  ASSERT_EQ(repairBoxImage(page.record, out, 10, 20, 18, 24, kRepairClose), 0);
  EXPECT_EQ(out.width, 13);
  EXPECT_EQ(out.height, 9);
  EXPECT_EQ(out.bitsPerPixel, 1);
  // The dotted rows close into strokes from (2, 2); the margin stays white.
  EXPECT_EQ(picturePixels(out),
            ".............\n"
            ".............\n"
            "..#########..\n"
            "..#########..\n"
            "..#########..\n"
            "..#########..\n"
            "..#########..\n"
            ".............\n"
            ".............\n");
  ClearCPictInfo(&out);

  // The corner repair: the inner corner of the stroke on the left is
  // filled (which makes its outer corner a corner of a 2 x 2 block, cut
  // next), the isolated 2 x 2 block goes, the notch of the U on the right
  // is filled one pixel deep.
  TestPicture ragged({
      "....................",
      "..#...##...#.#......",
      "..#...##...#.#......",
      "###........###......",
      "....................",
  });
  ASSERT_EQ(repairBoxImage(ragged.record, out, 0, 0, 19, 4, kRepairCorners), 0);
  EXPECT_EQ(picturePixels(out),
            "........................\n"
            "........................\n"
            "........................\n"
            "....#........#.#........\n"
            "...##........###........\n"
            "..##.........###........\n"
            "........................\n"
            "........................\n"
            "........................\n");
  ClearCPictInfo(&out);
}

TEST(RepairBoxImage, OutOfMemoryLeavesNothingBehind) {
  TestPicture page(40, 40);
  drawDots(page, 0, 0, 40, 40, 2);
  const std::size_t live = alloc::allocLiveBlocks();
  for (unsigned long nth = 1; nth < 12; ++nth) {
    for (const std::int16_t kind : {kRepairClose, kRepairCorners}) {
      CPICT_INFO out;
      InitCPictInfo(&out);
      std::int16_t status;
      {
        alloc::FailNthAllocation fail(nth);
        status = repairBoxImage(page.record, out, 0, 0, 39, 39, kind);
      }
      if (status == 0) {
        EXPECT_NE(out.pixels, nullptr);
      } else {
        EXPECT_EQ(status, -111);
        EXPECT_EQ(out.pixels, nullptr);
      }
      ClearCPictInfo(&out);
      EXPECT_EQ(alloc::allocLiveBlocks(), live) << nth;
    }
  }
}

}  // namespace
}  // namespace quvel::kestrun
