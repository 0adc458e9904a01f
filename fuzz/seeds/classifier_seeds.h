#pragma once
// Seeds of the classifier dictionary driver (classifier_input.h): the
// files of a whole dictionary, and ones cut short, misplaced or miscounted.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeClassifierSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
