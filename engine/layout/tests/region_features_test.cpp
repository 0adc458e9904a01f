#include "engine/layout/regions/region_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/tests/record_test_util.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::FailingRun;
using dorvane::test::NoLeaks;
using imgtest::Pict;

// A 16 x 2 picture whose first row is `row0` ('#' black) and whose second row
// is white; the rectangle (0, 0, 15, 1) scans exactly these pixels (5 % of
// 15 and of 1 is 0).
void twoRows(Pict& p, const std::string& row0) {
  imgtest::fromArt(p.p, {row0, std::string(16, '.')});
}
constexpr quvel::Rect kWholeTwoRows{0, 0, 15, 1};

RegionFeatures rowFeatures(const CPICT_INFO& image, const quvel::Rect& rect) {
  RegionFeatures f{};
  EXPECT_EQ(computeRowRunFeatures(f, image, rect, 1), kFeaturesOk);
  return f;
}

RegionFeatures columnFeatures(const CPICT_INFO& image, const quvel::Rect& rect) {
  RegionFeatures f{};
  EXPECT_EQ(computeColumnRunFeatures(f, image, rect, 1), kFeaturesOk);
  return f;
}

TEST(RegionRowFeatures, OneRunOfFiveFeedsOnlyThePitchSums) {
  Pict p;
  twoRows(p, "..#####.........");
  const RegionFeatures f = rowFeatures(p.p, kWholeTwoRows);
  EXPECT_DOUBLE_EQ(f[0], 1.0 / 25 * 1000);  // E = S1 / n * 1000
  EXPECT_DOUBLE_EQ(f[1], 25.0 / 10);        // F = S2 / n / 10
  EXPECT_DOUBLE_EQ(f[2], 0);
  EXPECT_DOUBLE_EQ(f[3], 5 * 100.0 / 32);
  EXPECT_DOUBLE_EQ(f[8], f[0]);
  EXPECT_DOUBLE_EQ(f[9], f[1]);
  for (int i : {18, 19, 20}) EXPECT_DOUBLE_EQ(f[i], 0) << i;
}

TEST(RegionRowFeatures, OneWhitePixelBetweenRunsIsGapThree) {
  Pict p;
  twoRows(p, "..##.###........");
  const RegionFeatures f = rowFeatures(p.p, kWholeTwoRows);
  // Runs of 2 and 3: pitches 3 + 2 = 5 and 3 (the last run's pitch is its length).
  EXPECT_DOUBLE_EQ(f[0], (1.0 / 25 + 1.0 / 9) / 2 * 1000);
  EXPECT_DOUBLE_EQ(f[1], (25.0 + 9) / 2 / 10);
  // A[3] = 1: M = (1 / 9) / 1 * 1000; the median gap is 1 (half of 1 is 0).
  EXPECT_DOUBLE_EQ(f[18], 1000.0 / 9);
  // B needs runs longer than 10 together: nothing.
  EXPECT_DOUBLE_EQ(f[19], 0);
  // Q[3] = 1 (2 + 3 <= 25) above t = 0: O = 9 / (1 * 16^2) * 1000.
  EXPECT_DOUBLE_EQ(f[20], 9.0 / 256 * 1000);
}

TEST(RegionRowFeatures, RunThroughTheWholeBandIsOnePixelShort) {
  Pict p;
  twoRows(p, "################");
  const RegionFeatures f = rowFeatures(p.p, kWholeTwoRows);
  EXPECT_DOUBLE_EQ(f[0], 1.0 / 225 * 1000);  // length 15, not 16
  EXPECT_DOUBLE_EQ(f[1], 225.0 / 10);
  EXPECT_DOUBLE_EQ(f[3], 15 * 100.0 / 32);
}

