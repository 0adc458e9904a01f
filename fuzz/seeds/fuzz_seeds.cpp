// fuzz_seeds: writes the seed corpora of the fuzz drivers, one folder per
// driver under the folder given, from the writers and fixtures of the
// readers' own tests.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "fuzz/seeds/brennick_seeds.h"
#include "fuzz/seeds/classifier_seeds.h"
#include "fuzz/seeds/image_seeds.h"
#include "fuzz/seeds/kestrun_seeds.h"
#include "fuzz/seeds/lang_reject_seeds.h"
#include "fuzz/seeds/langmodel_seeds.h"
#include "fuzz/seeds/record_layout_seeds.h"
#include "fuzz/seeds/region_model_seeds.h"
#include "fuzz/seeds/seed_writer.h"
#include "fuzz/seeds/template_conversion_seeds.h"
#include "fuzz/seeds/tiff_strip_seeds.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("Usage: %s FOLDER\nWrites the seed corpora of the fuzz drivers into FOLDER/<driver>/.\n", argv[0]);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    // Seeds of an earlier run go: a seed that was renamed must not stay twice.
    std::filesystem::remove_all(argv[1]);
    const quvel::fuzz::SeedWriter seeds(argv[1]);
    quvel::fuzz::writeBrennickSeeds(seeds);
    quvel::fuzz::writeKestrunSeeds(seeds);
    quvel::fuzz::writeClassifierSeeds(seeds);
    quvel::fuzz::writeRegionModelSeeds(seeds);
    quvel::fuzz::writeLangRejectSeeds(seeds);
    quvel::fuzz::writeLangmodelSeeds(seeds);
    quvel::fuzz::writeRecordLayoutSeeds(seeds);
    quvel::fuzz::writeImageSeeds(seeds);
    quvel::fuzz::writeTiffStripSeeds(seeds);
    quvel::fuzz::writeTemplateConversionSeeds(seeds);
    std::fprintf(stderr, "fuzz_seeds: %d seeds in %s\n", seeds.count(), argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
