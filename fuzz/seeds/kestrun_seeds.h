#pragma once
// Seeds of the Japanese recogniser's dictionary drivers: fine_dictionary,
// context_dictionary, cluster_tree and dictionary_set, made from the small
// test dictionary set.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeKestrunSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
