#pragma once
// Seeds of the region model driver: both model files, whole, with a wrong
// dimension word, cut or too long, and with values the scoring must bear.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeRegionModelSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
