#pragma once
// Seeds of the image file driver: small pictures of each depth written by
// the image layer in every format and compression it writes, a two-page
// TIFF, BMP files as other programs write them (RLE8, RLE4, OS/2 headers,
// top-down rows), and damaged copies of each.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeImageSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
