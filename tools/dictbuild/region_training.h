#pragma once
// Training of the region class model and the two files it is stored in.
//
// Features 8..42 of each sample are normalised with the engine's ranges;
// a principal component analysis of all samples gives the 21 x 35
// projection (no mean is subtracted when the engine projects: the class
// means absorb it); each of the four classes gets one Gaussian in the
// projected space, its covariance stored as variances along its principal
// axes. A sample's class is its true side (text or picture) and the side
// that the first stage's second network puts it on, so the four classes
// mean what the first stage's kinds 100, 101, 103 and 104 mean.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/layout/regions/region_model.h"
#include "tools/dictbuild/region_corpus.h"

namespace quvel::dictbuild {

struct RegionClassModelData {
  std::array<double, kRegionModelDim> variances{};
  std::array<double, kRegionModelDim * kRegionModelDim> axes{};  // row k: unit axis of variance k
  std::array<double, kRegionModelDim> mean{};
  std::size_t samples = 0;
  bool borrowed = false;  // too few samples: the covariance of its side was used
};

struct RegionModelData {
  std::array<double, kRegionInputDim> featureMeans{};  // of the normalised features, for reference
  std::array<double, kRegionModelDim * kRegionInputDim> projection{};
  std::array<RegionClassModelData, kRegionClassCount> classes{};
};

struct RegionTrainingOptions {
  std::size_t minClassSamples = 60;  // fewer: the class borrows its side's covariance
  double varianceFloor = 1e-4;       // relative to the largest projected variance
};

// The class index (0..3) of a sample: bit 0 the true picture side, bit 1
// the second network's side.
int regionClassOf(const RegionSample& sample);

// Trains the model. At least one sample of each side is needed; false with
// a message otherwise.
bool trainRegionModel(const std::vector<RegionSample>& samples, const RegionTrainingOptions& options,
                      RegionModelData& model, std::string* error);

// Multiplies the projection by `factor`, the class means with it and the
// variances by its square. Class rankings and score differences stay; every
// score moves by 2 * 21 * ln(factor). The classifier keeps its first answer
// for large regions when the best score is high (a poor fit): this sets how
// poor a fit has to be.
void scaleRegionModel(RegionModelData& model, double factor);

// The bytes of "r_table1.bin" and "r_table2.bin".
std::vector<std::uint8_t> regionProjectionBytes(const RegionModelData& model);
std::vector<std::uint8_t> regionClassModelBytes(const RegionModelData& model);

// Writes both files into `folder` (each replaced atomically), then reads
// them back through the engine's loader. False with a message.
bool writeRegionModel(const std::filesystem::path& folder, const RegionModelData& model, std::string* error);

}  // namespace quvel::dictbuild
