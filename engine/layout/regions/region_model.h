#pragma once
// The region class model: the second stage of the region classifier. A
// region's features 8..42 are normalised to 0..1, projected from 35 to 21
// dimensions and scored against four Gaussian class models; the smallest
// score wins.
//
// Classes, in file order and index order: 0 = kind 100 (text), 1 = kind 101
// (picture), 2 = kind 103 (text), 3 = kind 104 (picture).
//
// The model comes from two files in the engine's data folder, raw
// little-endian values (int32 and IEEE doubles), no magic number:
//   "r_table1.bin", 6,164 bytes: int32 35; 35 doubles (feature means, kept
//     for reference and not read); the projection P, 21 rows of 35 doubles.
//   "r_table2.bin", 15,472 bytes: int32 21; then for each class q = 0..3 a
//     block of 21 variances, the 21 x 21 axis matrix E (row k is the axis of
//     variance k) and the 21-value mean, each block after the first preceded
//     by a 4-byte field that is not read.
// A file of any other size is refused: a short file would otherwise leave
// zeros in the model and make every small region a picture. So is a value
// that is not a finite number, or a variance that is not positive: every
// score would be NaN and the chosen kind arbitrary. When the folder holds
// the data set's version file (platform/base/set_manifest.h), a file it
// seals must also match its seal.
//
// One process-wide model, loaded with the recognition dictionaries and read
// by one caller at a time (scoring writes its work space).

#include <array>
#include <cstddef>
#include <cstdint>

#include <string>

#include "engine/layout/regions/region_features.h"
#include "platform/base/set_manifest.h"
#include "engine/layout/measures/layout_results.h"

inline constexpr int kRegionInputDim = 35;
inline constexpr int kRegionModelDim = 21;
inline constexpr int kRegionClassCount = 4;

// Region kind of each class index.
inline constexpr std::int16_t kRegionClassKinds[kRegionClassCount] = {100, 101, 103, 104};

inline constexpr const char* kRegionProjectionFile = "r_table1.bin";
inline constexpr const char* kRegionClassModelFile = "r_table2.bin";

// Byte layout of the two files.
inline constexpr std::size_t kRegionProjectionMeansOffset = 4;
inline constexpr std::size_t kRegionProjectionMatrixOffset = 4 + kRegionInputDim * 8;  // 284
inline constexpr std::size_t kRegionProjectionFileSize =
    kRegionProjectionMatrixOffset + std::size_t(kRegionModelDim) * kRegionInputDim * 8;  // 6,164
// One class block: variances, axes, mean.
inline constexpr std::size_t kRegionClassBlockSize =
    (kRegionModelDim + kRegionModelDim * kRegionModelDim + kRegionModelDim) * 8;  // 3,864
// Class q's block starts here (after the header and, from class 1 on, after
// a 4-byte field in front of each block).
constexpr std::size_t regionClassBlockOffset(int q) {
  return 4 + std::size_t(q) * (kRegionClassBlockSize + 4);
}
inline constexpr std::size_t kRegionClassModelFileSize = regionClassBlockOffset(kRegionClassCount - 1) +
                                                         kRegionClassBlockSize;  // 15,472
static_assert(kRegionProjectionFileSize == 6164);
static_assert(kRegionClassModelFileSize == 15472);

// Result codes.
enum : int {
  kRegionModelOk = 1,
  kRegionModelMissing = 0,        // scoring without a loaded model
  kRegionModelNoMemory = dorvane::layout::kNoMemory,
  kRegionModelCannotOpen = -121,  // "r_table2.bin" cannot be opened
  kRegionModelBadFile = -123,     // wrong dimension word or size; "r_table1.bin" cannot be opened
};

// Normalisation ranges (lo, hi) of features 8..42.
struct FeatureRange {
  double lo;
  double hi;
};
extern const std::array<FeatureRange, kRegionInputDim> kRegionFeatureRanges;

struct RegionModel {
  double* projection;  // P, 21 x 35, row after row
  double* scaledAxes;  // per class, 21 x 21: E[k][j] / sqrt(lambda[k])
  double* offsets;     // per class, 21: scaled axes times the class mean
  double* work;        // per class, 21: the last scoring's deviations along the axes
  double* constants;   // per class: sum of ln lambda (every prior is 1)
};

// The model of the running engine; null while the dictionaries are closed.
extern RegionModel* regionModel;

// Makes a model with zeroed arrays in *model. kRegionModelOk, or
// kRegionModelNoMemory with *model null.
int allocRegionModel(RegionModel** model);

// Frees the arrays and the record and sets *model to null. Null (or a null
// *model) does nothing.
void freeRegionModel(RegionModel** model);

// Only regular files are read: a pipe, device or folder counts as a file
// that cannot be opened, at once. `seals`, when given, may seal the file.

// Reads the projection from `path` ("r_table1.bin"). The dimensions must be
// kRegionInputDim and kRegionModelDim. kRegionModelOk, or kRegionModelBadFile
// when the file cannot be opened, is not exactly kRegionProjectionFileSize
// bytes, does not start with the input dimension, holds a value that is not
// finite or differs from its seal.
int loadRegionProjection(int inputDim, int projectedDim, RegionModel* model, const char* path,
                         const quvel::SetManifest* seals = nullptr);

// Reads the class models from `path` ("r_table2.bin") and prepares the
// scaled axes, offsets and constants. kRegionModelOk; kRegionModelNoMemory;
// kRegionModelCannotOpen when the file cannot be opened;
// kRegionModelBadFile when it is not exactly kRegionClassModelFileSize
// bytes, does not start with the dimension, holds a value that is not
// finite or a variance that is not positive, or differs from its seal.
int loadRegionClassModels(int dim, RegionModel* model, const char* path, const quvel::SetManifest* seals = nullptr);

// Loads both files from `folder` into the process-wide model, replacing the
// one loaded before: allocRegionModel, loadRegionProjection,
// loadRegionClassModels, with the seals of the folder's version file when
// it has one (a version file that cannot be read or is not sound gives
// kRegionModelCannotOpen or kRegionModelBadFile). The first failure frees
// the model and is the result, and `failedFile` (when given) names the
// file at fault; kRegionModelOk otherwise.
int openRegionModel(const char* folder, std::string* failedFile = nullptr);

// Frees the process-wide model.
void closeRegionModel();

// x[k] = (clamp(feature 8 + k, lo, hi) - lo) / (hi - lo), k = 0..34.
void normalizeRegionFeatures(const RegionFeatures& features, double* normalized);

// z = P x (out: `projectedDim` values, x: `inputDim` values). Returns 1.
int projectRegionFeatures(double* out, int projectedDim, const double* normalized, int inputDim,
                          const RegionModel& model);

// The four class scores of a projected vector: the squared Mahalanobis
// distance to the class mean plus the sum of the logarithms of the class's
// variances (smaller fits better). Returns 1.
int computeClassScores(RegionModel& model, const double* projected, double* scores, int dim);

// Sorts scores[first..last] ascending, exchanging order[] with them.
void sortScoresWithIndex(double* scores, int first, int last, std::int32_t* order);

// Scores the region against the process-wide model: features 45..48 get the
// scores of classes 0..3, `sorted` the scores ascending, `order` their class
// indexes and `kind` the kind of the best class (100, 101, 103 or 104).
// Returns kRegionModelOk, or kRegionModelMissing when no model is loaded
// (nothing is written then).
int scoreRegionClasses(std::int16_t& kind, RegionFeatures& features, double* sorted, std::int32_t* order);
