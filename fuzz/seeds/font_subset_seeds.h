#pragma once
// Seeds of the font subsetting driver: small subsets of IPA Mincho, alone
// and as the two faces of a collection, and damaged copies of each. The
// first byte of each seed says how the driver names the file.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeFontSubsetSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
