// The normalised cells' ink levels: the wide path against the plain one,
// and the plain one against the exact rounded quotient; a grid row's pass
// added into the cells' sums, both ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/brennick/cell_levels.h"

using quvel::brennick::detail::addRowPass;
using quvel::brennick::detail::addRowPassWide;
using quvel::brennick::detail::cellLevels;
using quvel::brennick::detail::cellLevelsWide;
using quvel::brennick::detail::kWideAreaLimit;
using quvel::brennick::detail::wideCellLevelsServe;
using quvel::brennick::detail::wideRowPassServe;

namespace {

struct LevelRow {
  std::vector<std::uint64_t> sums;
  std::vector<std::int64_t> columnSpan;
  std::vector<double> columnInverse;
  std::int64_t rowSpan = 0;
};

// A row of `width` cells with spans up to `largestSpan` and sums from none
// to the full area, with the sums just below and at each rounding edge.
LevelRow levelRow(int width, std::int64_t largestSpan, std::mt19937_64& random) {
  LevelRow row;
  std::uniform_int_distribution<std::int64_t> span(1, largestSpan);
  row.rowSpan = span(random);
  for (int u = 0; u < width; ++u) {
    const std::int64_t columnSpan = u % 5 == 4 ? largestSpan : span(random);
    const std::int64_t area = columnSpan * row.rowSpan * 255;
    std::uint64_t sum = std::uniform_int_distribution<std::uint64_t>(0, static_cast<std::uint64_t>(area))(random);
    if (u % 7 == 0) sum = 0;
    if (u % 7 == 1) sum = static_cast<std::uint64_t>(area);
    // Near an edge of rounding: sum x 1024 + area / 2 a multiple of the area,
    // give or take one.
    if (u % 7 == 2) {
      const std::int64_t level = std::uniform_int_distribution<std::int64_t>(1, 1023)(random);
      const std::int64_t edge = (level * area - area / 2) / 1024 + static_cast<std::int64_t>(random() % 3) - 1;
      sum = static_cast<std::uint64_t>(std::clamp<std::int64_t>(edge, 0, area));
    }
    row.sums.push_back(sum);
    row.columnSpan.push_back(columnSpan);
    row.columnInverse.push_back(1.0 / static_cast<double>(columnSpan));
  }
  return row;
}

std::vector<std::uint32_t> plainLevels(const LevelRow& row) {
  std::vector<std::uint32_t> out(row.sums.size(), 0xFFFFu);
  cellLevels(row.sums.data(), row.columnSpan.data(), row.columnInverse.data(), row.rowSpan,
             static_cast<std::int32_t>(row.sums.size()), out.data());
  return out;
}

}  // namespace

TEST(CellLevels, PlainLevelsAreTheRoundedQuotients) {
  std::mt19937_64 random(5);
  for (std::int64_t largestSpan : {std::int64_t{1}, std::int64_t{3000}, std::int64_t{1} << 19}) {
    const LevelRow row = levelRow(48, largestSpan, random);
    const std::vector<std::uint32_t> levels = plainLevels(row);
    for (std::size_t u = 0; u < row.sums.size(); ++u) {
      const std::int64_t area = row.columnSpan[u] * row.rowSpan * 255;
      const auto numerator = static_cast<unsigned __int128>(row.sums[u]) * 1024 + static_cast<std::uint64_t>(area / 2);
      EXPECT_EQ(levels[u], static_cast<std::uint32_t>(numerator / static_cast<std::uint64_t>(area))) << u;
    }
  }
}

TEST(CellLevels, WidePathGivesThePlainLevels) {
  if (!wideCellLevelsServe(0)) GTEST_SKIP() << "no AVX2 path here";
  std::mt19937_64 random(9);
  // Widths around whole vectors (the rest goes the plain way), spans from
  // one to those that bring the area just under the wide path's limit.
  for (int width : {1, 3, 4, 5, 8, 9, 23, 36, 47, 48}) {
    for (std::int64_t largestSpan : {std::int64_t{1}, std::int64_t{2}, std::int64_t{800}, std::int64_t{4096},
                                     std::int64_t{20000}, std::int64_t{1} << 16}) {
      for (int trial = 0; trial < 20; ++trial) {
        LevelRow row = levelRow(width, largestSpan, random);
        // The row span at its largest under the limit for the widest column.
        if (trial == 0) row.rowSpan = (kWideAreaLimit - 1) / (255 * largestSpan);
        if (row.rowSpan * largestSpan * 255 >= kWideAreaLimit) continue;
        // A row span changed after the sums were drawn: each sum kept
        // within its area.
        for (std::size_t u = 0; u < row.sums.size(); ++u) {
          const auto area = static_cast<std::uint64_t>(row.columnSpan[u] * row.rowSpan * 255);
          row.sums[u] = std::min(row.sums[u], area);
        }
        // Cells without ink in runs of whole vectors and parts of them, as
        // at the sides of a character.
        if (trial % 4 == 1) std::fill(row.sums.begin(), row.sums.begin() + width / 2, 0);
        if (trial % 4 == 2) std::fill(row.sums.begin() + width / 3, row.sums.end(), 0);
        std::vector<std::uint32_t> wide(row.sums.size(), 0xFFFFu);
        cellLevelsWide(row.sums.data(), row.columnSpan.data(), row.columnInverse.data(), row.rowSpan, width,
                       wide.data());
        EXPECT_EQ(wide, plainLevels(row)) << "width " << width << " span " << largestSpan << " trial " << trial;
      }
    }
  }
  EXPECT_FALSE(wideCellLevelsServe(kWideAreaLimit));
}

TEST(CellLevels, RowPassSumsAreTheWholeProductsOnlyInTheirSpan) {
  std::mt19937_64 random(13);
  // Pass values up to 2^27 - 1 and lengths up to 2^12 (the normalisation's
  // largest): their products pass 32 bits. Spans around whole vectors, at
  // the row's start, inside it and at its end.
  struct Span {
    std::int32_t begin, end;
  };
  for (const Span span : {Span{0, 0}, Span{0, 1}, Span{0, 4}, Span{3, 8}, Span{5, 22}, Span{1, 48}, Span{0, 48},
                          Span{44, 48}, Span{47, 48}}) {
    for (const std::uint32_t length : {1u, 4095u, 4096u}) {
      std::vector<std::uint32_t> pass(48);
      for (std::uint32_t& v : pass) v = static_cast<std::uint32_t>(random() % (1u << 27));
      pass[static_cast<std::size_t>(span.begin) % 48] = (1u << 27) - 1;
      std::vector<std::uint64_t> before(48);
      for (std::uint64_t& v : before) v = random() % (std::uint64_t{1} << 40);
      std::vector<std::uint64_t> expected = before;
      for (std::int32_t u = span.begin; u < span.end; ++u)
        expected[static_cast<std::size_t>(u)] += std::uint64_t{length} * pass[static_cast<std::size_t>(u)];
      std::vector<std::uint64_t> plain = before;
      addRowPass(plain.data(), pass.data(), length, span.begin, span.end);
      EXPECT_EQ(plain, expected) << span.begin << ".." << span.end << " length " << length;
      if (!wideRowPassServe()) continue;
      std::vector<std::uint64_t> wide = before;
      addRowPassWide(wide.data(), pass.data(), length, span.begin, span.end);
      EXPECT_EQ(wide, expected) << span.begin << ".." << span.end << " length " << length;
    }
  }
}
