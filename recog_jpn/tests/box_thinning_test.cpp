#include "recog_jpn/box_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

using test::TestPicture;

// Black pixels of the picture, counted.
int inkCount(const CPICT_INFO& p) {
  int n = 0;
  for (const char c : test::picturePixels(p)) n += c == '#' ? 1 : 0;
  return n;
}

// 4-connected white regions of a picture (the outside counts as one).
int whiteRegions(const CPICT_INFO& p) {
  const std::string pixels = test::picturePixels(p);
  const int w = p.width, h = p.height;
  std::vector<int> seen(std::size_t(w) * h, 0);
  auto white = [&](int x, int y) { return pixels[std::size_t(y) * (w + 1) + x] != '#'; };
  int regions = 0;
  for (int start = 0; start < w * h; ++start) {
    if (seen[start] || !white(start % w, start / w)) continue;
    ++regions;
    std::vector<int> stack{start};
    seen[start] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w, y = at / w;
      const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& n : next)
        if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && !seen[n[1] * w + n[0]] && white(n[0], n[1])) {
          seen[n[1] * w + n[0]] = 1;
          stack.push_back(n[1] * w + n[0]);
        }
    }
  }
  return regions;
}

TEST(BoxStrokes, MeanOfTheShorterRunAcrossEachPixel) {
  struct Case {
    std::int32_t barWidth;
    double pixels;
  };
  // A bar 20 pixels tall in a 20 x 20 box: every pixel's shorter run is
  // the bar's width; the share is against the box's longer side.
  for (const Case c : {Case{3, 3.0}, Case{6, 6.0}}) {
    TestPicture p(30, 30);
    p.fill(5, 5, c.barWidth, 20);
    const BoxStrokes s = measureBoxStrokes(p.record, 5, 5, 20, 20);
    EXPECT_DOUBLE_EQ(s.pixels, c.pixels) << c.barWidth;
    EXPECT_DOUBLE_EQ(s.share, c.pixels / 20) << c.barWidth;
  }
  // Runs are cut at the box: the bar seen through a box 2 pixels wide.
  TestPicture p(30, 30);
  p.fill(5, 5, 6, 20);
  EXPECT_DOUBLE_EQ(measureBoxStrokes(p.record, 5, 5, 2, 20).pixels, 2.0);
  // A blank box and one outside the picture measure nothing.
  EXPECT_EQ(measureBoxStrokes(p.record, 20, 0, 8, 8).pixels, 0.0);
  EXPECT_EQ(measureBoxStrokes(p.record, 25, 25, 8, 8).share, 0.0);
}

// The stroke measure pixel by pixel, as it is specified: each black pixel's
// row run and column run within the box, the shorter summed.
BoxStrokes plainStrokes(const TestPicture& p, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  std::uint64_t sum = 0, black = 0;
  for (std::int32_t r = 0; r < h; ++r)
    for (std::int32_t c = 0; c < w; ++c) {
      if (!p.black(x + c, y + r)) continue;
      std::int32_t left = c, right = c, top = r, bottom = r;
      while (left > 0 && p.black(x + left - 1, y + r)) --left;
      while (right + 1 < w && p.black(x + right + 1, y + r)) ++right;
      while (top > 0 && p.black(x + c, y + top - 1)) --top;
      while (bottom + 1 < h && p.black(x + c, y + bottom + 1)) ++bottom;
      sum += std::uint64_t(std::min(right - left + 1, bottom - top + 1));
      ++black;
    }
  if (black == 0) return {};
  const double mean = double(sum) / double(black);
  return {mean, mean / double(std::max(w, h))};
}

// A random picture with `percent` of its pixels black, its row padding
// included.
void fillAtRandom(TestPicture& p, std::mt19937& random, unsigned percent) {
  const std::size_t size = std::size_t(p.record.bytesPerRow) * std::size_t(p.record.height);
  for (std::size_t k = 0; k < size; ++k) {
    std::uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (random() % 100 < percent) byte = static_cast<std::uint8_t>(byte | (1u << bit));
    p.record.pixels[k] = byte;
  }
}

// Boxes at every bit offset, of widths on and off the bytes and words, on
// random ink from sparse to solid: the runs found word by word give the
// same sums as runs found pixel by pixel.
TEST(BoxStrokes, EqualsThePixelByPixelMeasure) {
  std::mt19937 random(1215);
  for (const unsigned percent : {10u, 50u, 80u, 97u, 100u}) {
    TestPicture p(220, 90);
    fillAtRandom(p, random, percent);
    for (const std::int32_t x : {0, 1, 5, 7, 8, 13, 63, 64, 70})
      for (const std::int32_t w : {1, 2, 8, 9, 56, 63, 64, 65, 127, 128, 129, 150})
        for (const std::int32_t h : {1, 3, 64, 85}) {
          const std::int32_t y = 90 - h;
          const BoxStrokes expected = plainStrokes(p, x, y, w, h);
          const BoxStrokes s = measureBoxStrokes(p.record, x, y, w, h);
          ASSERT_EQ(s.pixels, expected.pixels) << percent << "% " << x << " " << w << " x " << h;
          ASSERT_EQ(s.share, expected.share) << percent << "% " << x << " " << w << " x " << h;
        }
  }
}

