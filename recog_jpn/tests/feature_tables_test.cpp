/*
 * Checks the tables that buildFeatureTables fills: the map from grid cells to overlapping zones,
 * the direction lookup, the work buffers and the level lists. Each test builds its own
 * FeatureTables and reads it directly. The last test makes the build's allocations fail one after
 * another and expects an error status and empty tables.
 */
#include "recog_jpn/feature_tables.h"

#include <gtest/gtest.h>

#include "platform/alloc/alloc.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

TEST(FeatureTables, ZoneMapCellsCountForTheirWindows) {
  FeatureTables t;
  ASSERT_EQ(buildFeatureTables(t), kRcgOk);
  auto cell = [&](int row, int column) -> const ZoneCell& { return t.zoneMap[row * kGridSize + column]; };
  struct Case {
    int row, column;
    std::uint32_t tag;
    std::vector<std::uint32_t> zones;
  };
  // A zone's number is its row window plus 7 times its column window, while the map itself is
  // stored row by row. Row 46 lies in row windows 5 and 6 and column 43 in column windows 5 and 6,
  // hence the four zones of that case.
  const Case cases[] = {
      {0, 0, kZoneTagOne, {0}},           {7, 8, kZoneTagOne, {1 + 7 * 1}},
      {4, 0, kZoneTagTwoRows, {0, 1}},     // rows 3..6 lie in row windows 0 and 1
      {0, 4, kZoneTagTwoColumns, {0, 7}},  // columns 3..6 in column windows 0 and 1
      {4, 4, kZoneTagFour, {0, 7, 1, 8}}, {46, 43, kZoneTagFour, {5 + 7 * 5, 5 + 7 * 6, 6 + 7 * 5, 6 + 7 * 6}},
      {49, 49, kZoneTagOne, {48}},  // the last window is clipped at 49
  };
  for (const auto& c : cases) {
    const ZoneCell& z = cell(c.row, c.column);
    EXPECT_EQ(z.tag, c.tag) << c.row << "," << c.column;
    for (std::size_t i = 0; i < c.zones.size(); ++i) EXPECT_EQ(z.zones[i], c.zones[i]) << c.row << "," << c.column;
  }
  // Every zone is covered by its two windows: 12 x 12 cells, 11 wide at the first, 7 at the last.
  std::vector<int> cellsPerZone(kZoneCount, 0);
  for (int i = 0; i < kGridCells; ++i) {
    const ZoneCell& z = t.zoneMap[i];
    // The tag tells how many entries of zones are valid; the others must not be read.
    const int n = z.tag == kZoneTagOne ? 1 : z.tag == kZoneTagFour ? 4 : 2;
    for (int k = 0; k < n; ++k) ++cellsPerZone[z.zones[k]];
  }
  const int extent[kZoneWindows] = {7, 12, 12, 12, 12, 12, 7};
  for (int r = 0; r < kZoneWindows; ++r)
    for (int c = 0; c < kZoneWindows; ++c) EXPECT_EQ(cellsPerZone[r + 7 * c], extent[r] * extent[c]) << r << "," << c;
}

TEST(FeatureTables, DirectionLookupAndBuffers) {
  FeatureTables t;
  ASSERT_EQ(buildFeatureTables(t), kRcgOk);
  const std::pair<int, int> planes[] = {{0, 0},   {2, 1},   {4, 2},   {8, 3},  {17, 0},
                                        {131, 0}, {195, 0}, {255, 0}, {241, 2}};
  // The lookup holds pointers into directionPlanes, not plane numbers, so that array must not be
  // reallocated once the tables are built.
  for (auto [pattern, plane] : planes)
    EXPECT_EQ(t.directionOf[pattern], t.directionPlanes.data() + kZoneCount * plane) << pattern;
  EXPECT_EQ(t.directionPlanes.size() * 4, 3648u);
  EXPECT_EQ(t.modelPlane.size(), 4096u);
  const BoxWorkRecord& box = t.box[0];
  EXPECT_EQ(box.rawFeature, t.rawFeature.data());
  EXPECT_EQ(box.feature, t.feature.data());
  EXPECT_EQ(box.projection, t.projection.data());
  EXPECT_EQ(box.picturePixels, nullptr);
  EXPECT_EQ(t.rawFeature.size(), 904u);
  EXPECT_EQ(t.feature.size(), 196u);
  EXPECT_EQ(t.projection.size(), 904u);
  // A sentinel and the usable entries: 5 + 1 red, 5 + 1 yellow, 6 + 1 green.
  EXPECT_EQ(t.levelLists[0].size(), 7u);
  EXPECT_EQ(t.levelLists[1].size(), 7u);
  EXPECT_EQ(t.levelLists[2].size(), 8u);
  EXPECT_EQ(t.levelLists[2][7].centroid, nullptr);
}

TEST(FeatureTables, OutOfMemoryLeavesNothing) {
  // Each round lets the build get one allocation further; the loop ends when the build needs fewer
  // than nth allocations and succeeds.
  for (unsigned long nth = 1;; ++nth) {
    FeatureTables t;
    std::int16_t status;
    {
      // The inner scope ends the forced failure before the checks run.
      alloc::FailNthAllocation fail(nth);
      status = buildFeatureTables(t);
    }
    if (status == kRcgOk) break;
    EXPECT_EQ(status, kRcgNoMemoryLoading);
    EXPECT_TRUE(t.zoneMap.empty() && t.levelLists[0].empty());
  }
}

}  // namespace
}  // namespace quvel::kestrun
