#pragma once
// Region model files written by the tests from the files' layout, and a
// folder to put them in.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/layout/region_model.h"
#include "platform/base/byte_order.h"

namespace regiontest {

using Bytes = std::vector<std::uint8_t>;

struct ClassModel {
  std::array<double, kRegionModelDim> variances{};
  std::array<double, kRegionModelDim * kRegionModelDim> axes{};  // row k: axis of variance k
  std::array<double, kRegionModelDim> mean{};
};

// Identity axes, unit variances, mean 0.
inline ClassModel unitClass() {
  ClassModel c;
  c.variances.fill(1);
  for (int k = 0; k < kRegionModelDim; ++k) c.axes[k * kRegionModelDim + k] = 1;
  return c;
}

inline Bytes projectionFile(const std::vector<double>& projection, std::int32_t dim = kRegionInputDim) {
  Bytes out;
  quvel::ByteWriter w(out);
  w.i32(dim);
  for (int i = 0; i < kRegionInputDim; ++i) w.f64(0.5);  // the reference means, never read
  for (double v : projection) w.f64(v);
  return out;
}

inline Bytes classModelFile(const std::array<ClassModel, kRegionClassCount>& classes,
                            std::int32_t dim = kRegionModelDim) {
  Bytes out;
  quvel::ByteWriter w(out);
  w.i32(dim);
  for (int q = 0; q < kRegionClassCount; ++q) {
    if (q > 0) w.i32(-1);  // the field in front of each later block is not read
    for (double v : classes[q].variances) w.f64(v);
    for (double v : classes[q].axes) w.f64(v);
    for (double v : classes[q].mean) w.f64(v);
  }
  return out;
}

// P = 0: every region projects to z = 0, so class q scores
// sum(mean^2 / variance) + sum(ln variance) whatever the features. Unit
// variances and a mean with first entry sqrt(score) give the class exactly
// `score` (>= 0).
inline std::array<ClassModel, kRegionClassCount> classesScoring(const std::array<double, kRegionClassCount>& scores) {
  std::array<ClassModel, kRegionClassCount> classes;
  for (int q = 0; q < kRegionClassCount; ++q) {
    classes[q] = unitClass();
    classes[q].mean[0] = std::sqrt(scores[q]);
  }
  return classes;
}

inline std::vector<double> zeroProjection() { return std::vector<double>(kRegionModelDim * kRegionInputDim, 0.0); }

// A fresh folder under the test temp folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) /
            (std::string("region_model_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const char* name) const { return (path_ / name).string(); }
  void write(const char* name, const Bytes& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// Writes both files and loads them as the process-wide model; closes it at
// the end.
class LoadedModel {
 public:
  LoadedModel(const std::vector<double>& projection, const std::array<ClassModel, kRegionClassCount>& classes) {
    folder_.write(kRegionProjectionFile, projectionFile(projection));
    folder_.write(kRegionClassModelFile, classModelFile(classes));
    EXPECT_EQ(openRegionModel(folder_.path().c_str()), kRegionModelOk);
  }
  ~LoadedModel() { closeRegionModel(); }

 private:
  TempFolder folder_;
};

}  // namespace regiontest