// The box copied onto its margin word by word: every pixel of the box in
// its place, the margin and the padding white, at every bit offset and
// width.
TEST(ThinnedBox, CopiesEveryPixelOfTheBoxOntoTheMargin) {
  std::mt19937 random(2026);
  TestPicture p(220, 20);
  fillAtRandom(p, random, 50);
  for (const std::int32_t x : {0, 1, 2, 6, 7, 8, 9, 62, 63, 64, 65})
    for (const std::int32_t w : {1, 2, 5, 6, 7, 8, 27, 28, 29, 60, 61, 62, 63, 64, 125, 126, 150}) {
      ThinnedBox box;
      ASSERT_TRUE(boxPictureOnMargin(p.record, x, 3, w, 12, box));
      const CPICT_INFO& out = box.picture;
      ASSERT_EQ(out.width, w + 2 * kThinnedBoxMargin);
      for (std::int32_t r = 0; r < out.height; ++r)
        for (std::int32_t c = 0; c < out.bytesPerRow * 8; ++c) {
          const std::int32_t sx = c - kThinnedBoxMargin, sy = r - kThinnedBoxMargin;
          const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < 12;
          const bool expected = inside && p.black(x + sx, 3 + sy);
          const bool got = (out.pixels[std::size_t(r) * out.bytesPerRow + (c >> 3)] & (0x80u >> (c & 7))) != 0;
          ASSERT_EQ(got, expected) << "box at " << x << ", width " << w << ": pixel " << c << ", " << r;
        }
    }
}

TEST(ThinStrokes, TakesOnePixelOffEachSideOfThickStrokesOnly) {
  TestPicture p({
      "..........................",
      "..#######.....###....#....",
      "..#######.....###....#....",
      "..#######.....###....#....",
      "..#######.....###....#....",
      "..#######.....###....#....",
      "..#######.....###....#....",
      "..#######.....###....#....",
      "..........................",
  });
  EXPECT_GT(thinBitPictureStrokes(p.record), 0);
  // Along the rows the 7-pixel block loses a pixel on each side, the
  // 3-pixel bar and the hairline none; along the columns the 7-pixel runs
  // lose pixels at their ends only.
  const std::string thinned = test::picturePixels(p.record);
  const std::string body = "...#####......###....#....\n";
  for (int row = 2; row <= 6; ++row) EXPECT_EQ(thinned.substr(std::size_t(row) * body.size(), body.size()), body) << row;
  for (const int row : {1, 7}) {
    const std::string ends = thinned.substr(std::size_t(row) * body.size(), body.size());
    for (std::size_t x = 0; x < body.size(); ++x)
      if (ends[x] == '#') EXPECT_EQ(body[x], '#') << row << " " << x;  // no pixel outside the thinned body
  }
}

TEST(ThinStrokes, KeepsCountersClosedAndPiecesWhole) {
  // A ring whose counter is one pixel wide, and a dot: thinned, the counter
  // stays closed and the dot stays.
  TestPicture p({
      "...............",
      ".#######.......",
      ".#######.......",
      ".###.###....##.",
      ".#######....##.",
      ".#######.......",
      "...............",
  });
  const int regionsBefore = whiteRegions(p.record);
  (void)thinBitPictureStrokes(p.record);
  EXPECT_EQ(whiteRegions(p.record), regionsBefore);
  EXPECT_TRUE(p.black(12, 3) || p.black(13, 4));
}

