// Fuzz driver of the region model's file readers. The input is one model
// file; it is offered to both readers, loadRegionProjection
// ("r_table1.bin") and loadRegionClassModels ("r_table2.bin"), each of
// which refuses a file of another size. When either part loads, a region
// is scored against the model: the ordering must name each class once.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/layout/regions/region_model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"

namespace {

using quvel::fuzz::fuzzCheck;

// Frees the driver's model when the input is done.
struct ModelHolder {
  RegionModel* model = nullptr;
  ~ModelHolder() { freeRegionModel(&model); }
};

void scoreRegion(RegionModel& model) {
  RegionFeatures features{};
  for (std::size_t i = 0; i < features.size(); ++i) features[i] = static_cast<double>(i % 7) * 3.5;
  double normalized[kRegionInputDim];
  double projected[kRegionModelDim];
  double scores[kRegionClassCount];
  std::int32_t order[kRegionClassCount] = {0, 1, 2, 3};
  normalizeRegionFeatures(features, normalized);
  projectRegionFeatures(projected, kRegionModelDim, normalized, kRegionInputDim, model);
  computeClassScores(model, projected, scores, kRegionModelDim);
  sortScoresWithIndex(scores, 0, kRegionClassCount - 1, order);
  std::array<std::int32_t, kRegionClassCount> sorted;
  std::copy(std::begin(order), std::end(order), sorted.begin());
  std::sort(sorted.begin(), sorted.end());
  fuzzCheck(sorted == std::array<std::int32_t, kRegionClassCount>{0, 1, 2, 3}, "class order lost a class");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = quvel::fuzz::scratchFolder().write(kRegionClassModelFile, std::span(data, size));
  ModelHolder holder;
  fuzzCheck(allocRegionModel(&holder.model) == kRegionModelOk, "cannot make a region model");
  const int projection = loadRegionProjection(kRegionInputDim, kRegionModelDim, holder.model, path.c_str());
  const int classes = loadRegionClassModels(kRegionModelDim, holder.model, path.c_str());
  fuzzCheck(projection == kRegionModelOk || projection == kRegionModelBadFile, "projection result");
  fuzzCheck(classes == kRegionModelOk || classes == kRegionModelBadFile, "class model result");
  if (projection == kRegionModelOk || classes == kRegionModelOk) scoreRegion(*holder.model);
  return 0;
}
