#pragma once
// Seeds of the language reject dictionary driver: the tests' small
// dictionary whole, cut and flipped, with every count at zero (everything
// marked), and with the counts the reader must refuse.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeLangRejectSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
