#include "classify/char_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <sstream>

#include "classify/ce_tables.h"
#include "classify/fixtures/glyphs.h"

using namespace quvel::wendrill;
using namespace quvel::wendrill::testing;

namespace {

std::unique_ptr<CharFeatureWork> newWork() { return std::make_unique<CharFeatureWork>(); }

// Holes by flood fill: white 4-connected regions that do not reach the
// grid's edge (black is 8-connected).
int floodFillHoles(const CharGrid& g) {
  std::vector<std::uint8_t> seen(kGridSize * kGridSize, 0);
  int holes = 0;
  for (int y = 0; y < kGridSize; ++y)
    for (int x = 0; x < kGridSize; ++x) {
      if (g.cell[y][x] || seen[y * kGridSize + x]) continue;
      bool edge = false;
      std::queue<std::pair<int, int>> q;
      q.push({x, y});
      seen[y * kGridSize + x] = 1;
      while (!q.empty()) {
        auto [cx, cy] = q.front();
        q.pop();
        if (cx == 0 || cy == 0 || cx == kGridSize - 1 || cy == kGridSize - 1) edge = true;
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& e : d) {
          const int nx = cx + e[0], ny = cy + e[1];
          if (nx < 0 || ny < 0 || nx >= kGridSize || ny >= kGridSize) continue;
          if (g.cell[ny][nx] || seen[ny * kGridSize + nx]) continue;
          seen[ny * kGridSize + nx] = 1;
          q.push({nx, ny});
        }
      }
      if (!edge) ++holes;
    }
  return holes;
}

CharGrid solidRect(int x1, int y1, int x2, int y2) {
  CharGrid g{};
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) g.cell[y][x] = 1;
  return g;
}

// Raw standard deviations of the black pixels, before any correction.
std::pair<double, double> rawSigmas(const CharGrid& g) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
  for (int y = 0; y < kGridSize; ++y)
    for (int x = 0; x < kGridSize; ++x)
      if (g.cell[y][x]) {
        ++n;
        sx += x;
        sy += y;
        sxx += double(x) * x;
        syy += double(y) * y;
      }
  return {std::sqrt(sxx / n - (sx / n) * (sx / n)), std::sqrt(syy / n - (sy / n) * (sy / n))};
}

}  // namespace