// The thinning pixel by pixel, as it is specified, on a grid of the
// picture's pixels (row by row, 1 black): each pass finds a line's runs
// pixel by pixel, clearing the ends of a long one before it looks on.
// Returns the pixels cleared.
int plainThinning(std::vector<char>& g, std::int32_t w, std::int32_t h) {
  const std::vector<char> before = g;
  auto ink = [&](const std::vector<char>& q, std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && q[std::size_t(y) * w + x] != 0 ? 1 : 0;
  };
  auto keepsConnections = [&](std::int32_t x, std::int32_t y) {
    static constexpr std::int32_t kDx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    static constexpr std::int32_t kDy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    int white[9];
    for (int k = 0; k < 9; ++k) white[k] = 1 - ink(g, x + kDx[k], y + kDy[k]);
    int pieces = 0;
    for (int k = 0; k < 8; k += 2) pieces += white[k] - white[k] * white[k + 1] * white[k + 2];
    return pieces == 1;
  };
  auto columnMayClear = [&](std::int32_t x, std::int32_t y) {
    if (ink(before, x - 1, y) == ink(g, x - 1, y) && ink(before, x + 1, y) == ink(g, x + 1, y)) return true;
    std::int32_t left = x, right = x;
    while (ink(g, left - 1, y)) --left;
    while (ink(g, right + 1, y)) ++right;
    return right - left + 1 >= kThinnedRunMin - 1;
  };
  int cleared = 0;
  for (const bool alongRow : {true, false}) {
    const std::int32_t lines = alongRow ? h : w, length = alongRow ? w : h;
    for (std::int32_t line = 0; line < lines; ++line)
      for (std::int32_t at = 0; at < length;) {
        auto black = [&](std::int32_t a) { return alongRow ? ink(g, a, line) : ink(g, line, a); };
        if (!black(at)) {
          ++at;
          continue;
        }
        std::int32_t end = at;
        while (end < length && black(end)) ++end;
        if (end - at >= kThinnedRunMin)
          for (const std::int32_t along : {at, end - 1}) {
            const std::int32_t x = alongRow ? along : line, y = alongRow ? line : along;
            if (!alongRow && !columnMayClear(x, y)) continue;
            if (keepsConnections(x, y)) {
              g[std::size_t(y) * w + x] = 0;
              ++cleared;
            }
          }
        at = end;
      }
  }
  return cleared;
}

// Pictures of widths on and off the bytes and words and of ink from sparse
// to solid (blocks of random size on random noise, and the row padding
// dirty): the runs found word by word thin every pixel as the runs found
// pixel by pixel do, in the same order.
TEST(ThinStrokes, EqualsThePixelByPixelThinning) {
  std::mt19937 random(3107);
  for (const std::int32_t w : {1, 5, 9, 31, 63, 64, 65, 70, 127, 128, 131})
    for (const std::int32_t h : {1, 4, 5, 6, 40, 67})
      for (const unsigned percent : {20u, 55u, 85u, 100u}) {
        TestPicture p(w, h);
        fillAtRandom(p, random, percent / 2);
        for (int k = 0; k < 12; ++k) {
          const std::int32_t bw = 1 + std::int32_t(random() % std::uint32_t(w)),
                             bh = 1 + std::int32_t(random() % std::uint32_t(h));
          if (random() % 100 < percent) p.fill(std::int32_t(random() % std::uint32_t(w - bw + 1)),
                                               std::int32_t(random() % std::uint32_t(h - bh + 1)), bw, bh);
        }
        std::vector<char> grid(std::size_t(w) * h);
        for (std::int32_t y = 0; y < h; ++y)
          for (std::int32_t x = 0; x < w; ++x) grid[std::size_t(y) * w + x] = p.black(x, y) ? 1 : 0;
        const int expected = plainThinning(grid, w, h);
        ASSERT_EQ(thinBitPictureStrokes(p.record), expected) << w << " x " << h << ", " << percent << "%";
        for (std::int32_t y = 0; y < h; ++y)
          for (std::int32_t x = 0; x < w; ++x)
            ASSERT_EQ(p.black(x, y), grid[std::size_t(y) * w + x] != 0)
                << w << " x " << h << ", " << percent << "%: pixel " << x << ", " << y;
      }
}

TEST(ThinnedBox, CopiesTheBoxOnAWhiteMarginAndThinsIt) {
  TestPicture page(40, 30);
  page.fill(0, 0, 40, 30);  // ink all around the box is not copied
  ThinnedBox out;
  ASSERT_TRUE(thinnedBoxPicture(page.record, 10, 5, 8, 12, out));
  EXPECT_EQ(out.picture.width, 8 + 2 * kThinnedBoxMargin);
  EXPECT_EQ(out.picture.height, 12 + 2 * kThinnedBoxMargin);
  // An 8 x 12 block thinned along rows (8 -> 6) and columns (12 -> 10,
  // with a few pixels of its ends left where the row pass had cleared a
  // corner beside them).
  EXPECT_GE(inkCount(out.picture), 6 * 10);
  EXPECT_LT(inkCount(out.picture), 6 * 12);
  EXPECT_FALSE(thinnedBoxPicture(page.record, 10, 25, 8, 12, out));
  EXPECT_EQ(out.picture.pixels, nullptr);
}

}  // namespace
}  // namespace quvel::kestrun
