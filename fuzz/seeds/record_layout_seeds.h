#pragma once
// Seeds of the record layouts driver (record_kinds.h): each stored record
// alone, all of them in a run, and a run cut inside its last record.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeRecordLayoutSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
