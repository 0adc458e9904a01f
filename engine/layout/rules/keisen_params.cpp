/*
 * Keeps the detection lengths in two tables, raw tenths of a millimetre and pixels.
 * keisenParamInit must run before normalizeKeisenParam, since the raw table starts as all zeros.
 */
#include "engine/layout/rules/keisen_params.h"

KeisenParams rawKeisenParams{};
KeisenParams scaledKeisenParams{};

namespace {

constexpr KeisenParams kKeisenParamDefaults{4, 40, 20, 12, 60, 40, 10, 40, 12, 20, 60, 40, 10};

// The length entries; minRunFill and the two unread entries are copied.
using Entry = std::int32_t KeisenParams::*;
constexpr Entry kLengths[] = {
    &KeisenParams::minHRunLength, &KeisenParams::hMergeReach,     &KeisenParams::hMergeDistance,
    &KeisenParams::minHLength,    &KeisenParams::hMatchTolerance, &KeisenParams::minVRunLength,
    &KeisenParams::vMergeDistance, &KeisenParams::vMergeReach,    &KeisenParams::minVLength,
    &KeisenParams::vMatchTolerance,
};

// The cast comes first to keep fractions: 200 dpi gives 0.8, where integer division would give 0.
long double pixelsPerTenth(std::int32_t dpi) { return static_cast<long double>(dpi) * 4 / 100 / 10; }

}  // namespace

void keisenParamInit() { rawKeisenParams = kKeisenParamDefaults; }

void normalizeKeisenParam(std::int16_t dpi) {
  // Copying everything first carries the unscaled entries over; scaling from the raw table keeps
  // repeated calls from compounding.
  scaledKeisenParams = rawKeisenParams;
  for (Entry entry : kLengths) scaledKeisenParams.*entry = keisenTenths(dpi, rawKeisenParams.*entry);
}

std::int32_t keisenTenths(std::int32_t dpi, std::int32_t tenths) {
  return static_cast<std::int32_t>(pixelsPerTenth(dpi) * tenths);
}

// At 200 dpi, 12 tenths are 9.6 pixels: 10 here, 9 from keisenTenths.
std::int32_t keisenTenthsRounded(std::int32_t dpi, std::int32_t tenths) {
  return static_cast<std::int32_t>(pixelsPerTenth(dpi) * tenths + 0.5L);
}
