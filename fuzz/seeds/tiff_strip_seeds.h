#pragma once
// Seeds of the TIFF strip driver: little-endian TIFF headers and first
// directories with one strip and with strip lists, a big-endian one, and
// damaged copies of each.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeTiffStripSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
