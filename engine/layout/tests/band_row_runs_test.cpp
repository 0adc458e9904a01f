#include "engine/layout/regions/band_row_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using dorvane::regions::BandRun;
using dorvane::regions::bandRowRuns;

using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

bool blackAt(const std::vector<std::uint8_t>& row, std::int32_t x) { return (row[std::size_t(x >> 3)] >> (7 - (x & 7))) & 1; }

// The runs pixel by pixel: a run open at x2 ends at x2 - 1.
Runs runsByPixel(const std::vector<std::uint8_t>& row, std::int32_t x1, std::int32_t x2) {
  Runs runs;
  std::int32_t start = -1;
  for (std::int32_t x = x1; x <= x2; ++x) {
    if (blackAt(row, x) && start < 0) start = x;
    if (!blackAt(row, x) && start >= 0) {
      runs.emplace_back(start, x - 1);
      start = -1;
    }
  }
  if (start >= 0) runs.emplace_back(start, x2 - 1);
  return runs;
}

TEST(BandRowRuns, SameAsPixelByPixelAtEveryBitPhase) {
  // Rows of 40 bytes: white, black, alternating, sparse noise and long
  // runs across word edges. Only bytes x1 / 8 .. x2 / 8 may be read: the
  // row is copied into a buffer that ends at x2's byte.
  std::vector<std::vector<std::uint8_t>> rows(5, std::vector<std::uint8_t>(40, 0));
  std::fill(rows[1].begin(), rows[1].end(), 0xFF);
  std::fill(rows[2].begin(), rows[2].end(), 0x55);
  std::uint32_t seed = 12345;
  for (auto& b : rows[3]) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>((seed >> 16) & (seed >> 24));
  }
  for (std::size_t i = 0; i < rows[4].size(); ++i) rows[4][i] = (i / 5) % 2 == 0 ? 0xFF : 0x00;
  std::vector<BandRun> found(400);
  for (const auto& row : rows) {
    for (std::int32_t x1 = 0; x1 < 16; ++x1) {
      for (std::int32_t x2 : {x1, x1 + 1, 63, 64, 70, 71, 127, 128, 135, 200, 255, 256, 319}) {
        if (x2 < x1) continue;
        const std::vector<std::uint8_t> upToX2(row.begin(), row.begin() + (x2 >> 3) + 1);
        const std::int32_t n = bandRowRuns(upToX2.data(), x1, x2, found.data());
        Runs got;
        for (std::int32_t i = 0; i < n; ++i) got.emplace_back(found[std::size_t(i)].start, found[std::size_t(i)].end);
        EXPECT_EQ(got, runsByPixel(row, x1, x2)) << "columns " << x1 << ".." << x2;
      }
    }
  }
}

}  // namespace
