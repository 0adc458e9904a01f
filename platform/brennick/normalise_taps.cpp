/*
 * Works out how much of each grid cell falls under each normalised cell along one axis, then sums
 * a row of grid levels weighted by those overlaps. build lays the taps out one after another, and
 * makeFixedRows reads them, so it must run second. rowPass walks the taps as they are;
 * rowPassFixed takes the padded rows and falls back to rowPass where none were made.
 */
#include "platform/brennick/normalise_taps.h"

#include <algorithm>

namespace quvel::brennick::detail {

void AxisTaps::build(const std::int64_t* bounds, std::int32_t outSize, std::int32_t n) {
  // Every grid cell is some tap's; the whole axis, the default, would be
  // safe for one that was not.
  cells = n;
  std::fill(firstOut, firstOut + n, 0);
  std::fill(lastOut, lastOut + n, outSize - 1);
  std::int32_t t = 0, lastCell = -1;
  for (std::int32_t u = 0; u < outSize; ++u) {
    first[u] = t;
    const std::int64_t a = bounds[u], b = bounds[u + 1];
    // Edges 6144 and 10240 run from the middle of grid cell 1 to the middle of cell 2: two taps of
    // length 2048, span 4096.
    for (auto i = static_cast<std::int32_t>(a >> kTapSubBits); i < n && (std::int64_t{i} << kTapSubBits) < b; ++i) {
      cell[t] = i;
      length[t++] = static_cast<std::uint32_t>(std::min(b, (std::int64_t{i} + 1) << kTapSubBits) -
                                               std::max(a, std::int64_t{i} << kTapSubBits));
      // Neighbouring cells may share grid cell i: only its first tap sets firstOut, while each
      // later one moves lastOut on.
      if (i > lastCell) firstOut[i] = u;
      lastCell = std::max(lastCell, i);
      lastOut[i] = u;
    }
    span[u] = b - a;
  }
  first[outSize] = t;
}

void AxisTaps::makeFixedRows(std::int32_t outSize) {
  // A cell without taps (no grid cell under it) has nothing to repeat.
  std::int32_t widest = 0, narrowest = kFixedTapsMax + 1;
  for (std::int32_t u = 0; u < outSize; ++u) {
    widest = std::max(widest, first[u + 1] - first[u]);
    narrowest = std::min(narrowest, first[u + 1] - first[u]);
  }
  fixedWidth = widest <= kFixedTapsMax && narrowest > 0 ? widest : 0;
  if (fixedWidth == 0) return;
  for (std::int32_t u = 0; u < outSize; ++u) {
    const std::int32_t count = first[u + 1] - first[u];
    for (std::int32_t k = 0; k < fixedWidth; ++k) {
      // In rows of width 3, a cell with two taps repeats its second grid cell at length 0, so the
      // index stays valid and adds nothing.
      const std::int32_t t = first[u] + std::min(k, count - 1);
      fixedCell[k * kNormSize + u] = cell[t];
      fixedLength[k * kNormSize + u] = k < count ? length[t] : 0;
    }
  }
}

void rowPass(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
             std::uint32_t* pass) {
  for (std::int32_t u = uBegin; u < uEnd; ++u) {
    std::uint32_t sum = 0;
    // A whole axis of 128 grid cells at level 255 gives 128 x 4096 x 255 = 133693440, well inside
    // 32 bits.
    for (std::int32_t t = taps.first[u]; t < taps.first[u + 1]; ++t) sum += taps.length[t] * row[taps.cell[t]];
    pass[u] = sum;
  }
}

namespace {

template <int Width>
void rowPassOfWidth(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
                    std::uint32_t* pass) {
  for (std::int32_t u = uBegin; u < uEnd; ++u) {
    std::uint32_t sum = 0;
    for (int k = 0; k < Width; ++k) sum += taps.fixedLength[k * kNormSize + u] * row[taps.fixedCell[k * kNormSize + u]];
    pass[u] = sum;
  }
}

}  // namespace

void rowPassFixed(const AxisTaps& taps, const std::uint8_t* row, std::int32_t uBegin, std::int32_t uEnd,
                  std::uint32_t* pass) {
  switch (taps.fixedWidth) {
    case 1: rowPassOfWidth<1>(taps, row, uBegin, uEnd, pass); return;
    case 2: rowPassOfWidth<2>(taps, row, uBegin, uEnd, pass); return;
    case 3: rowPassOfWidth<3>(taps, row, uBegin, uEnd, pass); return;
    case 4: rowPassOfWidth<4>(taps, row, uBegin, uEnd, pass); return;
    default: rowPass(taps, row, uBegin, uEnd, pass); return;
  }
}

}  // namespace quvel::brennick::detail
