#pragma once
// The resampling taps of the box normalisation (normalise.cpp):
//   - AxisTaps: the grid cells that make up each normalised cell along one
//     axis, with their overlaps, and the same taps in rows of a fixed width.
//   - rowPass: a grid row's sums over the normalised columns, one by one.
//   - rowPassFixed: the same sums from the fixed-width rows of taps.
//   - rowPassFixedWide: the same sums eight cells at a time in 256-bit
//     vectors (normalise_taps_avx2.cpp).

#include <cstdint>

#include "platform/base/export.h"
#include "platform/brennick/fine_feature.h"

namespace quvel::brennick::detail {

// Grid positions are fixed point with kTapSubBits fractional bits.
inline constexpr int kTapSubBits = 12;
// Largest work grid side.
inline constexpr int kTapGridMax = 128;
// Widest fixed row of taps a normalised cell may take.
inline constexpr int kFixedTapsMax = 4;

// The grid cells that make up each normalised cell along one axis, with the
// length of their overlap (kTapSubBits units): normalised cell u is made of
// taps first[u] .. first[u + 1] - 1. Consecutive cells share at most one
// grid cell, so there are fewer than kTapGridMax + kNormSize taps.
struct QUVEL_EXPORT AxisTaps {
  std::int32_t cells = 0;  // grid cells along the axis (n of build)
  std::int32_t first[kNormSize + 1];
  std::int32_t cell[kTapGridMax + kNormSize];
  std::uint32_t length[kTapGridMax + kNormSize];  // at most 1 << kTapSubBits
  std::int64_t span[kNormSize];                   // sum of the lengths of cell u
  // The first and the last normalised cell that grid cell i is part of.
  // The bounds rise, so the normalised cells before firstOut[i] hold only
  // grid cells before i, and those after lastOut[i] only grid cells after i.
  std::int32_t firstOut[kTapGridMax];
  std::int32_t lastOut[kTapGridMax];
  // The taps again in rows of `fixedWidth` (the most any cell takes) when
  // that is at most kFixedTapsMax (makeFixedRows): row u holds cell u's
  // taps, then taps of length 0 on its last grid cell. fixedWidth is 0 when
  // the rows are not made. Tap k of row u is at [k * kNormSize + u], so
  // that the k-th taps of neighbouring cells lie side by side.
  std::int32_t fixedWidth = 0;
  std::int32_t fixedCell[kNormSize * kFixedTapsMax];
  std::uint32_t fixedLength[kNormSize * kFixedTapsMax];

  // The taps of `outSize` normalised cells over `n` grid cells, whose edges
  // lie at the rising grid positions bounds[0..outSize] (kTapSubBits),
  // bounds[outSize] being n << kTapSubBits.
  void build(const std::int64_t* bounds, std::int32_t outSize, std::int32_t n);
  // The fixed rows of the `outSize` cells built, where they fit.
  void makeFixedRows(std::int32_t outSize);
};

// pass[u] = the sum over cell u's taps of length x row[cell], for u in
// [uBegin, uEnd). The sums must fit 32 bits.
QUVEL_EXPORT void rowPass(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
             std::uint32_t* pass);

// The same sums from the fixed rows of taps (taps.fixedWidth 1 to
// kFixedTapsMax): every cell takes the same number of products, the added
// ones 0, so the loop has no variable trip count inside.
QUVEL_EXPORT void rowPassFixed(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
                  std::uint32_t* pass);

// The same sums eight cells at a time, from row[0..taps.cells - 1]; only
// where wideRowPassServe (cell_levels.h) says so. Ranges of fewer than
// eight cells and taps without fixed rows take rowPassFixed.
QUVEL_EXPORT void rowPassFixedWide(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin,
                                   std::int32_t uEnd, std::uint32_t* pass);

}  // namespace quvel::brennick::detail