TEST(RegionRowFeatures, WholeBytesGiveTheSameRunsAsSinglePixels) {
  // Runs crossing byte borders, whole black and white bytes, partial edge
  // bytes, and white and black stretches of more than eight whole bytes,
  // which are passed a word at a time: the run lengths must match a
  // pixel-by-pixel count.
  const std::string rows[] = {
      "...#############################....##.........################################.....",
      std::string(70, '.') + std::string(150, '#') + ".." + std::string(3, '#') + std::string(90, '.') + "#.#" +
          std::string(130, '#') + std::string(11, '.'),
  };
  for (const std::string& row : rows) {
    Pict p;
    imgtest::fromArt(p.p, {row, std::string(row.size(), '.')});
    const quvel::Rect rect{0, 0, static_cast<std::int32_t>(row.size()) - 1, 1};
    // The rectangle loses 5 % on each side: compute the band as the features do.
    const int dx = (rect.x2 - rect.x1) * 5 / 100;
    double s1 = 0, s2 = 0;
    int runs = 0, black = 0;
    std::vector<std::pair<int, int>> found;
    for (int x = rect.x1 + dx; x <= rect.x2 - dx; ++x) {
      if (row[x] == '#' && (x == rect.x1 + dx || row[x - 1] != '#')) found.push_back({x, x});
      if (row[x] == '#') found.back().second = x;
    }
    if (!found.empty() && found.back().second == rect.x2 - dx) found.back().second -= 1;
    for (std::size_t i = 0; i < found.size(); ++i) {
      const int length = found[i].second - found[i].first + 1;
      const int gap = i + 1 < found.size() ? found[i + 1].first - found[i].second + 1 : 0;
      if (gap + length <= 50) {
        s1 += 1.0 / ((gap + length) * (gap + length));
        s2 += double(gap + length) * (gap + length);
      }
      ++runs;
      black += length;
    }
    const RegionFeatures f = rowFeatures(p.p, rect);
    EXPECT_DOUBLE_EQ(f[0], s1 / runs * 1000) << row.size();
    EXPECT_DOUBLE_EQ(f[1], s2 / runs / 10) << row.size();
    EXPECT_DOUBLE_EQ(f[3], black * 100.0 / ((rect.x2 - 2 * dx + 1) * 2)) << row.size();
  }
}

TEST(RegionRowFeatures, LongGapsCountOnceMoreThan160LinesShowThem) {
  // Every row: runs of 2 at columns 10..11 and 180..181, gap index 170.
  Pict p;
  const auto row = [](int x) { return (x >= 10 && x <= 11) || (x >= 180 && x <= 181); };
  for (int rows : {182, 150}) {
    SCOPED_TRACE(rows);
    imgtest::make(p.p, 200, rows, 1, [&](int x, int) { return row(x) ? 1u : 0u; });
    // The band keeps every row of the rectangle (0, 0, 199, rows - 1) but the
    // top and bottom 5 %.
    const int dy = (rows - 1) * 5 / 100;
    const int bandRows = rows - 2 * dy;
    const RegionFeatures f = rowFeatures(p.p, {0, 0, 199, rows - 1});
    if (bandRows > 160) {
      EXPECT_DOUBLE_EQ(f[2], 170.0 * 170 / 10000);
    } else {
      EXPECT_DOUBLE_EQ(f[2], 0);
    }
    // B: 2 + 2 is not above 10; N stays 0. A[170] on every row: M = 1 / 170^2 * 1000.
    EXPECT_DOUBLE_EQ(f[19], 0);
    EXPECT_DOUBLE_EQ(f[18], 1000.0 / (170 * 170));
  }
}

TEST(RegionColumnFeatures, ColumnsRunUpwardsWithTheSameGapRule) {
  // Column 3 from the bottom: runs of 3 and 2 rows with one white row
  // between them, gap index 3.
  std::vector<std::string> art(16, std::string(2, '.'));
  for (int y : {2, 3, 5, 6, 7}) art[y][0] = '#';
  Pict p;
  imgtest::fromArt(p.p, art);
  const RegionFeatures f = columnFeatures(p.p, {0, 0, 1, 15});
  EXPECT_DOUBLE_EQ(f[15], (1.0 / 36 + 1.0 / 4) / 2 * 1000);  // pitches 3 + 3 and 2
  EXPECT_DOUBLE_EQ(f[16], (36.0 + 4) / 2 / 10);
  EXPECT_DOUBLE_EQ(f[21], 1000.0 / 9);
  EXPECT_DOUBLE_EQ(f[23], 9.0 / 256 * 1000);
}

TEST(RegionColumnFeatures, ColumnBlackToTheTopEndsOneRowBelowIt) {
  std::vector<std::string> art(16, std::string(2, '.'));
  for (int y = 0; y < 16; ++y) art[y][0] = '#';
  Pict p;
  imgtest::fromArt(p.p, art);
  const RegionFeatures f = columnFeatures(p.p, {0, 0, 1, 15});
  EXPECT_DOUBLE_EQ(f[15], 1.0 / 225 * 1000);
}

