#pragma once
// The step of print weight of a face's design: how much wider a face's
// strokes grow from one weight to the next (StemGrowth, weightStep), used
// to print samples and pages heavier than the face.

#include "tools/dictbuild/font_catalog.h"

namespace quvel::dictbuild {

// Outline widening in thousandths of an em.
struct StemGrowth {
  int x = 0;  // vertical stems grow this much wider
  int y = 0;  // horizontal strokes this much taller
};

// One step of weight: the stem growth from the regular to the bold master
// of the Noto CJK JP families, measured on their outlines. Gothic grows
// evenly (vertical stems 78 -> 126, horizontal strokes 77 -> 131); Mincho
// grows its vertical stems (65 -> 126) while its horizontal strokes stay
// at 30.
inline constexpr StemGrowth kGothicWeightStep{48, 54};
inline constexpr StemGrowth kMinchoWeightStep{61, 0};

// Mincho faces thicken their vertical stems with weight, Gothic faces every
// stroke.
StemGrowth weightStep(const FontFile& file);

}  // namespace quvel::dictbuild
