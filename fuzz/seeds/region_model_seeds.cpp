/*
 * Starts from one projection and one set of class models, built and laid out as bytes by the test
 * fixture, and changes one aspect at a time. The projection is reused for the whole,
 * wrong-dimension and overlong seeds, so a reader that treats them differently does so for that
 * one change.
 */
#include "fuzz/seeds/region_model_seeds.h"

#include <cmath>

// The model files as the region model's tests write them (the header's
// folder helper needs GoogleTest, linked for it).
#include "engine/layout/fixtures/region_model_fixture.h"

namespace quvel::fuzz {

void writeRegionModelSeeds(const SeedWriter& seeds) {
  const std::string reader = "region_model";
  std::vector<double> projection = regiontest::zeroProjection();
  for (std::size_t i = 0; i < projection.size(); i += 8) projection[i] = 0.25;
  seeds.writeWithDamage(reader, "projection", regiontest::projectionFile(projection));
  seeds.writeWithDamage(reader, "class_models", regiontest::classModelFile(regiontest::classesScoring({1, 2, 3, 4})));
  // Written by hand because the damaged copies never include a file of no bytes.
  seeds.write(reader, "empty", {});
  seeds.write(reader, "projection_wrong_dimension", regiontest::projectionFile(projection, kRegionModelDim));
  seeds.write(reader, "class_models_wrong_dimension",
              regiontest::classModelFile(regiontest::classesScoring({1, 2, 3, 4}), kRegionInputDim));
  Bytes longer = regiontest::projectionFile(projection);
  // One extra byte tells a reader that wants the exact size from one that only wants enough.
  longer.push_back(0);
  seeds.write(reader, "projection_long", longer);

  auto classes = regiontest::classesScoring({0, 0, 0, 0});
  classes[0].variances.fill(0);       // taken as 0.000001
  classes[1].variances.fill(-1);
  // Comparisons with NaN are false, so it can pass a range test written as a rejection.
  classes[2].mean.fill(std::nan(""));
  classes[3].axes.fill(HUGE_VAL);
  seeds.write(reader, "class_models_odd_values", regiontest::classModelFile(classes));
}

}  // namespace quvel::fuzz
