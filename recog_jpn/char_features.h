#pragma once
// The two features of a character box.
//
// Directional feature (kFeatureBytes = 196 bytes): how much contour of each
// of four directions the normalised box shows in 7 x 7 overlapping zones of
// the neighbourhood map; byte 49 x plane + zone, each a count saturated at
// 255. The cluster tree and the templates are compared with it.
//
// Fine feature: 456 raw bytes from the common library (a gradient feature
// of 392 bytes and a peripheral feature of 64), power-transformed and
// projected onto the fine dictionary's axes.
//
// The exports pcmkwk, pcmkwk2 and featCompress (kestrun.h) run these on
// the process-wide buffers; the dictionary builder calls them too, before
// any dictionary exists, so the directional and raw features need nothing
// that the dictionaries bring.

#include <cstdint>

#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/fine_dictionary.h"

namespace quvel::kestrun {

// W(p): the contour weight of neighbourhood pattern p.
std::uint8_t patternWeight(std::uint8_t pattern);

// Counts the directional feature of a neighbourhood map (kGridCells bytes)
// into `feature` (kFeatureBytes).
void accumulateDirections(const std::uint8_t* map, std::uint8_t* feature);

// The raw fine feature's arguments to the common library.
inline constexpr std::int32_t kModelFrame = 60;        // frame of the normalised plane
inline constexpr std::int32_t kModelMargin = 6;
inline constexpr std::int32_t kModelSize = 48;         // normalised character size
inline constexpr std::int32_t kModelLineDensity = 21;  // share of line-density normalisation
inline constexpr std::int32_t kGradientGain = 127;

// Transforms the raw fine feature `raw` (456 bytes) with the fine
// dictionary's power tables into `work` (456 floats) and projects it with
// `kernel` into `out` (fine.n floats). Nothing is written when the
// dictionary holds no projection.
void compressFineFeature(const FineDictionary& fine, const std::uint8_t* raw, float* work, float* out,
                         ProjectionKernel kernel);
// The same with the kernels of `kernels`: their paired projection where
// there is one and the dictionary has its rows in pairs (the same values),
// else their projection.
void compressFineFeature(const FineDictionary& fine, const std::uint8_t* raw, float* work, float* out,
                         const DistanceKernels& kernels);

}  // namespace quvel::kestrun
