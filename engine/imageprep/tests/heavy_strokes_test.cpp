#include "engine/imageprep/heavy_strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/imageio/tests/test_pictures.h"

namespace {

using imgtest::Pict;
using Art = std::vector<std::string>;

// A page of `count` x `count` rings (the character 〇), `side` pixels
// across with strokes `stroke` pixels thick, 10 pixels apart: 40 pixels
// across are 9-point characters at 300 dpi.
Art ringCharacters(int count, int side, int stroke) {
  const int pitch = side + 10;
  const double outer = side / 2.0;
  const double inner = outer - stroke;
  Art rows(std::size_t(count * pitch + 10), std::string(std::size_t(count * pitch + 10), '.'));
  for (int cy = 0; cy < count; ++cy) {
    for (int cx = 0; cx < count; ++cx) {
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          const double dx = x + 0.5 - outer;
          const double dy = y + 0.5 - outer;
          const double r2 = dx * dx + dy * dy;
          if (r2 < outer * outer && r2 >= inner * inner) rows[std::size_t(5 + cy * pitch + y)][std::size_t(5 + cx * pitch + x)] = '#';
        }
      }
    }
  }
  return rows;
}

// Number of 8-connected pieces of the character `c` in the art; with '.',
// 4-connected pieces, the background and the counters it encloses.
int pieces(const Art& art, char c) {
  Art seen = art;
  const int h = int(art.size());
  const int w = int(art[0].size());
  const bool eight = c == '#';
  int count = 0;
  for (int y0 = 0; y0 < h; ++y0) {
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[std::size_t(y0)][std::size_t(x0)] != c) continue;
      ++count;
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[std::size_t(y0)][std::size_t(x0)] = 'x';
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (!eight && dx != 0 && dy != 0) continue;
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[std::size_t(ny)][std::size_t(nx)] != c) continue;
            seen[std::size_t(ny)][std::size_t(nx)] = 'x';
            stack.emplace_back(nx, ny);
          }
        }
      }
    }
  }
  return count;
}

int blackCount(const Art& art) {
  int n = 0;
  for (const std::string& r : art) n += int(std::count(r.begin(), r.end(), '#'));
  return n;
}

// Whether every black pixel of `after` was black in `before`.
bool onlyCleared(const Art& before, const Art& after) {
  for (std::size_t y = 0; y < before.size(); ++y)
    for (std::size_t x = 0; x < before[y].size(); ++x)
      if (after[y][x] == '#' && before[y][x] != '#') return false;
  return true;
}

