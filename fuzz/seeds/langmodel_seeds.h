#pragma once
// Seeds of the text corrector's two readers: the tests' tiny model and
// lexicon whole, cut and flipped, and with the counts and orders the
// readers must refuse.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeLangmodelSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
