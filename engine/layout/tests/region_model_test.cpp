/*
 * Checks the region model from file to score: which files are accepted, what a refusal leaves
 * behind, and whether scoring agrees with a separate calculation. The file tests write synthetic
 * models into a temporary folder, often altered or incomplete, and open it, which sets or clears
 * the process-wide regionModel. The scoring test loads a model with known contents and compares
 * the scores written back into the feature array with referenceScore. Input normalisation and the
 * sort are tested directly, without a model.
 */
#include "engine/layout/regions/region_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "engine/layout/fixtures/region_model_fixture.h"

namespace {

using regiontest::Bytes;
using regiontest::ClassModel;
using regiontest::TempFolder;

// Gives each test a folder for model files. A successful open leaves the process-wide regionModel
// set, so TearDown closes it even when a test has failed, and the next test does not inherit it.
class ModelFiles : public ::testing::Test {
 protected:
  void TearDown() override { closeRegionModel(); }

  void writeGood() {
    folder.write(kRegionProjectionFile, regiontest::projectionFile(regiontest::zeroProjection()));
    folder.write(kRegionClassModelFile, regiontest::classModelFile(regiontest::classesScoring({0, 1, 2, 3})));
  }
  int open() { return openRegionModel(folder.path().c_str()); }

  TempFolder folder;
};

TEST_F(ModelFiles, WrittenLayoutHasTheFileSizes) {
  // 4 bytes of dimension, then 35 means and 21 x 35 projection values of 8 bytes each: 4 + 280 +
  // 5880 = 6164.
  EXPECT_EQ(regiontest::projectionFile(regiontest::zeroProjection()).size(), 6164u);
  // Each class takes 21 variances, 21 x 21 axis values and 21 means, 483 x 8 = 3864 bytes; with
  // the leading dimension and the 4-byte field before three of the four classes, 4 + 4 x 3864 + 12
  // = 15472.
  EXPECT_EQ(regiontest::classModelFile(regiontest::classesScoring({0, 0, 0, 0})).size(), 15472u);
  writeGood();
  EXPECT_EQ(open(), kRegionModelOk);
  EXPECT_NE(regionModel, nullptr);
  closeRegionModel();
  EXPECT_EQ(regionModel, nullptr);
}

TEST_F(ModelFiles, DamagedOrMissingFilesAreRefusedAndLeaveNoModel) {
  const Bytes projection = regiontest::projectionFile(regiontest::zeroProjection());
  const Bytes classes = regiontest::classModelFile(regiontest::classesScoring({0, 1, 2, 3}));
  auto cut = [](Bytes b, std::size_t size) {
    b.resize(size);
    return b;
  };
  auto grow = [](Bytes b) {
    b.push_back(0);
    return b;
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // Starts from sound classes, lets the caller alter them and returns the file bytes, so a case
  // differs from a good file just in that change.
  auto withClass = [](auto change) {
    auto classes = regiontest::classesScoring({0, 1, 2, 3});
    change(classes);
    return regiontest::classModelFile(classes);
  };
  auto withProjection = [](std::size_t at, double v) {
    auto p = regiontest::zeroProjection();
    p[at] = v;
    return regiontest::projectionFile(p);
  };
  struct Case {
    const char* name;
    const char* file;  // the file replaced; the other one is good
    std::optional<Bytes> bytes;  // nothing: the file is missing
    int expected;
  };
  // The expected codes are not symmetric: a missing projection counts as a bad file, a missing
  // class model file as one that cannot be opened. The cut at 15000 falls in the last class, whose
  // block starts at 4 + 3 x 3864 + 3 x 4 = 11608.
  const std::vector<Case> cases = {
      {"projection dimension 36", kRegionProjectionFile,
       regiontest::projectionFile(regiontest::zeroProjection(), 36), kRegionModelBadFile},
      {"class model dimension 20", kRegionClassModelFile,
       regiontest::classModelFile(regiontest::classesScoring({0, 1, 2, 3}), 20), kRegionModelBadFile},
      {"projection missing", kRegionProjectionFile, std::nullopt, kRegionModelBadFile},
      {"class models missing", kRegionClassModelFile, std::nullopt, kRegionModelCannotOpen},
      {"projection one byte short", kRegionProjectionFile, cut(projection, 6163), kRegionModelBadFile},
      {"projection header only", kRegionProjectionFile, cut(projection, 4), kRegionModelBadFile},
      {"projection empty", kRegionProjectionFile, Bytes{}, kRegionModelBadFile},
      {"class models cut in the last class", kRegionClassModelFile, cut(classes, 15000), kRegionModelBadFile},
      {"class models one byte long", kRegionClassModelFile, grow(classes), kRegionModelBadFile},
      {"projection value infinite", kRegionProjectionFile, withProjection(100, inf), kRegionModelBadFile},
      {"projection value NaN", kRegionProjectionFile, withProjection(0, nan), kRegionModelBadFile},
      {"every variance NaN", kRegionClassModelFile,
       withClass([&](auto& c) {
         // NaN makes every ordered comparison false, so a test for variance <= 0 alone would let
         // it pass.
         for (auto& q : c) std::fill(q.variances.begin(), q.variances.end(), nan);
       }),
       kRegionModelBadFile},
      {"a variance 0", kRegionClassModelFile, withClass([](auto& c) { c[2].variances[4] = 0; }), kRegionModelBadFile},
      {"a variance negative", kRegionClassModelFile, withClass([](auto& c) { c[0].variances[0] = -1; }),
       kRegionModelBadFile},
      {"an axis infinite", kRegionClassModelFile, withClass([&](auto& c) { c[1].axes[7] = -inf; }),
       kRegionModelBadFile},
      {"a mean NaN", kRegionClassModelFile, withClass([&](auto& c) { c[3].mean[20] = nan; }), kRegionModelBadFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores both files first, so that one damaged or removed file is the sole cause of the
    // refusal.
    writeGood();
    if (c.bytes) {
      folder.write(c.file, *c.bytes);
    } else {
      std::filesystem::remove(folder.file(c.file));
    }
    EXPECT_EQ(open(), c.expected);
    EXPECT_EQ(regionModel, nullptr);
  }
}

TEST_F(ModelFiles, LoadersRefuseOtherDimensions) {
  writeGood();
  RegionModel* model = nullptr;
  ASSERT_EQ(allocRegionModel(&model), kRegionModelOk);
  // The files are sound; it is the requested dimension that differs from theirs. The same model is
  // then loaded with the right dimensions, so a refusal must leave it usable.
  EXPECT_EQ(loadRegionProjection(36, 21, model, folder.file(kRegionProjectionFile).c_str()), kRegionModelBadFile);
  EXPECT_EQ(loadRegionClassModels(20, model, folder.file(kRegionClassModelFile).c_str()), kRegionModelBadFile);
  EXPECT_EQ(loadRegionProjection(35, 21, model, folder.file(kRegionProjectionFile).c_str()), kRegionModelOk);
  EXPECT_EQ(loadRegionClassModels(21, model, folder.file(kRegionClassModelFile).c_str()), kRegionModelOk);
  freeRegionModel(&model);
  EXPECT_EQ(model, nullptr);
  freeRegionModel(&model);
}

// Scores by the textbook formula: (z - mu)^T E^T diag(1/lambda) E (z - mu)
// + sum ln lambda, with z = P x.
double referenceScore(const std::vector<double>& projection, const ClassModel& c, const double* x) {
  double z[kRegionModelDim];
  for (int i = 0; i < kRegionModelDim; ++i) {
    z[i] = 0;
    for (int k = 0; k < kRegionInputDim; ++k) z[i] += projection[i * kRegionInputDim + k] * x[k];
  }
  double score = 0;
  for (int k = 0; k < kRegionModelDim; ++k) {
    // A variance of 0 or less becomes 0.000001, which keeps the division and the logarithm
    // defined; the variances used below start at 0.01.
    const double variance = c.variances[k] <= 0 ? 0.000001 : c.variances[k];
    double along = 0;
    for (int j = 0; j < kRegionModelDim; ++j) along += c.axes[k * kRegionModelDim + j] * (z[j] - c.mean[j]);
    score += along * along / variance + std::log(variance);
  }
  return score;
}

TEST_F(ModelFiles, ScoresAreMahalanobisDistancesPlusLogVariances) {
  // A projection and class models with rotated axes: every entry matters.
  std::vector<double> projection(kRegionModelDim * kRegionInputDim);
  for (std::size_t i = 0; i < projection.size(); ++i) projection[i] = std::sin(0.37 * double(i)) * 0.8;
  std::array<ClassModel, kRegionClassCount> classes;
  for (int q = 0; q < kRegionClassCount; ++q) {
    ClassModel& c = classes[q];
    for (int k = 0; k < kRegionModelDim; ++k) {
      c.variances[k] = 0.01 + 0.02 * ((k + q) % 5);
      c.mean[k] = 0.1 * q - 0.03 * k;
      // Rows of a rotation in the (k, k+1) plane.
      const double a = 0.3 + 0.1 * q;
      // The last row wraps round to column 0. The sine sits in column k + 1 and not in k - 1, so
      // reading rows as columns would change the scores.
      const int k2 = (k + 1) % kRegionModelDim;
      c.axes[k * kRegionModelDim + k] = std::cos(a);
      c.axes[k * kRegionModelDim + k2] = std::sin(a);
    }
  }
  // Its folder has the same path as the fixture's, since both are named after the running test;
  // files written to the fixture's folder before this point would be wiped.
  regiontest::LoadedModel model(projection, classes);
  ASSERT_NE(regionModel, nullptr);

  RegionFeatures f{};
  for (int k = 0; k < kRegionInputDim; ++k) {
    const FeatureRange& r = kRegionFeatureRanges[k];
    // Input k lives in feature 8 + k. (k * 7) % 11 runs from 0 to 10, so each value lies 0.1 to
    // 0.9 of the way through its range and clamping plays no part: k = 1 gives 0.1 + 0.8 x 0.7 =
    // 0.66.
    f[8 + k] = r.lo + (r.hi - r.lo) * (0.1 + 0.8 * ((k * 7) % 11) / 10.0);
  }
  double x[kRegionInputDim];
  normalizeRegionFeatures(f, x);

  std::int16_t kind = 0;
  double sorted[4];
  std::int32_t order[4];
  ASSERT_EQ(scoreRegionClasses(kind, f, sorted, order), kRegionModelOk);
  for (int q = 0; q < 4; ++q) {
    const double expected = referenceScore(projection, classes[q], x);
    EXPECT_NEAR(f[kFeatureScoreFirst + q], expected, 1e-9 * std::max(1.0, std::fabs(expected))) << q;
  }
  // The scores in f stay in class order; order[i] names the class with the i-th lowest score, so
  // the winner is order[0].
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sorted[i], f[kFeatureScoreFirst + order[i]]);
  EXPECT_TRUE(std::is_sorted(sorted, sorted + 4));
  EXPECT_EQ(kind, kRegionClassKinds[order[0]]);
}

TEST(RegionModel, NormalisationClampsToTheRanges) {
  RegionFeatures f{};
  const FeatureRange& r0 = kRegionFeatureRanges[0];    // feature 8
  const FeatureRange& r13 = kRegionFeatureRanges[13];  // feature 21
  f[8] = r0.lo;
  f[9] = -5;  // below 0
  f[10] = 1e9;
  f[21] = (r13.lo + r13.hi) / 2;
  f[37] = kRegionFeatureRanges[29].hi;
  double x[kRegionInputDim];
  normalizeRegionFeatures(f, x);
  EXPECT_EQ(x[0], 0);
  EXPECT_EQ(x[1], 0);
  EXPECT_EQ(x[2], 1);
  EXPECT_DOUBLE_EQ(x[13], 0.5);
  EXPECT_EQ(x[29], 1);
  // Spot checks of the transcribed table.
  EXPECT_EQ(kRegionFeatureRanges[16].lo, 1);      // feature 24
  EXPECT_EQ(kRegionFeatureRanges[16].hi, 11778);
  EXPECT_EQ(kRegionFeatureRanges[21].lo, -13.450852);  // feature 29
  EXPECT_EQ(kRegionFeatureRanges[34].hi, 100);     // feature 42
}

TEST(RegionModel, ScoringWithoutAModelWritesNothing) {
  closeRegionModel();
  RegionFeatures f{};
  // A value the test can recognise afterwards: writing a different kind would replace it.
  std::int16_t kind = -7;
  double sorted[4] = {};
  std::int32_t order[4] = {};
  EXPECT_EQ(scoreRegionClasses(kind, f, sorted, order), kRegionModelMissing);
  EXPECT_EQ(kind, -7);
}

TEST(RegionModel, SortMovesTheClassOrderWithTheScores) {
  struct Case {
    std::array<double, 4> scores;
    std::array<std::int32_t, 4> order;
  };
  const std::vector<Case> cases = {
      {{3, 1, 2, 0}, {3, 1, 2, 0}},
      {{0, 1, 2, 3}, {0, 1, 2, 3}},
      {{4, 3, 2, 1}, {3, 2, 1, 0}},
      // Equal scores: the order the exchanges leave.
      {{1, 1, 1, 1}, {2, 3, 0, 1}},
      {{2, 1, 1, 0}, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    std::array<double, 4> s = c.scores;
    std::array<std::int32_t, 4> order{0, 1, 2, 3};
    // The bounds are inclusive, so 0 and 3 cover all four scores. order starts as the identity and
    // ends with the original index of each sorted score: {3, 1, 2, 0} has its lowest score at
    // index 3.
    sortScoresWithIndex(s.data(), 0, 3, order.data());
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    EXPECT_EQ(order, c.order) << c.scores[0] << c.scores[1] << c.scores[2] << c.scores[3];
  }
}

}  // namespace

namespace {

// With the data set's version file beside them, the model files must be the
// ones it seals: a changed value that is still a sound number is refused,
// with the file named.
TEST_F(ModelFiles, SealedFilesThatDifferAreRefusedByName) {
  writeGood();
  quvel::SetManifest manifest;
  manifest.setValue("format", "2");
  for (const char* name : {kRegionProjectionFile, kRegionClassModelFile}) {
    auto seal = quvel::sealOfFile(folder.file(name));
    ASSERT_TRUE(seal.has_value());
    manifest.setSeal(*seal);
  }
  ASSERT_TRUE(quvel::writeSetManifest(folder.path().string(), manifest));
  std::string failed;
  ASSERT_EQ(openRegionModel(folder.path().c_str(), &failed), kRegionModelOk);

  auto classes = regiontest::classesScoring({0, 1, 2, 3});
  classes[1].mean[3] += 0.5;
  folder.write(kRegionClassModelFile, regiontest::classModelFile(classes));
  EXPECT_EQ(openRegionModel(folder.path().c_str(), &failed), kRegionModelBadFile);
  EXPECT_EQ(std::filesystem::path(failed).filename(), kRegionClassModelFile);
  // The model opened above must not survive the refused open.
  EXPECT_EQ(regionModel, nullptr);

  // Puts the sealed contents back, so the manifest is the one file at fault.
  writeGood();
  folder.write(quvel::kSetManifestFileName, Bytes{'x', '\n'});
  EXPECT_EQ(openRegionModel(folder.path().c_str(), &failed), kRegionModelBadFile);
  EXPECT_EQ(std::filesystem::path(failed).filename(), quvel::kSetManifestFileName);
}

// A pipe would block a plain open: it is refused at once.
TEST_F(ModelFiles, APipeInPlaceOfAModelFileIsRefusedAtOnce) {
  writeGood();
  // mkfifo fails if the path exists, so the regular file goes first.
  std::filesystem::remove(folder.file(kRegionClassModelFile));
  ASSERT_EQ(::mkfifo(folder.file(kRegionClassModelFile).c_str(), 0600), 0);
  std::string failed;
  // Nothing opens the pipe for writing, so a blocking open for reading would hang the test here
  // rather than fail it.
  EXPECT_EQ(openRegionModel(folder.path().c_str(), &failed), kRegionModelCannotOpen);
  EXPECT_EQ(std::filesystem::path(failed).filename(), kRegionClassModelFile);
}

}  // namespace
