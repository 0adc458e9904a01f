#pragma once
// The 256-bit reading of a box row's 48 samples (box_normalise.cpp), built
// with AVX2 (sample_bits_avx2.cpp) and chosen at run time: four samples at a
// time, each a bit of the row's word taken by its own shift, so the bits are
// those of the plain sample-by-sample reading.
//
// Only declarations live here: no function of this header is compiled into
// the AVX2 file for use elsewhere.

#include <cstdint>

namespace quvel::kestrun {

inline constexpr int kWideSamples = 48;

// Whether the wide reading was built into the library and the processor
// runs it.
bool wideSampleBitsUsable();

// Bit j (j < 48) of the result: bit shifts[j] of `span` (each shift 0..63).
std::uint64_t sampleBitsWide(std::uint64_t span, const std::uint64_t* shifts);

}  // namespace quvel::kestrun
