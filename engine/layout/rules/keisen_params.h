#pragma once
// The thirteen parameters of ruled-line detection and the fixed lengths of
// the detection steps.
//
// Lengths are kept in tenths of a millimetre and scaled to the working
// resolution of the image being searched: with x = dpi x 4 / 100 / 10 pixels
// per tenth of a millimetre, computed in extended precision, a length P
// becomes trunc(x P) pixels. The raw table is written once when the engine
// sets up its parameters; the scaled table is rewritten by every
// extractKeisen and read as it is by the re-detection of a rectangle and by
// the form-template matching. One page at a time on the caller's thread:
// the tables are not protected.

#include <cstdint>

// Storage order of the parameters. The vertical block keeps the merge
// distance before the merge reach, the reverse of the horizontal block.
struct KeisenParams {
  std::int32_t minRunFill;       // 0, unscaled: black pixels of a byte that belongs to a horizontal run
  std::int32_t minHRunLength;    // 1: shortest horizontal run kept
  std::int32_t hMergeReach;      // 2: how far beyond a line's ends a merge partner may lie
  std::int32_t hMergeDistance;   // 3: largest distance across of a merge partner
  std::int32_t minHLength;       // 4: shortest horizontal line kept
  std::int32_t reserved5;        // 5, unscaled: not read
  std::int32_t hMatchTolerance;  // 6: read by the form-template matching only
  std::int32_t minVRunLength;    // 7: a vertical run of at least this minus 1 rows is a line
  std::int32_t vMergeDistance;   // 8: largest distance across of a merge partner
  std::int32_t vMergeReach;      // 9: how far beyond a line's ends a merge partner may lie
  std::int32_t minVLength;       // 10: shortest vertical line kept
  std::int32_t reserved11;       // 11, unscaled: not read
  std::int32_t vMatchTolerance;  // 12: read by the form-template matching only
};

inline constexpr int kKeisenParamCount = 13;
static_assert(sizeof(KeisenParams) == kKeisenParamCount * sizeof(std::int32_t));

extern KeisenParams rawKeisenParams;
extern KeisenParams scaledKeisenParams;

// Writes the defaults into rawKeisenParams (4, 4.0 mm, 2.0 mm, 1.2 mm,
// 6.0 mm, 40, 1.0 mm, 4.0 mm, 1.2 mm, 2.0 mm, 6.0 mm, 40, 1.0 mm).
void keisenParamInit();

// Fills scaledKeisenParams from rawKeisenParams for an image of working
// resolution `dpi`; entries 0, 5 and 11 are copied.
void normalizeKeisenParam(std::int16_t dpi);

// x P pixels for P tenths of a millimetre at `dpi` (x as above), cut off or
// rounded (0.5 added before the cut).
std::int32_t keisenTenths(std::int32_t dpi, std::int32_t tenths);
std::int32_t keisenTenthsRounded(std::int32_t dpi, std::int32_t tenths);