TEST(RegionFeatures, RowAndColumnTexturesDependOnlyOnThePixelsOfTheBand) {
  // The same pixels with the band starting on a byte and three pixels into
  // one: the textures are the same.
  const auto pixel = [](int x, int y) { return imgtest::noise(x, y, 3) % 4 == 0 || x % 9 == 0 ? 1u : 0u; };
  Pict onByte, inByte;
  imgtest::make(onByte.p, 64, 48, 1, pixel);
  imgtest::make(inByte.p, 67, 48, 1, [&](int x, int y) { return x < 3 ? 1u : pixel(x - 3, y); });
  const RegionFeatures a = columnFeatures(onByte.p, {0, 0, 63, 47});
  const RegionFeatures b = columnFeatures(inByte.p, {3, 0, 66, 47});
  for (int i : {15, 16, 17, 21, 22, 23}) EXPECT_DOUBLE_EQ(a[i], b[i]) << i;
  EXPECT_NE(a[15], 0);
  const RegionFeatures rowsOnByte = rowFeatures(onByte.p, {0, 0, 63, 47});
  const RegionFeatures rowsInByte = rowFeatures(inByte.p, {3, 0, 66, 47});
  for (int i : {0, 1, 2, 3, 18, 19, 20}) EXPECT_DOUBLE_EQ(rowsOnByte[i], rowsInByte[i]) << i;
  EXPECT_NE(rowsOnByte[0], 0);
}

TEST(RegionFeatures, ColumnTexturesAreTheRowTexturesOfThePictureTurned) {
  // Column x of `page` read upwards is row x of `turned` read rightwards:
  // the column scan's textures are the row scan's. Sizes leave odd rows of
  // eight and bands starting inside bytes.
  for (const auto& [w, h] : {std::pair{64, 48}, std::pair{83, 61}, std::pair{40, 203}}) {
    const auto pixel = [](int x, int y) { return imgtest::noise(x, y, 7) % 3 == 0 || y % 11 == 0 ? 1u : 0u; };
    Pict page, turned;
    imgtest::make(page.p, w, h, 1, pixel);
    imgtest::make(turned.p, h, w, 1, [&](int x, int y) { return pixel(y, h - 1 - x); });
    const RegionFeatures columns = columnFeatures(page.p, {0, 0, w - 1, h - 1});
    const RegionFeatures rows = rowFeatures(turned.p, {0, 0, h - 1, w - 1});
    const int columnSlots[] = {15, 16, 17, 21, 22, 23};
    const int rowSlots[] = {0, 1, 2, 18, 19, 20};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(columns[columnSlots[i]], rows[rowSlots[i]]) << w << "x" << h << " " << i;
    EXPECT_NE(columns[15], 0);
  }
}

TEST(RegionFeatures, EmptyBandGivesZeroTexture) {
  Pict p;
  imgtest::make(p.p, 32, 32, 1, [](int x, int y) { return (x + y) % 3 == 0 ? 1u : 0u; });
  RegionFeatures f;
  f.fill(7);
  // One pixel wide: X1 = X2.
  ASSERT_EQ(computeRowRunFeatures(f, p.p, {5, 0, 5, 31}, 1), kFeaturesOk);
  ASSERT_EQ(computeColumnRunFeatures(f, p.p, {5, 0, 5, 31}, 1), kFeaturesOk);
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21, 22, 23}) EXPECT_EQ(f[i], 0) << i;
  EXPECT_EQ(f[4], 7);  // not the routines' business
}

TEST(RegionFeatures, BandIsCutToThePaddedRowAndTheImage) {
  Pict p;
  imgtest::make(p.p, 20, 10, 1, [](int, int) { return 1u; });
  // Far beyond the picture: the band ends at column 31 (4 bytes per row) and
  // row 9. Only the 20 real columns are black.
  const RegionFeatures f = rowFeatures(p.p, {-100, -100, 1000, 1000});
  const int dx = 1100 * 5 / 100;
  ASSERT_LT(-100 + dx, 0);
  EXPECT_DOUBLE_EQ(f[3], 20 * 100.0 * 10 / (32 * 10));
}