TEST(CeTables, DirectionsRunCounterClockwiseFromEast) {
  const CeTables& t = ceTables();
  const struct {
    int dx, dy, direction;
  } cases[] = {{1, 0, 0},    {0, -1, 30},  {-1, 0, 60}, {0, 1, 90},   {1, -1, 15}, {-1, -1, 45},
               {-1, 1, 75},  {1, 1, 105},  {2, -1, 9},  {20, 1, 119}, {20, -1, 1}, {0, 0, 30},
               {-20, 0, 60}, {0, -20, 30}, {0, 20, 90}};
  for (const auto& c : cases) EXPECT_EQ(chordDirection(t, c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
  for (int dx = -kDirectionReach; dx <= kDirectionReach; ++dx)
    for (int dy = -kDirectionReach; dy <= kDirectionReach; ++dy) {
      EXPECT_GE(chordDirection(t, dx, dy), 0);
      EXPECT_LT(chordDirection(t, dx, dy), kDirectionsPerTurn);
    }
}

TEST(CeTables, SquaredDifferencesAndBlocks) {
  const CeTables& t = ceTables();
  EXPECT_EQ(t.squaredDifference[0 * 64 + 0], 0);
  EXPECT_EQ(t.squaredDifference[1 * 64 + 0], 1024);
  EXPECT_EQ(t.squaredDifference[15 * 64 + 63], 31 * 31 * 15);
  EXPECT_EQ(t.squaredDifference[7 * 64 + 32], 0);
  EXPECT_EQ(t.block[0][0], 0);
  EXPECT_EQ(t.block[8][0], 8);
  EXPECT_EQ(t.block[63][63], 63);
  EXPECT_EQ(t.block[17][42], 2 * 8 + 5);
}

TEST(CharFeatures, ErrorResults) {
  auto w = newWork();
  const CharGrid empty{};
  EXPECT_EQ(extractCharFeatures(empty, *w), kCeNoBlack);

  // In the corner a single pixel can only grow right and down: a 2 x 2
  // square whose contour of 4 points is too short.
  CharGrid corner{};
  corner.cell[1][1] = 1;
  EXPECT_EQ(extractCharFeatures(corner, *w), kCeNoLongContour);

  // Isolated dots: 98 contours are allowed (all short), the 99th is not.
  for (int dots : {98, 99, 120}) {
    CharGrid g{};
    for (int i = 0; i < dots; ++i) g.cell[1 + 2 * (i / 40)][1 + 2 * (i % 40)] = 1;
    EXPECT_EQ(extractCharFeatures(g, *w), dots < 99 ? kCeNoLongContour : kCeTooManyContours) << dots;
  }

  // 45 thin strokes of 90 rows: about 8,500 contour points.
  CharGrid strokes{};
  for (int i = 0; i < 45; ++i)
    for (int y = 1; y <= 90; ++y) strokes.cell[y][1 + 2 * i] = 1;
  EXPECT_EQ(extractCharFeatures(strokes, *w), kCeTooManyPoints);
}

TEST(CharFeatures, SinglePixelIsWidenedToThreeByThree) {
  auto w = newWork();
  CharGrid g{};
  g.cell[40][50] = 1;
  ASSERT_EQ(extractCharFeatures(g, *w), kCeOk);
  EXPECT_EQ(w->left, 49);
  EXPECT_EQ(w->right, 51);
  EXPECT_EQ(w->top, 39);
  EXPECT_EQ(w->bottom, 41);
  int black = 0;
  for (const auto& row : w->grid.cell)
    for (std::uint8_t v : row) black += v;
  EXPECT_EQ(black, 9);
  // Two-pixel-wide strokes get one step to the left only.
  CharGrid pair = solidRect(30, 20, 31, 60);
  ASSERT_EQ(extractCharFeatures(pair, *w), kCeOk);
  EXPECT_EQ(w->left, 29);
  EXPECT_EQ(w->right, 31);
}

TEST(CharFeatures, TracesTheBoxContourCounterClockwise) {
  auto w = newWork();
  // A 3 x 3 square at rows and columns 1..3.
  ASSERT_EQ(extractCharFeatures(solidRect(1, 1, 3, 3), *w), kCeOk);
  ASSERT_EQ(w->contourCount, 1);
  const Contour& c = w->contours[0];
  ASSERT_EQ(c.length, 8);
  // Down the left side, right along the bottom, up, left along the top;
  // codes stored as (step - 3) mod 8.
  const int expected[8][3] = {{1, 1, 5}, {1, 2, 5}, {1, 3, 7}, {2, 3, 7}, {3, 3, 1}, {3, 2, 1}, {3, 1, 3}, {2, 1, 3}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(w->points[c.start + i].x, expected[i][0]) << i;
    EXPECT_EQ(w->points[c.start + i].y, expected[i][1]) << i;
    EXPECT_EQ(w->points[c.start + i].code, expected[i][2]) << i;
  }
  // The head of 4 E points follows, repeating the contour.
  for (int j = 0; j < 4 * w->chordStep; ++j) EXPECT_EQ(w->points[c.start + 8 + j].x, w->points[c.start + j % 8].x);
}

TEST(CharFeatures, RingsAndFramesHaveHoles) {
  auto w = newWork();
  const struct {
    const char* name;
    int contours, holes;
  } cases[] = {{"ring", 2, 1}, {"frame", 2, 1}, {"block", 1, 0}, {"cross", 1, 0}, {"triangle", 1, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(extractCharFeatures(gridOf(glyph(c.name, 40)), *w), kCeOk) << c.name;
    EXPECT_EQ(w->contourCount, c.contours) << c.name;
    EXPECT_EQ(w->holeCount, c.holes) << c.name;
  }
  // Two rings side by side, one inside a third: three holes.
  Bitmap b(90, 60);
  b.ring(20, 20, 8, 12);
  b.ring(60, 20, 8, 12);
  b.ring(45, 40, 14, 18);
  b.ring(45, 40, 4, 7);
  ASSERT_EQ(extractCharFeatures(gridOf(b), *w), kCeOk);
  EXPECT_EQ(w->holeCount, floodFillHoles(w->grid));
  EXPECT_EQ(w->holeCount, 4);
}

// Random shapes: every hole is traced once, every boundary pixel belongs to
// a contour, and every feature byte stays in 0..127.
TEST(CharFeatures, RandomShapesTraceEveryBoundary) {
  auto w = newWork();
  std::mt19937 rng(11);
  int traced = 0;
  for (int it = 0; it < 400; ++it) {
    CharGrid g{};
    const int n = 5 + static_cast<int>(rng() % 60);
    const unsigned density = 200 + rng() % 700;
    for (int y = 1; y <= n; ++y)
      for (int x = 1; x <= n; ++x) g.cell[y][x] = rng() % 1000 < density;
    if (extractCharFeatures(g, *w) != kCeOk) continue;
    ++traced;
    ASSERT_EQ(w->holeCount, floodFillHoles(w->grid)) << it;
    for (int y = 1; y < kGridSize - 1; ++y)
      for (int x = 1; x < kGridSize - 1; ++x) {
        const auto& c = w->grid.cell;
        const bool boundary = c[y][x] && (!c[y][x - 1] || !c[y][x + 1] || !c[y - 1][x] || !c[y + 1][x]);
        if (boundary) {
          ASSERT_NE(w->labels[y][x], kNoLabel) << it << " at " << x << "," << y;
        }
      }
    for (int i = 0; i < kFeatureCount; ++i) ASSERT_LE(w->features[i], 127) << i;
  }
  EXPECT_GT(traced, 150);  // the noisiest shapes have too many contours
}

TEST(CharFeatures, ElongationCorrectionEnlargesTheSmallSpread) {
  auto w = newWork();
  const struct {
    int width, height;
  } cases[] = {{60, 4}, {40, 8}, {8, 40}, {4, 60}, {30, 20}};
  for (const auto& c : cases) {
    const CharGrid g = solidRect(10, 10, 10 + c.width - 1, 10 + c.height - 1);
    ASSERT_EQ(extractCharFeatures(g, *w), kCeOk);
    auto [sigmaX, sigmaY] = rawSigmas(g);
    const double ratio = sigmaX > sigmaY ? sigmaX / sigmaY : sigmaY / sigmaX;
    const double t = ratio > 3 ? std::min(2.0, 1 + (ratio - 3) / 6) : 1.0;
    // A flat character has its vertical spread enlarged, a tall one its
    // horizontal spread, by at most a factor 2.
    if (sigmaX > sigmaY) sigmaY *= t;
    else sigmaX *= t;
    EXPECT_NEAR(w->sigmaX, sigmaX, 1e-9) << c.width << "x" << c.height;
    EXPECT_NEAR(w->sigmaY, sigmaY, 1e-9) << c.width << "x" << c.height;
    EXPECT_EQ(w->features[193], std::min(127, static_cast<int>(16 * sigmaY / sigmaX)));
    EXPECT_EQ(w->features[192], std::min(127, (c.width / 2 + 16 * c.height) / c.width));
  }
}

// A solid 10 x 10 square: every row and column ends inside the square at
// the box edge, and that last pixel is the line's exit.
TEST(CharFeatures, CrossingsAtTheBoxEdge) {
  auto w = newWork();
  ASSERT_EQ(extractCharFeatures(solidRect(20, 20, 29, 29), *w), kCeOk);
  ASSERT_EQ(w->inverseX[29] / 16, 3);
  ASSERT_EQ(w->inverseX[20] / 16, 0);
  const auto rowBin = [&](int b) { return w->features[262 + b]; };
  const auto expect = [](double v) { return static_cast<int>(std::min(127.0, v)); };
  // Rows: the left side is vertical (class 0), the top and bottom runs are
  // horizontal and count as falling (class 2). Exits in zone 3, entries in 0.
  EXPECT_EQ(rowBin(24 * 3 + 4 * 0 + 3), expect(9 * w->sy));       // exits of 9 rows at a vertical side
  EXPECT_EQ(rowBin(24 * 3 + 4 * 2 + 3), expect(1 * w->sy));       // the top row leaves on a horizontal run
  EXPECT_EQ(rowBin(24 * 0 + 12 + 4 * 0 + 3), expect(9 * w->sy));  // entries at the left side
  EXPECT_EQ(rowBin(24 * 0 + 12 + 4 * 2 + 3), expect(1 * w->sy));  // the bottom row enters on a horizontal run
  // Columns: a horizontal run is across (0), the vertical sides count as rising (1).
  EXPECT_EQ(rowBin(96 + 24 * 3 + 4 * 0 + 3), expect(9 * w->sx));
  EXPECT_EQ(rowBin(96 + 24 * 3 + 4 * 1 + 3), expect(1 * w->sx));
  EXPECT_EQ(rowBin(96 + 12 + 4 * 0 + 3), expect(9 * w->sx));
  EXPECT_EQ(rowBin(96 + 12 + 4 * 1 + 3), expect(1 * w->sx));
  // Single crossings only: no bin for a neighbouring crossing.
  for (int k = 0; k < 3; ++k)
    for (int kk = 0; kk < 3; ++kk) EXPECT_EQ(rowBin(24 * 3 + 4 * k + kk), 0);
}

// Golden feature vectors of a few glyphs. The dictionaries are trained on
// these exact values: a change here needs new dictionaries and a new
// kCharFeatureVersion. Regenerate with
//   QUVEL_UPDATE_GOLDEN=1 build/test/tests/wendrill_test --gtest_filter='CharFeatures.Golden*'
TEST(CharFeatures, GoldenVectors) {
  const std::pair<const char*, int> glyphs[] = {{"ring", 40}, {"cross", 33}, {"triangle", 52}, {"tee", 21}, {"saltire", 64}};
  auto w = newWork();
  std::map<std::string, std::string> computed;
  for (const auto& [name, size] : glyphs) {
    ASSERT_EQ(extractCharFeatures(gridOf(glyph(name, size)), *w), kCeOk) << name;
    std::string hex;
    char buf[3];
    for (std::uint8_t v : w->features) {
      std::snprintf(buf, sizeof buf, "%02x", v);
      hex += buf;
    }
    computed[std::string(name) + "-" + std::to_string(size)] = hex;
  }
  if (std::getenv("QUVEL_UPDATE_GOLDEN")) {
    std::ofstream out(WENDRILL_GOLDEN_FILE);
    out << "# feature version " << kCharFeatureVersion << ": glyph-size and its 574 feature bytes in hex\n";
    for (const auto& [key, hex] : computed) out << key << " " << hex << "\n";
    GTEST_SKIP() << "golden vectors rewritten";
  }
  std::ifstream in(WENDRILL_GOLDEN_FILE);
  ASSERT_TRUE(in) << "missing " << WENDRILL_GOLDEN_FILE;
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key, hex;
    fields >> key >> hex;
    ASSERT_TRUE(computed.count(key)) << key;
    EXPECT_EQ(computed[key], hex) << key;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(computed.size()));
}
