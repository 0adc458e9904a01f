#pragma once
// One training sample: a character (or two touching characters) rendered
// alone, degraded, and cut to its ink box.

#include <cstdint>

#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

enum class SampleOutcome {
  Ok,
  NoGlyph,      // the face lacks a character
  NoInk,        // the glyph draws nothing (a blank)
  TooDamaged,   // the degradation left too little ink, or added too much
};

// Renders `code` at emPx in horizontal or vertical writing. Fills the
// record's code, flags, size, degradation, box and bitmap; the caller sets
// font, variant and dpi.
SampleOutcome renderCharSample(FontFace& face, std::uint16_t code, bool vertical, int emPx, const Degradation& d,
                               SampleRecord& out);

// Renders `first` and `second` side by side, moved together until their ink
// touches and then `extraOverlapPx` further: a sample of the class that
// stands for two touching characters.
SampleOutcome renderTouchingPair(FontFace& face, std::uint16_t first, std::uint16_t second, int emPx,
                                 int extraOverlapPx, const Degradation& d, SampleRecord& out);

}  // namespace quvel::dictbuild
