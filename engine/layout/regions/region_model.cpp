/*
 * Reads the second-stage class model from two binary files and scores a region's features against
 * it. openRegionModel builds the process-wide model in a fixed order: manifest, allocation,
 * projection, class models. The class axes are divided by their standard deviations while loading,
 * so scoring needs no division or square root beyond the input scaling. scoreRegionClasses then
 * scales the features, projects them, measures the distance to each class and sorts the results.
 * Nothing here locks the shared model, so it must not be opened, closed or scored by two callers
 * at once.
 */
#include "engine/layout/regions/region_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/regular_file.h"

RegionModel* regionModel = nullptr;

// Feature (lo, hi) pairs of features 8..42, in feature order.
const std::array<FeatureRange, kRegionInputDim> kRegionFeatureRanges = {{
    {0, 799.962737},  // 8
    {0, 158.986375},  // 9
    {0, 63.0436},  // 10
    {0.03093, 97.348963},  // 11
    {2.15819, 14.709125},  // 12
    {-4.60517, 14.060152},  // 13
    {0, 100},  // 14
    {0.036301, 643.343444},  // 15
    {0.546783, 139.211512},  // 16
    {0, 63.6804},  // 17
    {0.007834, 106.83991},  // 18
    {0, 826.642363},  // 19
    {0, 988.059809},  // 20
    {0.022171, 92.437199},  // 21
    {0, 956.187806},  // 22
    {0, 964.832178},  // 23
    {1, 11778},  // 24
    {1, 6432},  // 25
    {3.367227, 96.510741},  // 26
    {0, 50.630046},  // 27
    {27.777778, 100},  // 28
    {-13.450852, 0.000001},  // 29
    {0.186512, 34.883796},  // 30
    {-4.60517, 4.872777},  // 31
    {26.06325, 100},  // 32
    {2.184058, 16.298869},  // 33
    {-4.60517, 15.868397},  // 34
    {0, 100},  // 35
    {0.000042, 97.826102},  // 36
    {0, 70.71062},  // 37
    {34.782609, 100},  // 38
    {-13.450852, 0.000001},  // 39
    {0.070489, 167.812382},  // 40
    {-4.60517, 5.705312},  // 41
    {30.769231, 100},  // 42
}};