TEST(HeavyStrokes, MeasureSeparatesSwollenStrokesAndOnlyThoseAreThinned) {
  // Strokes of 3 and 4 pixels are printed 9-point strokes at 300 dpi; very
  // small print is thick for its size but its strokes are printed ones.
  const struct { const char* name; int side; int stroke; bool thickForSize; bool heavy; } cases[] = {
      {"printed strokes", 40, 3, false, false},
      {"thick printed strokes", 40, 4, false, false},
      {"very small print", 12, 3, true, false},
      {"swollen strokes", 40, 8, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pict page;
    imgtest::fromArt(page.p, ringCharacters(8, c.side, c.stroke));
    page->xResolution = page->yResolution = 300;
    const StrokeThickness measured = measureStrokeThickness(page.get());
    EXPECT_EQ(measured.share > kHeavyStrokePageShare, c.thickForSize) << measured.share;
    EXPECT_EQ(hasSwollenStrokes(measured), c.heavy) << measured.pixels;
    // The sample of rows, without components, finds about the same strokes.
    EXPECT_NEAR(sampledStrokeThickness(page.get()), measured.pixels, 0.5);
    const double share = measured.share;

    const Art before = imgtest::toArt(page.p);
    EXPECT_EQ(thinStrokesOfHeavyPage(page.get()), c.heavy);
    const Art after = imgtest::toArt(page.p);
    if (!c.heavy) {
      EXPECT_EQ(after, before);
      continue;
    }
    // No ring broken open, no counter filled or joined to another.
    EXPECT_TRUE(onlyCleared(before, after));
    EXPECT_EQ(pieces(after, '#'), 64);
    EXPECT_EQ(pieces(after, '.'), 65);
    // Every stroke comes out thinner by about a pixel on each side.
    const double thinned = measureStrokeThickness(page.get()).share;
    EXPECT_LT(thinned, share * (c.stroke - 1.5) / c.stroke);
    EXPECT_GT(thinned, 0.0);
  }
}

TEST(HeavyStrokes, ThinningNeverCutsJoinsOrRemovesPieces) {
  // A thick slanted stroke whose rows overlap by one pixel, crossed by a
  // slanted stroke of single pixels and joined to a ring; two blocks one
  // pixel apart; a bar of four-pixel runs (left as it is) and a lone dot.
  const Art art = {
      "..........................................",
      ".######...........#.......########........",
      ".....######......#........########........",
      ".........######.#.........###..###........",
      ".............######.......###..###..####..",
      "................######....########..####..",
      "................#...##############..####..",
      "...............#..........................",
      "..######.######.....#.....................",
      "..######.######...........................",
      "..######.######...........................",
      "..........................................",
  };
  Pict page;
  imgtest::fromArt(page.p, art);
  ASSERT_TRUE(thinBitImageStrokes(page.get()));
  const Art after = imgtest::toArt(page.p);
  EXPECT_TRUE(onlyCleared(art, after));
  EXPECT_LT(blackCount(after), blackCount(art));
  EXPECT_EQ(pieces(after, '#'), pieces(art, '#'));
  EXPECT_EQ(pieces(after, '.'), pieces(art, '.'));
  // Runs shorter than kThinnedRunMin keep their pixels.
  for (int y = 4; y <= 6; ++y) EXPECT_EQ(after[std::size_t(y)].substr(36, 4), "####");
  EXPECT_EQ(after[8][20], '#');
}

TEST(HeavyStrokes, SteepStrokeIsThinnedAcrossOnlyOnce) {
  // A stroke five pixels wide that moves a pixel sideways every second row:
  // its rows lose a pixel at each end, and the column pass must not take a
  // second pixel off the same edges, which would leave a hairline beside
  // straight strokes of full width.
  Art art(68, std::string(48, '.'));
  for (int y = 2; y < 66; ++y)
    for (int x = 2 + y / 2; x < 7 + y / 2; ++x) art[std::size_t(y)][std::size_t(x)] = '#';
  Pict page;
  imgtest::fromArt(page.p, art);
  ASSERT_TRUE(thinBitImageStrokes(page.get()));
  const Art after = imgtest::toArt(page.p);
  EXPECT_TRUE(onlyCleared(art, after));
  for (int y = 8; y < 60; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(std::count(after[std::size_t(y)].begin(), after[std::size_t(y)].end(), '#'), 3);
  }
}

TEST(HeavyStrokes, OtherPicturesAreLeftAlone) {
  Pict grey(8, 2, 8);
  EXPECT_FALSE(thinBitImageStrokes(grey.get()));
  EXPECT_FALSE(thinStrokesOfHeavyPage(grey.get()));
  EXPECT_EQ(measureStrokeThickness(grey.get()).share, 0);
  EXPECT_EQ(measureStrokeThickness(nullptr).pixels, 0);
  EXPECT_EQ(sampledStrokeThickness(grey.get()), 0);
  EXPECT_EQ(sampledStrokeThickness(nullptr), 0);

  // A few swollen characters say nothing of the page's print.
  Pict few;
  imgtest::fromArt(few.p, ringCharacters(4, 40, 8));
  few->xResolution = 300;
  EXPECT_EQ(measureStrokeThickness(few.get()).share, 0);
  EXPECT_FALSE(thinStrokesOfHeavyPage(few.get()));
}

}  // namespace
