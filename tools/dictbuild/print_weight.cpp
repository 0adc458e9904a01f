/*
 * Chooses a face's weight step by a case-sensitive search of its family name; families without
 * "Mincho" or "Serif" count as Gothic.
 */
#include "tools/dictbuild/print_weight.h"

#include <string>

namespace quvel::dictbuild {

StemGrowth weightStep(const FontFile& file) {
  const std::string& family = file.family;
  const bool mincho = family.find("Mincho") != std::string::npos || family.find("Serif") != std::string::npos;
  return mincho ? kMinchoWeightStep : kGothicWeightStep;
}

}  // namespace quvel::dictbuild
