#pragma once
// The recogniser's fixed confidence model, which the classifier's distance
// scales are calibrated against: a score per character class from the
// classifier's second and third result lists, cut into levels 0..9.
//
// The recogniser owns this model; the builder keeps the same table so that
// calibration does not need the recogniser's dictionaries. Keep the two equal.

#include <cstdint>

namespace quvel::dictbuild {

// Class 1..10 of a Shift-JIS code in the model.
int confidenceClassOfCode(std::uint16_t code);

// Level 0..9 from list 2's first two distances, list 3's first code and its
// first two distances. `single` stands for a recognised box with only one
// candidate (the class's fixed gap replaces the second distance).
int confidenceLevel(std::int32_t list2First, std::int32_t list2Second, std::uint16_t list3Code,
                    std::int32_t list3First, std::int32_t list3Second, bool single);

}  // namespace quvel::dictbuild
