#pragma once
// The matching parameters of the form templates and the ten matching keys
// of a page's long ruled lines.
//
// The raw parameters are lengths in tenths of a millimetre and percentages;
// they are derived to pixels for a resolution of d dots per inch with
// u = d x 4 / 100 / 10 pixels per tenth of a millimetre (floating point),
// a length P becoming trunc(u x P). Registration, matching and reading
// derive them for the page before they work. One page at a time on the
// caller's thread: the parameters are not protected.

#include <array>
#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"

inline constexpr int kTemplateRawParams = 12;

// Raw values in storage order.
struct TemplateMatchParams {
  std::int32_t minHLength;         // P0: shortest long horizontal line, 0.1 mm
  std::int32_t minVLength;         // P1: shortest long vertical line, 0.1 mm
  std::int32_t hLengthPercent;     // P2: horizontal length tolerance, %
  std::int32_t vLengthPercent;     // P3: vertical length tolerance, %
  std::int32_t reserved4;          // P4, 0.1 mm: derived, not read by matching
  std::int32_t yTolerance;         // P5: vertical position tolerance of horizontal lines, 0.1 mm
  std::int32_t reserved6;          // P6: copied, not read by matching
  std::int32_t xTolerance;         // P7: horizontal position tolerance of vertical lines, 0.1 mm
  std::int32_t reserved8;          // P8, 0.1 mm: derived, not read by matching
  std::int32_t reserved9;          // P9: copied
  std::int32_t reserved10;         // P10: copied
  std::int32_t defaultLevel;       // P11: default matching level
};
static_assert(sizeof(TemplateMatchParams) == kTemplateRawParams * sizeof(std::int32_t));

// The parameters in pixels for one resolution.
struct TemplateScaledParams {
  std::int32_t minH = 0, minV = 0;          // long-line lengths
  std::int32_t hPercent = 0, vPercent = 0;  // length tolerances, %
  std::int32_t derived4 = 0;
  std::int32_t tolY = 0;                    // position tolerance of horizontal lines
  std::int32_t copied6 = 0;
  std::int32_t tolX = 0;                    // position tolerance of vertical lines
  std::int32_t derived8 = 0;
  std::int32_t copied9 = 0, copied10 = 0;
};

extern TemplateMatchParams rawTemplateParams;
extern TemplateScaledParams scaledTemplateParams;
// The matching level (1..99): reset to the default by every derivation.
extern int templateMatchLevel;

inline constexpr int kTemplateKeys = 10;
using TemplateKeys = std::array<std::int32_t, kTemplateKeys>;

namespace dorvane {

// Writes the default raw parameters (100, 100, 2, 2, 40, 30, 2, 40, 30, 2,
// 70, 70).
void initTemplateThresholds();

// The raw parameters in pixels at `dpi`.
TemplateScaledParams scaleTemplateParams(const TemplateMatchParams& raw, int dpi);

// Derives scaledTemplateParams for `dpi` and resets the matching level to
// the default; returns the derived parameters.
const TemplateScaledParams& deriveTemplateParams(int dpi);

// The derivation of the page-state reset.
void scaleTemplateThresholds(int dpi);

// The resolution parameters derive for: the image's working resolution,
// else its own.
int templateResolution(const CPICT_INFO& page);

// What the keys count and measure with.
struct TemplateKeyLimits {
  std::int32_t minH = 0, minV = 0;  // long-line lengths
  std::int32_t tx = 0, ty = 0;      // crossing tolerances (key 7)
};

// The limits of registration and matching: the long-line lengths of the
// derived parameters and the matching tolerances of ruled-line detection.
TemplateKeyLimits currentTemplateKeyLimits();

bool isLongHorizontal(const Keisen& line, std::int32_t minH);
bool isLongVertical(const Keisen& line, std::int32_t minV);

// The ten matching keys of `lines` (either list may be null or empty) on a
// page of `bytesPerRow` and `height`:
//   0, 1  long horizontal and vertical lines; 2 both
//   3, 4  their summed lengths shifted right by 3; 5 both
//   6     long horizontal lines crossing the vertical centre (bytesPerRow x 4)
//   7     crossings of a long horizontal and a long vertical line
//   8, 9  50-pixel bands of the height (width) holding the y1 (x1) of a long
//         horizontal (vertical) line
TemplateKeys computeTemplateKeys(const KeisenLists* lines, std::int32_t bytesPerRow, std::int32_t height,
                                 const TemplateKeyLimits& limits);

}  // namespace dorvane
