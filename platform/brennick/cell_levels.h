#pragma once
// The ink levels of one row of normalised cells (the last step of the box
// normalisation, normalise.cpp):
//   - cellLevels: the plain path, cell by cell.
//   - cellLevelsWide: the same levels four cells at a time in 256-bit
//     vectors of doubles (cell_levels_avx2.cpp), for cells whose areas stay
//     below kWideAreaLimit.
//   - wideCellLevelsServe: whether the wide path may be taken.
//   - addRowPass, addRowPassWide, wideRowPassServe: a grid row's pass added
//     into a row of normalised cells' ink sums, plainly or four cells at a
//     time, and whether the wide one may be taken.

#include <cstdint>

#include "platform/base/export.h"

namespace quvel::brennick::detail {

// Cell areas (column span x row span x 255, spans in 1/4096 grid cells)
// below this keep every number of the wide path below 2^53: a cell's ink
// sum is at most its area, the numerator at most 1024.5 times it and the
// quotient's products at most 1026 times it, all integers a double holds
// exactly; the plain path's int64 arithmetic gives the same numbers.
inline constexpr std::int64_t kWideAreaLimit = std::int64_t{1} << 42;

// out[u] = (sums[u] x 1024 + area / 2) / area, the area being columnSpan[u]
// x rowSpan x 255, for u = 0..width - 1: the mean ink level of each cell
// (0 to 1024), rounded half up. columnInverse[u] is 1 / columnSpan[u] as a
// double; the quotient is estimated from it and settled exactly. Every
// sums[u] is at most its area.
QUVEL_EXPORT void cellLevels(const std::uint64_t* sums, const std::int64_t* columnSpan, const double* columnInverse,
                             std::int64_t rowSpan, std::int32_t width, std::uint32_t* out);

// The same levels four cells at a time; only where wideCellLevelsServe says
// so for the row's largest area.
QUVEL_EXPORT void cellLevelsWide(const std::uint64_t* sums, const std::int64_t* columnSpan,
                                 const double* columnInverse, std::int64_t rowSpan, std::int32_t width,
                                 std::uint32_t* out);

// Whether the wide path was built (AVX2 at build time).
QUVEL_EXPORT bool wideCellLevelsBuilt();

// Whether cellLevelsWide serves a row whose largest cell area is
// `largestArea`: built, the processor has AVX2, and the area is below
// kWideAreaLimit.
QUVEL_EXPORT bool wideCellLevelsServe(std::int64_t largestArea);

// sums[u] += length x pass[u] for u = begin..end - 1: the row pass of one
// grid row (its cells resampled to the normalised columns) added into a
// normalised row's ink sums by the length of the grid row inside it.
QUVEL_EXPORT void addRowPass(std::uint64_t* sums, const std::uint32_t* pass, std::uint32_t length,
                             std::int32_t begin, std::int32_t end);

// The same sums four cells at a time (exact 64-bit products); only where
// wideRowPassServe says so.
QUVEL_EXPORT void addRowPassWide(std::uint64_t* sums, const std::uint32_t* pass, std::uint32_t length,
                                 std::int32_t begin, std::int32_t end);

// Whether addRowPassWide serves: built, and the processor has AVX2.
QUVEL_EXPORT bool wideRowPassServe();

}  // namespace quvel::brennick::detail
