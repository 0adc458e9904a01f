#pragma once
// Constant tables of the classifier: the weighted squared differences of the
// coarse search, the 8 x 8 block of every sample of the 64 x 64 image, and
// the direction of every short chord.

#include <cstdint>

#include "platform/base/export.h"

namespace quvel::wendrill {

// Chord components covered by the direction table.
inline constexpr int kDirectionReach = 20;
inline constexpr int kDirectionSide = 2 * kDirectionReach + 1;
// Direction units in one turn: 0 east, 30 north, 60 west, 90 south.
inline constexpr int kDirectionsPerTurn = 120;

struct CeTables {
  // Entry i * 64 + j = (j - 32)^2 * i: the squared difference of a coarse
  // feature pair packed as 32 + difference, weighted by i (0..15).
  std::int16_t squaredDifference[1024];
  // Entry (r, c) = (r / 8) * 8 + c / 8.
  std::uint8_t block[64][64];
  // Indexed by [dx + 20][dy + 20], y growing downwards.
  std::int16_t direction[kDirectionSide][kDirectionSide];
};

// The tables, built once per process on first use and never changed
// (exported for the tests and the dictionary builder).
QUVEL_EXPORT const CeTables& ceTables();

// Direction of the chord (dx, dy), y growing downwards. Components beyond the
// table's reach are clamped to it.
inline std::int16_t chordDirection(const CeTables& t, int dx, int dy) {
  auto clampReach = [](int v) { return v < -kDirectionReach ? -kDirectionReach : (v > kDirectionReach ? kDirectionReach : v); };
  return t.direction[clampReach(dx) + kDirectionReach][clampReach(dy) + kDirectionReach];
}

}  // namespace quvel::wendrill
