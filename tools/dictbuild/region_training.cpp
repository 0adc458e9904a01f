/*
 * Fits a linear projection and one Gaussian per class to measured rectangles, then stores them in
 * the two files the engine reads. Training groups the samples by class and side, projects their
 * normalised features and takes means and covariances in the projected space. Scaling, if wanted,
 * comes between training and writing. Writing lays out the bytes, checks their sizes, replaces the
 * files and loads them back.
 */
#include "tools/dictbuild/region_training.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"

namespace quvel::dictbuild {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// Eigenvectors of a symmetric matrix, largest eigenvalue first, each
// turned so that its largest entry is positive (the solver may return
// either sign).
struct SortedEigen {
  VectorXd values;
  MatrixXd vectors;  // columns
};
SortedEigen sortedEigen(const MatrixXd& symmetric) {
  Eigen::SelfAdjointEigenSolver<MatrixXd> solver(symmetric);
  const Eigen::Index n = symmetric.rows();
  SortedEigen out{VectorXd(n), MatrixXd(n, n)};
  for (Eigen::Index i = 0; i < n; ++i) {
    // Eigen returns eigenvalues in ascending order, hence the reversed index: of 35, i = 0 takes
    // entry 34.
    out.values[i] = solver.eigenvalues()[n - 1 - i];
    VectorXd v = solver.eigenvectors().col(n - 1 - i);
    Eigen::Index largest = 0;
    v.cwiseAbs().maxCoeff(&largest);
    // A fixed sign keeps the file bytes from depending on the solver's choice: (0.4, -0.9) becomes
    // (-0.4, 0.9).
    if (v[largest] < 0) v = -v;
    out.vectors.col(i) = v;
  }
  return out;
}

// Rows are samples. The sum is divided by the row count, not by one less, and the count is raised
// to 1 so that an empty matrix does not divide by zero.
MatrixXd covariance(const MatrixXd& rows, const VectorXd& mean) {
  const MatrixXd centred = rows.rowwise() - mean.transpose();
  return centred.transpose() * centred / static_cast<double>(std::max<Eigen::Index>(rows.rows(), 1));
}

MatrixXd selectRows(const MatrixXd& all, const std::vector<Eigen::Index>& indexes) {
  MatrixXd out(static_cast<Eigen::Index>(indexes.size()), all.cols());
  for (std::size_t i = 0; i < indexes.size(); ++i) out.row(static_cast<Eigen::Index>(i)) = all.row(indexes[i]);
  return out;
}

// The floor applies before the widening: a variance of 0 with floor 0.0002 and inflate 2 is stored
// as 0.0004. Eigenvectors are columns in e but rows in axes, hence the swapped indexes.
void storeClass(const VectorXd& mean, const MatrixXd& cov, double floor, double inflate, RegionClassModelData& out) {
  const SortedEigen e = sortedEigen(cov);
  for (int k = 0; k < kRegionModelDim; ++k) {
    out.variances[k] = std::max(e.values[k], floor) * inflate;
    for (int j = 0; j < kRegionModelDim; ++j) out.axes[k * kRegionModelDim + j] = e.vectors(j, k);
    out.mean[k] = mean[k];
  }
}

}  // namespace

// A p2 of exactly 0.5 sets bit 1. A text sample with p2 0.7 gives 2 and a picture with 0.2 gives
// 1; q & 1 recovers the true side.
int regionClassOf(const RegionSample& sample) { return (sample.picture ? 1 : 0) | (sample.p2 >= 0.5 ? 2 : 0); }

