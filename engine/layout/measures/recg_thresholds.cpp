// The default and active line-recognition thresholds.

#include "engine/layout/measures/recg_thresholds.h"

namespace {

// The entries stand in index order, H0 = 120 through H19 = 250, so inserting or dropping one
// shifts the value behind each later index.
constexpr HRecgThresholds kHDefaults{120, 25, 7, 8, 37, 30, 30, 70, 125, 175,
                                     125, 120, 60, 125, 150, 30, 70, 40, 80, 250};
constexpr VRecgThresholds kVDefaults{105, 20, 7, 10, 40, 45, 30, 70, 125, 115, 135, 100, 30, 125, 125, 30, 70};

// Process-wide, as the line stages expect: one page is recognised at a time.
constinit HRecgThresholds hRecgThresholdDefault{};
constinit HRecgThresholds hActive{};
constinit VRecgThresholds vRecgThresholdDefault{};
constinit VRecgThresholds vActive{};

}  // namespace

void initHRecgThreshold() { hRecgThresholdDefault = kHDefaults; }
void initVRecgThreshold() { vRecgThresholdDefault = kVDefaults; }

// Copies what the default set holds at the time of the call, so initHRecgThreshold must have run
// first; otherwise the active set stays at zeros and each percentage comes out as 0.
void applyHRecgThreshold() { hActive = hRecgThresholdDefault; }
void applyVRecgThreshold() { vActive = vRecgThresholdDefault; }

const HRecgThresholds& hRecgThreshold() { return hActive; }
const VRecgThresholds& vRecgThreshold() { return vActive; }

// `index` must be 0 to 19. The product is formed before the division, which cuts the rest: H17 =
// 40 of base 33 is 1320 / 100 = 13.
std::int32_t hRecgPercentOf(int index, std::int32_t base) {
  return base * hActive[static_cast<std::size_t>(index)] / 100;
}

std::int32_t vRecgPercentOf(int index, std::int32_t base) {
  return base * vActive[static_cast<std::size_t>(index)] / 100;
}
