#pragma once
// The 256-bit path of the thresholded enlargement of a 1-bit picture
// (scale.cpp): the horizontal pass of one output row, eight output pixels
// at a time, built with AVX2 (scale_bits_avx2.cpp) and chosen at run time.
// Each pixel's sum is made with the plain pass's operations in its order,
// lane by lane, so every bit is the plain pass's.
//
// Only declarations live here: no function of this header is compiled into
// the AVX2 file for use elsewhere. The enlargement on a chosen path
// (expandBitsBy) lets tests hold both paths to the plain computation.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::imageio::detail {

// The horizontal taps of an output row's pixels in lanes: for tap k and
// pixel u, the source column index[k][u] and its weight[k][u]. The pixels
// are padded to a multiple of eight with column 0 and weight 0.
struct WideRowTaps {
  int taps = 0;            // 2 (bilinear) or 4 (bicubic)
  std::int32_t width = 0;  // output pixels
  std::int32_t padded = 0;
  const std::int32_t* index[4] = {};
  const float* weight[4] = {};
};

// Whether the 256-bit path was built into the library.
bool wideThresholdRowBuilt();

// Sets, in the zeroed output row `out`, the pixels whose sum
// sum_k weight[k][u] x value[bits[index[k][u]]], made from 0 in tap order,
// is below `limit`. `bits` holds a tap-bit set (0..15) per source column and
// fifteen readable bytes past the last column; `value` the vertical pass's
// value of each set (16 entries, the unused ones any number).
void thresholdRowWide(const WideRowTaps& taps, const std::uint8_t* bits, const float value[16], float limit,
                      std::uint8_t* out);

enum class BitRowPath { kPlain, kWide };

// Whether the processor runs the wide path and the library has it.
QUVEL_EXPORT bool wideBitRowsUsable();

// MakeXYExpandImageFromPict with the horizontal pass of a 1-bit source on
// `path` (kWide only where usable, else the plain one).
QUVEL_EXPORT short expandBitsBy(BitRowPath path, const CPICT_INFO* source, CPICT_INFO* destination, double xScale,
                                double yScale, int mode, int threshold);

}  // namespace quvel::imageio::detail
