// The normalisation's resampling taps: the fixed-width rows of taps give
// the same row sums as the taps one by one, plainly and eight at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/brennick/cell_levels.h"
#include "platform/brennick/normalise_taps.h"

using quvel::brennick::detail::AxisTaps;
using quvel::brennick::detail::kFixedTapsMax;
using quvel::brennick::detail::kNormSize;
using quvel::brennick::detail::kTapSubBits;
using quvel::brennick::detail::rowPass;
using quvel::brennick::detail::rowPassFixed;
using quvel::brennick::detail::rowPassFixedWide;
using quvel::brennick::detail::wideRowPassServe;

namespace {

// Rising edges of `outSize` cells over `n` grid cells: evenly spread with a
// random wobble (some on whole grid edges, some equal to the one before
// when `repeats`), the first 0 and the last n << kTapSubBits.
std::vector<std::int64_t> risingBounds(std::int32_t n, std::int32_t outSize, bool repeats, std::mt19937& random) {
  const std::int64_t end = std::int64_t{n} << kTapSubBits;
  std::vector<std::int64_t> bounds(static_cast<std::size_t>(outSize) + 1);
  std::uniform_int_distribution<int> pick(0, 9);
  for (std::int32_t u = 1; u < outSize; ++u) {
    std::int64_t b = end * u / outSize + (pick(random) - 5) * (end / outSize / 8);
    if (pick(random) == 0) b = b >> kTapSubBits << kTapSubBits;
    if (repeats && pick(random) == 0) b = bounds[static_cast<std::size_t>(u) - 1];
    bounds[static_cast<std::size_t>(u)] = std::clamp(b, bounds[static_cast<std::size_t>(u) - 1], end);
  }
  bounds.back() = end;
  return bounds;
}

}  // namespace

TEST(NormaliseTaps, FixedRowsGiveTheSumsOfTheTapsOneByOne) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(0, 255);
  std::array<int, kFixedTapsMax + 1> widthsSeen{};
  // Grids from one cell to the largest, enlarged and reduced onto short and
  // full normalised sides, with and without empty cells.
  for (std::int32_t n : {1, 2, 3, 7, 12, 24, 37, 47, 48, 49, 63, 64, 65, 95, 96, 97, 127, 128}) {
    for (std::int32_t outSize : {1, 9, 23, 36, 47, 48}) {
      for (bool repeats : {false, true}) {
        const std::vector<std::int64_t> bounds = risingBounds(n, outSize, repeats, random);
        AxisTaps taps;
        taps.build(bounds.data(), outSize, n);
        taps.makeFixedRows(outSize);
        ++widthsSeen[static_cast<std::size_t>(taps.fixedWidth)];
        for (int trial = 0; trial < 4; ++trial) {
          // Ink from none to solid, with the full cover of one-to-one grids.
          std::vector<std::uint8_t> row(static_cast<std::size_t>(n));
          for (std::uint8_t& cover : row) {
            cover = trial == 0 ? 0 : trial == 1 ? 255 : static_cast<std::uint8_t>(trial == 2 ? level(random) / 128 * 255 : level(random));
          }
          // Part ranges of whole eights and of eights with a rest.
          const std::int32_t uBegin = trial == 3 ? outSize / 3 : trial == 2 ? outSize / 6 : 0;
          const std::int32_t uEnd = trial == 3 ? outSize - outSize / 4 : outSize;
          std::vector<std::uint32_t> plain(static_cast<std::size_t>(outSize), 7u), fixed(plain), wide(plain);
          rowPass(taps, row.data(), uBegin, uEnd, plain.data());
          rowPassFixed(taps, row.data(), uBegin, uEnd, fixed.data());
          EXPECT_EQ(fixed, plain) << "grid " << n << " onto " << outSize << " trial " << trial;
          if (wideRowPassServe()) {
            rowPassFixedWide(taps, row.data(), uBegin, uEnd, wide.data());
            EXPECT_EQ(wide, plain) << "wide, grid " << n << " onto " << outSize << " trial " << trial;
          }
        }
      }
    }
  }
  // Every width of the fixed rows, and the plain path (0), were taken.
  for (int width = 0; width <= kFixedTapsMax; ++width) EXPECT_GT(widthsSeen[static_cast<std::size_t>(width)], 0) << width;
}

TEST(NormaliseTaps, FixedRowsRepeatTheLastCellWithLengthZero) {
  // Three grid cells onto two normalised ones: 0 | 1.5 | 3 in grid units.
  const std::int64_t half = std::int64_t{1} << (kTapSubBits - 1);
  const std::array<std::int64_t, 3> bounds = {0, 3 * half, 6 * half};
  AxisTaps taps;
  taps.build(bounds.data(), 2, 3);
  taps.makeFixedRows(2);
  ASSERT_EQ(taps.fixedWidth, 2);
  // Tap k of cell u at [k * kNormSize + u]: cell 0's taps, then cell 1's.
  EXPECT_EQ((std::array<std::int32_t, 4>{taps.fixedCell[0], taps.fixedCell[kNormSize], taps.fixedCell[1],
                                         taps.fixedCell[kNormSize + 1]}),
            (std::array<std::int32_t, 4>{0, 1, 1, 2}));
  EXPECT_EQ((std::array<std::uint32_t, 4>{taps.fixedLength[0], taps.fixedLength[kNormSize], taps.fixedLength[1],
                                          taps.fixedLength[kNormSize + 1]}),
            (std::array<std::uint32_t, 4>{static_cast<std::uint32_t>(2 * half), static_cast<std::uint32_t>(half),
                                          static_cast<std::uint32_t>(half), static_cast<std::uint32_t>(2 * half)}));
}
