#include "classify/ce_tables.h"

#include <cmath>

namespace quvel::wendrill {

namespace {

// 120 units per turn: 120 / (2 pi).
constexpr double kUnitsPerRadian = 19.098548510313218;
// Added to a negative angle. Slightly above 2 pi: an angle just below zero
// rounds to 120 and is then taken as 0.
constexpr double kTurnRadians = 6.2832;

std::int16_t directionOf(int dx, int dy) {
  // The axes are set apart so that they never depend on atan2's rounding;
  // the zero chord falls into the vertical rule.
  if (dx == 0) return dy > 0 ? 90 : 30;
  if (dy == 0) return dx < 0 ? 60 : 0;
  double theta = std::atan2(-static_cast<double>(dy), static_cast<double>(dx));
  if (theta < 0) theta += kTurnRadians;
  int units = static_cast<int>(theta * kUnitsPerRadian + 0.5);
  if (units >= kDirectionsPerTurn) units = 0;
  return static_cast<std::int16_t>(units);
}

CeTables buildTables() {
  CeTables t{};
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 64; ++j) t.squaredDifference[i * 64 + j] = static_cast<std::int16_t>((j - 32) * (j - 32) * i);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) t.block[r][c] = static_cast<std::uint8_t>((r / 8) * 8 + c / 8);
  for (int dx = -kDirectionReach; dx <= kDirectionReach; ++dx)
    for (int dy = -kDirectionReach; dy <= kDirectionReach; ++dy)
      t.direction[dx + kDirectionReach][dy + kDirectionReach] = directionOf(dx, dy);
  return t;
}

}  // namespace

const CeTables& ceTables() {
  static const CeTables tables = buildTables();
  return tables;
}

}  // namespace quvel::wendrill
