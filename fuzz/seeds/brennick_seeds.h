#pragma once
// Seeds of the common recogniser library's file drivers: pseudo_table
// ("transTbl.lin") and learn_exchange (the learning exchange file), written
// by the library's own serialisers.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeBrennickSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