// Outline list from boxes with pixel counts.
Outline* makeOutlines(const std::vector<std::array<int, 5>>& boxes) {
  Outline* list = nullptr;
  for (const auto& b : boxes) {
    Outline* o = createOutline(&list);
    o->x1 = b[0];
    o->y1 = b[1];
    o->x2 = b[2];
    o->y2 = b[3];
    o->pixelCount = b[4];
  }
  return list;
}

TEST(RegionComponentFeatures, OneComponentHasNoDeviation) {
  NoLeaks noLeaks;
  Outline* list = makeOutlines({{0, 0, 9, 4, 25}});
  RegionFeatures f{};
  computeComponentAreaStats(f, list);
  computeComponentShapeStats(f, list);
  EXPECT_DOUBLE_EQ(f[4], 50);
  EXPECT_DOUBLE_EQ(f[5], 0);
  EXPECT_DOUBLE_EQ(f[6], 0);  // strict band: empty
  EXPECT_DOUBLE_EQ(f[24], 1);
  EXPECT_DOUBLE_EQ(f[25], 1);
  EXPECT_DOUBLE_EQ(f[26], 50);  // 25 * 100 / 50
  EXPECT_DOUBLE_EQ(f[28], 100);
  EXPECT_DOUBLE_EQ(f[29], 1 + 0.000001);
  EXPECT_DOUBLE_EQ(f[30], 2);
  EXPECT_DOUBLE_EQ(f[32], 100);
  EXPECT_DOUBLE_EQ(f[33], 50);
  EXPECT_DOUBLE_EQ(f[35], 0);
  EXPECT_DOUBLE_EQ(f[38], 100);
  EXPECT_DOUBLE_EQ(f[42], 100);
  freeOutlineList(&list);
}

TEST(RegionComponentFeatures, RunningDeviationAndBands) {
  NoLeaks noLeaks;
  // Areas 10, 20, 60: mean 30, sample deviation sqrt((400 + 100 + 900) / 2).
  Outline* list = makeOutlines({{0, 0, 9, 0, 5}, {20, 0, 29, 1, 20}, {40, 0, 49, 5, 60}});
  RegionFeatures f{};
  computeComponentAreaStats(f, list);
  EXPECT_DOUBLE_EQ(f[4], 30);
  EXPECT_NEAR(f[5], std::sqrt(700.0), 1e-12);
  EXPECT_NEAR(f[6], 100.0 * 2 / 3, 1e-12);  // 10 and 20 lie within 30 +- 26.5
  computeComponentShapeStats(f, list);
  EXPECT_DOUBLE_EQ(f[12], f[4]);
  EXPECT_DOUBLE_EQ(f[24], 3);
  EXPECT_NEAR(f[26], 250.0 / 3, 1e-12);  // densities 50, 100 and 100 percent
  EXPECT_NEAR(f[29], 10.0 / 60 + 0.000001, 1e-15);
  freeOutlineList(&list);
}

TEST(RegionComponentFeatures, ShapeStatsMergeOverlappingBoxes) {
  NoLeaks noLeaks;
  // Two overlapping boxes and a separate one: two groups after merging; the
  // survivor keeps its own pixel count.
  Outline* list = makeOutlines({{0, 0, 9, 9, 50}, {5, 5, 14, 14, 30}, {30, 0, 39, 9, 40}});
  RegionFeatures f{};
  computeComponentShapeStats(f, list);
  EXPECT_DOUBLE_EQ(f[24], 3);
  EXPECT_DOUBLE_EQ(f[25], 2);
  EXPECT_EQ(numberOfOutline(list), 2);
  // Merged areas 225 and 100.
  EXPECT_DOUBLE_EQ(f[33], 162.5);
  EXPECT_DOUBLE_EQ(f[39], 100.0 / 225 + 0.000001);
  // Merged densities 50 * 100 / 225 and 40.
  EXPECT_DOUBLE_EQ(f[36], (5000.0 / 225 + 40) / 2);
  freeOutlineList(&list);
}

TEST(RegionComponentFeatures, RegionWithoutComponentsGetsLogsOfTheOffset) {
  Pict p;
  imgtest::make(p.p, 40, 40, 1, [](int, int) { return 0u; });
  RegionFeatures f{};
  const quvel::Rect rect{0, 0, 39, 39};
  ASSERT_EQ(computeRegionBaseFeatures(f, p.p, rect, 1, nullptr), kFeaturesOk);
  for (int i : {4, 5, 6}) EXPECT_EQ(f[i], 0);
  ASSERT_EQ(computeExtendedRegionFeatures(f, p.p, rect, 1, nullptr), kFeaturesOk);
  for (int i : {12, 13, 29, 31, 33, 34, 39, 41}) EXPECT_DOUBLE_EQ(f[i], std::log(0.01)) << i;
  for (int i : {14, 24, 25, 26, 27, 28, 30, 32, 35, 36, 37, 38, 40, 42}) EXPECT_EQ(f[i], 0) << i;
}

