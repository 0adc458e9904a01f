#include "engine/imageprep/doubled_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;

// Two thin slanted strokes: no row repeats the one above.
std::vector<std::string> slantedStrokes(int height) {
  const int width = height + 10;
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string r(std::size_t(width), '.');
    r[std::size_t(2 + y)] = '#';
    r[std::size_t(width - 4 - y)] = r[std::size_t(width - 3 - y)] = '#';
    rows.push_back(r);
  }
  return rows;
}

// Each row twice, as a page received at half vertical resolution and
// stretched back.
std::vector<std::string> doubled(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const std::string& r : rows) out.insert(out.end(), 2, r);
  return out;
}

// Appends the sides of a tall table cell: one run of identical rows.
std::vector<std::string> withCellSides(std::vector<std::string> rows, int height) {
  std::string side(rows.front().size(), '.');
  side.front() = side.back() = '#';
  rows.insert(rows.end(), std::size_t(height), side);
  return rows;
}

std::vector<std::string> widenedArt(const std::vector<std::string>& rows) {
  std::vector<std::string> out = rows;
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 1; x < rows[y].size(); ++x)
      if (rows[y][x - 1] == '#') out[y][x] = '#';
  return out;
}

TEST(DoubledRows, ShareSeparatesStretchedPagesFromScannedOnes) {
  struct Case {
    const char* name;
    std::vector<std::string> art;
    bool stretched;
  };
  const Case cases[] = {
      {"scanned", slantedStrokes(80), false},
      {"scanned with a tall table cell", withCellSides(slantedStrokes(80), 160), false},
      {"stretched", doubled(slantedStrokes(40)), true},
      {"stretched with a tall table cell", withCellSides(doubled(slantedStrokes(40)), 160), true},
      // A few shapes whose rows happen to pair say nothing of the sampling.
      {"too few rows to tell", doubled(slantedStrokes(30)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    imgtest::fromArt(page.p, c.art);
    const double share = doubledRowShare(page.get());
    EXPECT_EQ(share > kDoubledRowPageShare, c.stretched) << share;

    const std::vector<std::string> before = imgtest::toArt(page.p);
    EXPECT_EQ(widenStrokesOfDoubledRowPage(page.get()).doubled, c.stretched);
    EXPECT_EQ(imgtest::toArt(page.p), c.stretched ? widenedArt(before) : before);
  }
}

// Slanted strokes `thickness` pixels wide, drawn row by row.
std::vector<std::string> slantedStrokesOf(int height, int thickness) {
  const int width = height + 10 + 2 * thickness;
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string r(std::size_t(width), '.');
    for (int t = 0; t < thickness; ++t) {
      r[std::size_t(2 + y + t)] = '#';
      r[std::size_t(width - 3 - y - t)] = '#';
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(DoubledRows, HeavyStrokesOfAStretchedPageStayAsTheyAre) {
  // Thin strokes are widened; heavy ones would fill the counters of their
  // glyphs. Both pages are found stretched.
  const struct {
    int thickness;
    bool widened;
  } cases[] = {{2, true}, {kHeavyStrokeRunLength - 1, true}, {kHeavyStrokeRunLength, false}, {8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thickness);
    Pict page;
    imgtest::fromArt(page.p, doubled(slantedStrokesOf(40, c.thickness)));
    EXPECT_EQ(medianInkRunLength(page.get()), c.thickness);
    const std::vector<std::string> before = imgtest::toArt(page.p);
    const DoubledRowWidening rows = widenStrokesOfDoubledRowPage(page.get());
    EXPECT_TRUE(rows.doubled);
    EXPECT_EQ(rows.widened, c.widened);
    EXPECT_EQ(imgtest::toArt(page.p), c.widened ? widenedArt(before) : before);
  }
}

// Cuts a one-pixel crack into the middle of each stroke of every
// `period`-th row of slantedStrokesOf(height, thickness).
std::vector<std::string> crackedStrokesOf(int height, int thickness, int period) {
  std::vector<std::string> rows = slantedStrokesOf(height, thickness);
  const int width = int(rows.front().size());
  for (int y = 0; y < height; y += period) {
    rows[std::size_t(y)][std::size_t(2 + y + thickness / 2)] = '.';
    rows[std::size_t(y)][std::size_t(width - 3 - y - thickness / 2)] = '.';
  }
  return rows;
}

TEST(DoubledRows, HeavyStrokesBrokenByCracksAreWidened) {
  // Strokes 12 pixels wide measure heavy with or without cracks; cracked in
  // every other row they are broken, a crack in one row of twenty leaves them
  // whole.
  const struct {
    const char* name;
    int period;
    bool widened;
  } cases[] = {{"whole", 1000, false}, {"a crack in one row of twenty", 20, false}, {"cracked", 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    imgtest::fromArt(page.p, doubled(crackedStrokesOf(40, 12, c.period)));
    ASSERT_GE(medianInkRunLength(page.get()), kHeavyStrokeRunLength);
    EXPECT_EQ(onePixelGapShare(page.get()) >= kBrokenStrokeGapShare, c.widened) << onePixelGapShare(page.get());
    const std::vector<std::string> before = imgtest::toArt(page.p);
    const DoubledRowWidening rows = widenStrokesOfDoubledRowPage(page.get());
    EXPECT_TRUE(rows.doubled);
    EXPECT_EQ(rows.widened, c.widened);
    EXPECT_EQ(imgtest::toArt(page.p), c.widened ? widenedArt(before) : before);
  }
}

TEST(DoubledRows, GapShareCountsOnlyOnePixelGapsBetweenRuns) {
  const struct {
    std::vector<std::string> art;
    double share;
  } cases[] = {
      {{"................", "................"}, 0},
      {{"#.#.#....#......", "................"}, 0.5},  // runs 4; one-pixel gaps before the 2nd and 3rd
      {{".......#.#######", "#######.#......."}, 0.5},  // gaps on byte boundaries, runs 4
      {{"##..##...##.....", ".#.............#"}, 0},    // wider gaps; the row's edges are no gaps
  };
  for (const auto& c : cases) {
    Pict page;
    imgtest::fromArt(page.p, c.art);
    EXPECT_DOUBLE_EQ(onePixelGapShare(page.get()), c.share) << c.art.front();
  }
  Pict grey(8, 2, 8);
  EXPECT_EQ(onePixelGapShare(grey.get()), 0);
  EXPECT_EQ(onePixelGapShare(nullptr), 0);
}

TEST(DoubledRows, MedianRunLengthCountsRunsAcrossBytesAndToTheRowEnd) {
  const struct {
    std::vector<std::string> art;
    int median;
  } cases[] = {
      {{"..........................", ".........................."}, 0},
      {{"#.#.#......#####........##"}, 1},  // 1, 1, 1, 5, 2
      {{".......#########......####", "......####.........#######"}, 4},  // 9, 4, 4, 7: the lower median
      // Runs across pixel 64 and over a whole first 64: 10, 64, 5.
      {{std::string(60, '.') + std::string(10, '#'), std::string(64, '#') + "." + std::string(5, '#')}, 10},
  };
  for (const auto& c : cases) {
    Pict page;
    imgtest::fromArt(page.p, c.art);
    EXPECT_EQ(medianInkRunLength(page.get()), c.median) << c.art.front();
  }
  Pict grey(8, 2, 8);
  EXPECT_EQ(medianInkRunLength(grey.get()), 0);
  EXPECT_EQ(medianInkRunLength(nullptr), 0);
}

TEST(DoubledRows, WideningCrossesByteBoundariesAndIgnoresOtherDepths) {
  Pict page;
  imgtest::fromArt(page.p, {"#......##.......#..............."});
  ASSERT_TRUE(widenBitImageSideways(page.get()));
  EXPECT_EQ(imgtest::toArt(page.p), std::vector<std::string>{"##.....###......##.............."});

  Pict grey(8, 2, 8);
  EXPECT_FALSE(widenBitImageSideways(grey.get()));
  EXPECT_EQ(doubledRowShare(grey.get()), 0);
  EXPECT_EQ(doubledRowShare(nullptr), 0);
}

}  // namespace
