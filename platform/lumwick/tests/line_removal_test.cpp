#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"
#include "platform/lumwick/line_removal.h"
#include "platform/lumwick/lumwick.h"

namespace {

using Art = std::vector<std::string>;

// Runs the removal on `art` with the whole picture as the rectangle into a
// white recognition picture and returns what it holds.
Art removed(const Art& art, std::vector<LumwickSegment> h, std::vector<LumwickSegment> v,
            std::vector<std::int16_t> params = {0, 0, 0}, quvel::Rect rect = {0, 0, 999, 999},
            std::uint32_t rcgFill = 0) {
  imgtest::Pict page, rcg;
  imgtest::fromArt(page.p, art);
  imgtest::make(rcg.p, page->width, page->height, 1, [rcgFill](int, int) { return rcgFill; });
  const LumwickRuledLines lines{h.data(), static_cast<std::int32_t>(h.size()), v.data(),
                                static_cast<std::int32_t>(v.size())};
  EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &lines, &rect, rcg.get(), params.data()), kLumwickOk);
  return imgtest::toArt(rcg.p);
}

// A stroke crossing the line comes back, a character standing on it keeps
// its own pixels and loses the line under it, and the line goes.
TEST(LineRemoval, ClearsTheLineAndRestoresStrokesThatRunOnThroughIt) {
  const Art page = {
      "....#.......##....",
      "....#.......##....",
      "....#.......##....",
      "##################",
      "##################",
      "....#.............",
      "....#.............",
  };
  const Art expected = {
      "....#.......##....",
      "....#.......##....",
      "....#.......##....",
      "....#.............",
      "....#.............",
      "....#.............",
      "....#.............",
  };
  EXPECT_EQ(removed(page, {{0, 3, 17, 3}}, {}), expected);
}

// A crossing vertical line takes the crossing with it; strokes across the
// vertical line come back as for horizontal lines.
TEST(LineRemoval, VerticalLinesClearTheirCrossingsToo) {
  const Art page = {
      "......##......",
      "......##......",
      "......##......",
      "##############",
      "......##......",
      "...#######....",
      "......##......",
  };
  const Art expected = {
      "..............",
      "..............",
      "..............",
      "..............",
      "..............",
      "...#######....",
      "..............",
  };
  EXPECT_EQ(removed(page, {{0, 3, 13, 3}}, {{6, 0, 6, 6}}), expected);
}

// A patch wider than the stroke bound is not a stroke; without the bound it
// comes back.
TEST(LineRemoval, StrokeBoundDropsWidePatches) {
  const Art page = {
      "...######.....",
      "...######.....",
      "##############",
      "...######.....",
  };
  const Art bounded = {
      "...######.....",
      "...######.....",
      "..............",
      "...######.....",
  };
  EXPECT_EQ(removed(page, {{0, 2, 13, 2}}, {}, {5, 0, 0}), bounded);
  Art unbounded = bounded;
  unbounded[2] = "...######.....";
  EXPECT_EQ(removed(page, {{0, 2, 13, 2}}, {}, {0, 0, 0}), unbounded);
}

// The European flag looks one pixel further for the stroke's other side.
TEST(LineRemoval, EuropeanFlagReachesPastAOnePixelGap) {
  const Art page = {
      "..#.......",
      "##########",
      "..........",
      "..#.......",
  };
  EXPECT_EQ(removed(page, {{0, 1, 9, 1}}, {}, {0, 0, 0})[1], "..........");
  EXPECT_EQ(removed(page, {{0, 1, 9, 1}}, {}, {0, 0, 1})[1], "..#.......");
}

TEST(LineRemoval, TouchesNothingOutsideTheRectangle) {
  const Art page = {
      ".........",
      "#########",
      ".........",
  };
  // The recognition picture starts black: only the rectangle's columns
  // change.
  const Art out = removed(page, {{0, 1, 8, 1}}, {}, {0, 0, 0}, {2, 0, 5, 2}, 1);
  EXPECT_EQ(out, (Art{"##....###", "##....###", "##....###"}));
}

TEST(LineRemoval, RefusesWrongPicturesAndReportsMemory) {
  imgtest::Pict page, rcg, grey;
  imgtest::make(page.p, 32, 8, 1, [](int, int y) { return y == 4 ? 1u : 0u; });
  imgtest::make(rcg.p, 32, 8, 1, [](int, int) { return 0u; });
  imgtest::make(grey.p, 32, 8, 8, [](int, int) { return 255u; });
  const LumwickSegment h{0, 4, 31, 4};
  const LumwickRuledLines lines{&h, 1, nullptr, 0};
  const quvel::Rect rect{0, 0, 31, 7};
  const std::int16_t params[3] = {0, 0, 0};
  EXPECT_EQ(DeleteLineRestoreTouchedCharacter(grey.get(), &lines, &rect, rcg.get(), params), kLumwickWrongPicture);
  EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &lines, &rect, grey.get(), params), kLumwickWrongPicture);
  {
    quvel::alloc::FailNthAllocation fail(1);
    EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &lines, &rect, rcg.get(), params), kLumwickNoMemory);
  }
  EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &lines, &rect, rcg.get(), params), kLumwickOk);
  EXPECT_EQ(imgtest::pixel(rcg.p, 10, 4), 0u);
}

}  // namespace