bool trainRegionModel(const std::vector<RegionSample>& samples, const RegionTrainingOptions& options,
                      RegionModelData& model, std::string* error) {
  model = RegionModelData{};
  const auto n = static_cast<Eigen::Index>(samples.size());
  MatrixXd x(n, kRegionInputDim);
  for (Eigen::Index i = 0; i < n; ++i) {
    double normalized[kRegionInputDim];
    normalizeRegionFeatures(samples[static_cast<std::size_t>(i)].features, normalized);
    for (int k = 0; k < kRegionInputDim; ++k) x(i, k) = normalized[k];
  }
  std::array<std::vector<Eigen::Index>, kRegionClassCount> members;
  std::array<std::vector<Eigen::Index>, 2> sides;
  for (Eigen::Index i = 0; i < n; ++i) {
    const int q = regionClassOf(samples[static_cast<std::size_t>(i)]);
    members[q].push_back(i);
    sides[q & 1].push_back(i);
  }
  // Checked before any mean is taken, since a mean over no rows has no value and classes with few
  // samples rely on their side's mean and spread.
  if (sides[0].empty() || sides[1].empty()) {
    if (error) *error = "the region samples need both text and pictures";
    return false;
  }

  // Projection: the leading principal axes of the normalised features.
  const VectorXd featureMean = x.colwise().mean();
  for (int k = 0; k < kRegionInputDim; ++k) model.featureMeans[k] = featureMean[k];
  const SortedEigen pca = sortedEigen(covariance(x, featureMean));
  MatrixXd p(kRegionModelDim, kRegionInputDim);
  for (int i = 0; i < kRegionModelDim; ++i) p.row(i) = pca.vectors.col(i).transpose();
  for (int i = 0; i < kRegionModelDim; ++i) {
    for (int k = 0; k < kRegionInputDim; ++k) model.projection[i * kRegionInputDim + k] = p(i, k);
  }
  // featureMean is not subtracted, so the class means below lie in the space the engine projects
  // into.
  const MatrixXd z = x * p.transpose();
  // Variances below this are raised to it: a direction in which one class
  // hardly varies would otherwise decide alone.
  const double floor = std::max(pca.values[0], 1e-12) * options.varianceFloor;

  for (int q = 0; q < kRegionClassCount; ++q) {
    RegionClassModelData& c = model.classes[q];
    c.samples = members[q].size();
    // The side holds this class's samples and those of the other class with the same bit 0, so it
    // is never empty here.
    const MatrixXd side = selectRows(z, sides[q & 1]);
    const VectorXd sideMean = side.colwise().mean();
    if (c.samples >= options.minClassSamples) {
      const MatrixXd own = selectRows(z, members[q]);
      const VectorXd mean = own.colwise().mean();
      storeClass(mean, covariance(own, mean), floor, 1, c);
    } else {
      // Too few to estimate a covariance: the side's spread around the
      // class's own mean, widened so that the class wins only near it. An
      // empty class sits at its side's mean, widened further.
      c.borrowed = true;
      const VectorXd mean = c.samples > 0 ? VectorXd(selectRows(z, members[q]).colwise().mean()) : sideMean;
      // A side variance of 0.5 is stored as 1 for a small class and as 2 for an empty one.
      storeClass(mean, covariance(side, sideMean), floor, c.samples > 0 ? 2 : 4, c);
    }
  }
  return true;
}

// The axes are unit directions and featureMeans belong to the unprojected features, so neither is
// scaled. With factor 0.5, squared distances and variances both shrink to a quarter and their
// ratio stays.
void scaleRegionModel(RegionModelData& model, double factor) {
  for (double& v : model.projection) v *= factor;
  for (RegionClassModelData& c : model.classes) {
    for (double& v : c.mean) v *= factor;
    for (double& v : c.variances) v *= factor * factor;
  }
}

// The input dimension takes 4 bytes and each value 8: 4 + 35 * 8 + 21 * 35 * 8 = 6164 bytes.
std::vector<std::uint8_t> regionProjectionBytes(const RegionModelData& model) {
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  w.i32(kRegionInputDim);
  for (double v : model.featureMeans) w.f64(v);
  for (double v : model.projection) w.f64(v);
  return out;
}

// Each class takes 21 + 441 + 21 values of 8 bytes; with the leading dimension and three counts
// that makes 15472 bytes. The first class's count is not stored.
std::vector<std::uint8_t> regionClassModelBytes(const RegionModelData& model) {
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  w.i32(kRegionModelDim);
  for (int q = 0; q < kRegionClassCount; ++q) {
    // Each later class block is preceded by a 4-byte field that readers
    // skip: it holds the class's sample count.
    if (q > 0) w.i32(static_cast<std::int32_t>(std::min<std::size_t>(model.classes[q].samples, INT32_MAX)));
    for (double v : model.classes[q].variances) w.f64(v);
    for (double v : model.classes[q].axes) w.f64(v);
    for (double v : model.classes[q].mean) w.f64(v);
  }
  return out;
}

bool writeRegionModel(const std::filesystem::path& folder, const RegionModelData& model, std::string* error) {
  const std::vector<std::uint8_t> projection = regionProjectionBytes(model);
  const std::vector<std::uint8_t> classes = regionClassModelBytes(model);
  // Checked before the folder is touched, so a layout of the wrong size does not replace existing
  // files.
  if (projection.size() != kRegionProjectionFileSize || classes.size() != kRegionClassModelFileSize) {
    if (error) *error = "region model: the files do not have their sizes";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto asText = [](const std::vector<std::uint8_t>& b) {
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
  };
  // The files are replaced one after the other, so a failure at the second leaves a new projection
  // beside the old class models.
  if (!replaceFile((folder / kRegionProjectionFile).string(), asText(projection), error) ||
      !replaceFile((folder / kRegionClassModelFile).string(), asText(classes), error)) {
    return false;
  }
  // Read back through the engine's own loader.
  RegionModel* check = nullptr;
  int result = allocRegionModel(&check);
  if (result == kRegionModelOk) {
    result = loadRegionProjection(kRegionInputDim, kRegionModelDim, check,
                                  (folder / kRegionProjectionFile).string().c_str());
  }
  if (result == kRegionModelOk) {
    result = loadRegionClassModels(kRegionModelDim, check, (folder / kRegionClassModelFile).string().c_str());
  }
  // Freed before the result is tested, so that success and failure both release it.
  freeRegionModel(&check);
  if (result != kRegionModelOk) {
    if (error) *error = "region model: the written files do not load (code " + std::to_string(result) + ")";
    return false;
  }
  return true;
}

}  // namespace quvel::dictbuild
