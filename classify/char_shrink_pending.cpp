// PENDING: replaced by char_shrink.cpp once the image layer is in the tree.
#include "classify/char_grid_steps.h"

namespace quvel::wendrill {

std::int16_t shrinkIntoGrid(const CPICT_INFO&, int, int, int, int, CharGrid&) { return kCeBadImage; }

}  // namespace quvel::wendrill