TEST(RegionFeatures, OutOfMemoryLeavesTheFeaturesUntouched) {
  NoLeaks noLeaks;
  Pict p;
  imgtest::make(p.p, 64, 48, 1, [](int x, int y) { return imgtest::noise(x, y) % 3 == 0 ? 1u : 0u; });
  const quvel::Rect rect{0, 0, 63, 47};
  using Routine = int (*)(RegionFeatures&, const CPICT_INFO&, const quvel::Rect&, std::int16_t);
  for (Routine routine : {Routine(computeRowRunFeatures), Routine(computeColumnRunFeatures)}) {
    for (unsigned long n = 1;; ++n) {
      RegionFeatures f;
      f.fill(-1);
      FailingRun run(n);
      const int result = routine(f, p.p, rect, 1);
      if (!run.finish()) {
        EXPECT_EQ(result, kFeaturesOk);
        break;
      }
      EXPECT_EQ(result, kFeaturesNoMemory);
      for (double v : f) ASSERT_EQ(v, -1);
    }
  }
}

struct MergeCase {
  const char* name;
  std::vector<std::array<int, 5>> boxes;  // x1, y1, x2, y2, mark
  std::int32_t yReach, minSpan, maxSpan;
  std::vector<std::array<int, 5>> expected;  // boxes and marks afterwards, in top-edge order
};

TEST(MergeOverlappedOutline, Cases) {
  const std::vector<MergeCase> cases = {
      {"chain of three and a loner",
       {{0, 0, 4, 4, 0}, {30, 0, 34, 4, 0}, {4, 4, 8, 8, 1}, {8, 8, 12, 12, 0}},
       0, 0, 1000000,
       {{0, 0, 12, 12, 1}, {30, 0, 34, 4, 0}}},
      {"unsorted input is put in top-edge order first",
       {{8, 8, 12, 12, 0}, {0, 0, 4, 4, 0}, {4, 4, 8, 8, 0}},
       0, 0, 1000000,
       {{0, 0, 12, 12, 0}}},
      {"a span below the minimum keeps the boxes apart",
       {{0, 0, 9, 9, 0}, {9, 0, 19, 9, 0}},
       0, 2, 1000000,
       {{0, 0, 9, 9, 0}, {9, 0, 19, 9, 0}}},
      {"a union wider than the maximum keeps the boxes apart",
       {{0, 0, 9, 9, 0}, {5, 0, 19, 9, 0}},
       0, 0, 15,
       {{0, 0, 9, 9, 0}, {5, 0, 19, 9, 0}}},
      {"touching boxes merge",
       {{0, 0, 9, 9, 0}, {9, 9, 19, 19, 0}},
       0, 0, 1000000,
       {{0, 0, 19, 19, 0}}},
      {"the backward scan joins an earlier box once the node has grown towards it",
       {{20, 0, 22, 2, 0}, {0, 2, 10, 3, 0}, {9, 3, 21, 4, 0}},
       0, 0, 1000000,
       {{0, 0, 22, 4, 0}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    NoLeaks noLeaks;
    Outline* list = nullptr;
    for (const auto& b : c.boxes) {
      Outline* o = createOutline(&list);
      o->x1 = b[0];
      o->y1 = b[1];
      o->x2 = b[2];
      o->y2 = b[3];
      o->mark = static_cast<std::int16_t>(b[4]);
    }
    EXPECT_EQ(mergeOverlappedOutline(list, c.yReach, c.minSpan, c.maxSpan), static_cast<int>(c.expected.size()));
    EXPECT_EQ(dorvane::test::listValues(list,
                                        [](const Outline* o) {
                                          return std::array<int, 5>{o->x1, o->y1, o->x2, o->y2, o->mark};
                                        }),
              c.expected);
    freeOutlineList(&list);
  }
  EXPECT_EQ(mergeOverlappedOutline(nullptr, 0, 0, 1), 0);
}

}  // namespace