namespace {

// 21 * 21 = 441 values per class; also the stride between two classes in scaledAxes.
constexpr std::size_t kAxesPerClass = std::size_t(kRegionModelDim) * kRegionModelDim;
constexpr std::size_t kProjectionValues = std::size_t(kRegionModelDim) * kRegionInputDim;

// The arrays of a model with their sizes, for allocation and release alike.
struct ModelArray {
  double* RegionModel::*member;
  std::size_t values;
};
// allocRegionModel and freeRegionModel both walk this table. An array added to RegionModel needs a
// row here, or it stays null after allocation and is never released.
constexpr ModelArray kModelArrays[] = {
    {&RegionModel::projection, kProjectionValues},
    {&RegionModel::scaledAxes, kRegionClassCount * kAxesPerClass},
    {&RegionModel::offsets, kRegionClassCount * kRegionModelDim},
    {&RegionModel::work, kRegionClassCount * kRegionModelDim},
    {&RegionModel::constants, kRegionClassCount},
};

// Reads the whole file when it holds exactly `size` bytes.
enum class ReadResult { kOk, kCannotOpen, kWrongSize };
// On kWrongSize `bytes` keeps what was read, because readModelFile still looks at the first word.
ReadResult readExactly(const char* path, std::size_t size, std::vector<std::uint8_t>& bytes) {
  if (path == nullptr) return ReadResult::kCannotOpen;
  // One byte more than expected tells a long file from a right one.
  if (quvel::readRegularFile(path, size + 1, bytes) != quvel::RegularFileError::kNone) return ReadResult::kCannotOpen;
  return bytes.size() == size ? ReadResult::kOk : ReadResult::kWrongSize;
}

// Reads a model file whose first word is `dimension` and whose size is
// `size`. kRegionModelOk; `cannotOpen` when the file cannot be opened;
// kRegionModelBadFile for another word or size, or bytes that differ from
// the file's seal.
int readModelFile(const char* path, std::size_t size, int dimension, int cannotOpen, const quvel::SetManifest* seals,
                  std::vector<std::uint8_t>& bytes) {
  const ReadResult read = readExactly(path, size, bytes);
  if (read == ReadResult::kCannotOpen) return cannotOpen;
  // The dimension word decides first; a right word with a wrong size is a
  // damaged file all the same.
  if (bytes.size() < 4 || static_cast<std::int32_t>(quvel::readLe32(bytes.data())) != dimension) {
    return kRegionModelBadFile;
  }
  if (read != ReadResult::kOk) return kRegionModelBadFile;
  // Without a manifest the seal is null. Just the outcome kDiffers refuses the file; any other
  // outcome of the check lets it load.
  const quvel::FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (quvel::checkSeal(seal, bytes.size(), quvel::crc32Of(bytes)) == quvel::SealCheck::kDiffers) {
    return kRegionModelBadFile;
  }
  return kRegionModelOk;
}

// Every value is a finite number.
bool allFinite(const double* values, std::size_t count) {
  return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

}  // namespace

// Overwrites *model without freeing what it pointed to, so a caller must release an older model
// first, as openRegionModel does. The record is zeroed before the arrays are made: when one
// allocation fails, the members not yet reached are null and freeRegionModel can run over the
// half-built record.
int allocRegionModel(RegionModel** model) {
  if (model == nullptr) return kRegionModelNoMemory;
  *model = static_cast<RegionModel*>(std::calloc(1, sizeof(RegionModel)));
  if (*model == nullptr) return kRegionModelNoMemory;
  for (const ModelArray& a : kModelArrays) {
    double* values = static_cast<double*>(std::calloc(a.values, sizeof(double)));
    if (values == nullptr) {
      freeRegionModel(model);
      return kRegionModelNoMemory;
    }
    (*model)->*a.member = values;
  }
  return kRegionModelOk;
}

void freeRegionModel(RegionModel** model) {
  if (model == nullptr || *model == nullptr) return;
  for (const ModelArray& a : kModelArrays) std::free((*model)->*a.member);
  std::free(*model);
  *model = nullptr;
}

// Values go straight into model->projection and are checked afterwards, so after a failure the
// matrix may hold rejected numbers. The model must then be discarded, which openRegionModel does.
int loadRegionProjection(int inputDim, int projectedDim, RegionModel* model, const char* path,
                         const quvel::SetManifest* seals) {
  if (model == nullptr || inputDim != kRegionInputDim || projectedDim != kRegionModelDim) {
    return kRegionModelBadFile;
  }
  std::vector<std::uint8_t> bytes;
  const int read = readModelFile(path, kRegionProjectionFileSize, inputDim, kRegionModelBadFile, seals, bytes);
  if (read != kRegionModelOk) return read;
  quvel::ByteReader in(bytes);
  // The feature means are not used, but they are part of the file.
  double means[kRegionInputDim];
  // Skips the 4-byte dimension word. The 35 means take 280 bytes, which leaves the reader at byte
  // 284, the start of the matrix.
  in.seek(kRegionProjectionMeansOffset);
  for (double& m : means) m = in.f64();
  for (std::size_t i = 0; i < kProjectionValues; ++i) model->projection[i] = in.f64();
  // The means count too: a mean that is not finite refuses the file although no score depends on
  // it.
  if (!in.ok() || !allFinite(means, kRegionInputDim) || !allFinite(model->projection, kProjectionValues)) {
    return kRegionModelBadFile;
  }
  return kRegionModelOk;
}

// Turns each class's variances, axes and mean into the form computeClassScores expects. Classes
// are stored as they are read, so a failure in a later class leaves the earlier ones filled in and
// the model unfit for scoring.
int loadRegionClassModels(int dim, RegionModel* model, const char* path, const quvel::SetManifest* seals) {
  if (model == nullptr || dim != kRegionModelDim) return kRegionModelBadFile;
  std::vector<std::uint8_t> bytes;
  const int read = readModelFile(path, kRegionClassModelFileSize, dim, kRegionModelCannotOpen, seals, bytes);
  if (read != kRegionModelOk) return read;

  quvel::ByteReader in(bytes);
  double variances[kRegionModelDim];
  double mean[kRegionModelDim];
  for (int q = 0; q < kRegionClassCount; ++q) {
    // Seeking for each class steps over the 4-byte field between blocks: class 1 starts at 4 +
    // 3,864 + 4 = 3,872.
    in.seek(regionClassBlockOffset(q));
    double* axes = model->scaledAxes + q * kAxesPerClass;
    for (double& v : variances) v = in.f64();
    for (std::size_t i = 0; i < kAxesPerClass; ++i) axes[i] = in.f64();
    for (double& m : mean) m = in.f64();
    if (!allFinite(variances, kRegionModelDim) || !allFinite(axes, kAxesPerClass) || !allFinite(mean, kRegionModelDim)) {
      return kRegionModelBadFile;
    }

    double logSum = 0;
    for (int k = 0; k < dim; ++k) {
      const double variance = variances[k];
      // Must come before the logarithm and the division below, which need a variance above zero.
      if (!(variance > 0)) return kRegionModelBadFile;
      logSum += std::log(variance);
      const double scale = std::sqrt(variance);
      double offset = 0;
      for (int j = 0; j < dim; ++j) {
        // Scales the axis in place and collects its product with the mean, so scoring can subtract
        // one number per axis instead of centring the vector for every class. With variance 4, an
        // entry of 0.6 becomes 0.3, and a mean value of 10 adds 3 to the offset.
        double& entry = axes[k * dim + j];
        entry /= scale;
        offset += entry * mean[j];
      }
      model->offsets[q * dim + k] = offset;
    }
    // Every class has the prior 1: its term -2 ln(prior) is 0.
    model->constants[q] = logSum - 2 * std::log(1.0);
  }
  return in.ok() ? kRegionModelOk : kRegionModelBadFile;
}

// The old model is released before anything is read, so a failed call leaves no model loaded, not
// the previous one. `failedFile` is written on failure alone, and is empty when memory ran out.
int openRegionModel(const char* folder, std::string* failedFile) {
  closeRegionModel();
  std::string base = folder == nullptr ? std::string() : std::string(folder);
  // A null or empty folder adds no slash, so the file names stay relative to the current
  // directory.
  if (!base.empty() && base.back() != '/') base += '/';
  const std::string projectionPath = base + kRegionProjectionFile;
  const std::string classPath = base + kRegionClassModelFile;
  // Also used before allocation, when regionModel is still null and freeing it does nothing.
  auto fail = [&](int result, const std::string& path) {
    freeRegionModel(&regionModel);
    if (failedFile) *failedFile = path;
    return result;
  };
  quvel::SetManifest manifest;
  const quvel::SetManifest* seals = nullptr;
  switch (quvel::readSetManifest(base, manifest)) {
    case quvel::ManifestStatus::kOk:
      seals = &manifest;
      break;
    // No manifest is not an error: `seals` stays null and the files load on their size and value
    // checks alone.
    case quvel::ManifestStatus::kMissing:
      break;
    case quvel::ManifestStatus::kCannotRead:
      return fail(kRegionModelCannotOpen, base + quvel::kSetManifestFileName);
    case quvel::ManifestStatus::kBad:
      return fail(kRegionModelBadFile, base + quvel::kSetManifestFileName);
  }
  int result = allocRegionModel(&regionModel);
  if (result != kRegionModelOk) return fail(result, std::string());
  result = loadRegionProjection(kRegionInputDim, kRegionModelDim, regionModel, projectionPath.c_str(), seals);
  if (result != kRegionModelOk) return fail(result, projectionPath);
  result = loadRegionClassModels(kRegionModelDim, regionModel, classPath.c_str(), seals);
  if (result != kRegionModelOk) return fail(result, classPath);
  return kRegionModelOk;
}

void closeRegionModel() { freeRegionModel(&regionModel); }

// Ranges are matched by position: entry k belongs to feature 8 + k, and hi must exceed lo. Feature
// 24 uses entry 16 with the range 1 to 11,778, so a count of 20,000 is clamped and gives 1, and a
// count of 0 gives 0.
void normalizeRegionFeatures(const RegionFeatures& features, double* normalized) {
  for (int k = 0; k < kRegionInputDim; ++k) {
    const FeatureRange& r = kRegionFeatureRanges[k];
    const double v = std::min(std::max(features[kFeatureSecondStageFirst + k], r.lo), r.hi);
    normalized[k] = (v - r.lo) / (r.hi - r.lo);
  }
}

// `out` must not overlap `normalized`, since every row reads the whole input again.
int projectRegionFeatures(double* out, int projectedDim, const double* normalized, int inputDim,
                          const RegionModel& model) {
  for (int i = 0; i < projectedDim; ++i) {
    double sum = 0;
    for (int k = 0; k < inputDim; ++k) sum += model.projection[i * inputDim + k] * normalized[k];
    out[i] = sum;
  }
  return 1;
}

// `dim` must be kRegionModelDim, because the axes are stepped by the fixed kAxesPerClass. The
// added constant keeps a class with wide variances from winning just because its distances come
// out small. Scores can be negative when variances are below 1.
int computeClassScores(RegionModel& model, const double* projected, double* scores, int dim) {
  for (int q = 0; q < kRegionClassCount; ++q) {
    const double* axes = model.scaledAxes + q * kAxesPerClass;
    double* deviations = model.work + q * dim;
    double score = 0;
    for (int k = 0; k < dim; ++k) {
      // Starting from the negated offset gives the scaled axis times (projected - mean), the
      // deviation in standard deviations.
      double y = -model.offsets[q * dim + k];
      for (int j = 0; j < dim; ++j) y += axes[k * dim + j] * projected[j];
      deviations[k] = y;
      score += y * y;
    }
    scores[q] = score + model.constants[q];
  }
  return 1;
}

// Both bounds are inclusive. Scores {5, 2, 8, 1} with order {0, 1, 2, 3} become {1, 2, 5, 8} with
// {3, 1, 0, 2}.
void sortScoresWithIndex(double* scores, int first, int last, std::int32_t* order) {
  // One partition pass around the middle score, then the left part by
  // recursion and the right part by the loop. Equal scores end up in the
  // order these exchanges leave them.
  while (first < last) {
    const double pivot = scores[(first + last) / 2];
    int left = first;
    int right = last;
    for (;;) {
      while (left < last && scores[left] < pivot) ++left;
      while (right > first && scores[right] > pivot) --right;
      if (left >= right) break;
      std::swap(scores[left], scores[right]);
      std::swap(order[left], order[right]);
      // Stepping past the exchanged pair guarantees progress; two scores equal to the pivot would
      // otherwise be swapped forever.
      ++left;
      --right;
    }
    if (first < left - 1) sortScoresWithIndex(scores, first, left - 1, order);
    if (right + 1 >= last) break;
    first = right + 1;
  }
}

// `sorted` and `order` need room for four entries each.
int scoreRegionClasses(std::int16_t& kind, RegionFeatures& features, double* sorted, std::int32_t* order) {
  if (regionModel == nullptr) return kRegionModelMissing;
  double normalized[kRegionInputDim];
  double projected[kRegionModelDim];
  normalizeRegionFeatures(features, normalized);
  projectRegionFeatures(projected, kRegionModelDim, normalized, kRegionInputDim, *regionModel);
  computeClassScores(*regionModel, projected, sorted, kRegionModelDim);
  for (int q = 0; q < kRegionClassCount; ++q) {
    // Copied before sorting, because the features keep class order while `sorted` loses it.
    // `order` must start as 0..3 so that order[0] names the winning class afterwards: if that is
    // 3, the kind is 104.
    features[kFeatureScoreFirst + q] = sorted[q];
    order[q] = q;
  }
  sortScoresWithIndex(sorted, 0, kRegionClassCount - 1, order);
  kind = kRegionClassKinds[order[0]];
  return kRegionModelOk;
}
