#pragma once
// The line densities of the box normalisation (normalise.cpp):
//   - addPitchSteps: adds, along one line of inked-cell bits, a share of
//     kStrokeUnit for the local stroke pitch to every cell, as steps.
//   - addPitchStepsOfLines: the same for many lines of one length.

#include <cstdint>

#include "platform/base/export.h"

namespace quvel::brennick::detail {

// What one stroke contributes to a density.
inline constexpr std::int32_t kStrokeUnit = 1024;
// Longest line of cells, and its words of bits.
inline constexpr int kLineCellsMax = 128;
inline constexpr int kLineWords = kLineCellsMax / 64;

// Along the line of `n` cells (1 to kLineCellsMax) whose inked cells are
// the bits of `ink` (bit x % 64 of word x / 64; bits from n on are not
// read), the strokes are the runs of inked cells. The cells from the start
// of one stroke to the start of the next get kStrokeUnit / that pitch, the
// cells of the last stroke kStrokeUnit / its width: added as steps,
// `steps[k]` changing the density from cell k on (steps has n + 1 entries;
// the caller sums them up).
QUVEL_EXPORT void addPitchSteps(const std::uint64_t* ink, std::int32_t n, std::int32_t* steps);

// addPitchSteps for each of the `count` lines of `n` cells, all adding into
// `steps`: the line's mask is made once and no call is made per line.
QUVEL_EXPORT void addPitchStepsOfLines(const std::uint64_t (*lines)[kLineWords], std::int32_t count,
                                       std::int32_t n, std::int32_t* steps);

}  // namespace quvel::brennick::detail
