#pragma once
// Seeds of the old template format driver: tables and data files of the
// five older versions, with damaged copies of each.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeTemplateConversionSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
