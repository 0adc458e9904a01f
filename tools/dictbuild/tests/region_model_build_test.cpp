/*
 * Trains region models on synthetic samples, writes them to a folder, opens them in the engine and
 * compares bytes, scores and answers; further tests cover the screening of grey pictures and the
 * page corpus that real samples come from. The opened model is shared state: openRegionModel takes
 * a folder, and the scoring functions then use the model without being handed it. Hence the order
 * train, write, open, score, with the Folder closing the model at the end. The corpus tests need
 * resources from disk and are skipped when these fail to load.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/regions/region_model.h"
#include "platform/base/byte_order.h"
#include "platform/base/fixtures/test_folder.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/region_corpus.h"
#include "tools/dictbuild/region_step.h"
#include "tools/dictbuild/region_training.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;

// The test's folder; the region model opened from it is closed before the
// folder is removed.
class Folder : public quvel::testing::TestFolder {
 public:
  Folder() : quvel::testing::TestFolder("dictbuild_regions") {}
  // This body runs before the destructor of TestFolder, which gives the order described above,
  // also when a failed ASSERT leaves the test early.
  ~Folder() { closeRegionModel(); }
};

// Synthetic measured regions: the normalised second-stage inputs of text
// lie around 0.3, those of pictures around 0.7, with a spread that differs
// per feature; the second network's side alternates.
std::vector<RegionSample> syntheticSamples(int count, std::uint64_t seed, double separation = 0.4) {
  SeededRandom rng(seed);
  std::vector<RegionSample> out;
  for (int i = 0; i < count; ++i) {
    RegionSample s;
    s.picture = i % 2 == 1;
    // Pairs of one text and one picture share a side, and one pair in three is on the high side.
    // Of 600 samples, 100 are high pictures, 100 high text, 200 low pictures and 200 low text.
    s.p2 = (i / 2) % 3 == 0 ? 0.6 : 0.4;
    s.p1 = s.picture ? 0.55 : 0.45;
    s.firstKind = static_cast<std::int16_t>(s.p2 >= 0.5 ? (s.picture ? 104 : 103) : (s.picture ? 101 : 100));
    s.dpi = 300;
    s.rect = Rect{0, 0, 50, 50};
    s.source = s.picture ? RegionSource::Photo : RegionSource::JapaneseText;
    for (int k = 0; k < kRegionInputDim; ++k) {
      const FeatureRange& r = kRegionFeatureRanges[k];
      // Every third feature, from k = 0 on, runs the other way. With separation 0.4 a picture lies
      // around 0.7 at k = 1 but around 0.3 at k = 0, and text the reverse, so no single direction
      // of change marks a picture.
      const double centre = 0.5 + (s.picture ? separation : -separation) / 2 * ((k % 3) ? 1 : -1);
      const double spread = 0.02 + 0.01 * (k % 5);
      // Three draws from 0 to 1, less 1.5, give a bell-like value around 0 that stays within 1.5
      // either way. Doubled, it moves v by at most three spreads, for example 0.18 at k = 4.
      const double v = centre + spread * (rng.uniform() + rng.uniform() + rng.uniform() - 1.5) * 2;
      // Goes from the normalised scale back to the feature's own range: 0 becomes lo and 1 becomes
      // hi. The clamp keeps the value within that range.
      s.features[kFeatureSecondStageFirst + k] = r.lo + (r.hi - r.lo) * std::clamp(v, 0.0, 1.0);
    }
    out.push_back(s);
  }
  return out;
}

TEST(RegionModelBuild, FilesHaveTheLayoutTheEngineReads) {
  Folder folder;
  RegionModelData model;
  std::string error;
  ASSERT_TRUE(trainRegionModel(syntheticSamples(800, 1), RegionTrainingOptions{}, model, &error)) << error;
  const auto projection = regionProjectionBytes(model);
  const auto classes = regionClassModelBytes(model);
  // 284 bytes and then 21 rows of 35 doubles: 284 + 21 * 35 * 8 = 6164.
  ASSERT_EQ(projection.size(), 6164u);
  ASSERT_EQ(classes.size(), 15472u);
  EXPECT_EQ(readLe32(projection.data()), 35u);
  EXPECT_EQ(readLe32(classes.data()), 21u);
  // The first projection entry and the mean of class 3, at their offsets.
  EXPECT_EQ(readLe64(projection.data() + 284), std::bit_cast<std::uint64_t>(model.projection[0]));
  // The mean follows 21 + 441 doubles, so it starts 3696 bytes into the block of its class.
  // Comparing bit patterns demands the exact double, not a close one.
  EXPECT_EQ(readLe64(classes.data() + regionClassBlockOffset(3) + (21 + 441) * 8),
            std::bit_cast<std::uint64_t>(model.classes[3].mean[0]));

  ASSERT_TRUE(writeRegionModel(folder.path(), model, &error)) << error;
  EXPECT_EQ(fs::file_size(folder.path() / kRegionProjectionFile), 6164u);
  ASSERT_EQ(openRegionModel(folder.path().c_str()), kRegionModelOk);
  // The projection rows are orthonormal principal axes.
  double dot = 0, norm = 0;
  // dot multiplies the first row by the second and norm the first by itself, so for orthonormal
  // rows they come to 0 and 1 up to rounding.
  for (int k = 0; k < kRegionInputDim; ++k) {
    dot += model.projection[k] * model.projection[kRegionInputDim + k];
    norm += model.projection[k] * model.projection[k];
  }
  EXPECT_NEAR(dot, 0, 1e-9);
  EXPECT_NEAR(norm, 1, 1e-9);
}

TEST(RegionModelBuild, TrainedModelSeparatesHeldOutSamples) {
  Folder folder;
  RegionModelData model;
  std::string error;
  ASSERT_TRUE(trainRegionModel(syntheticSamples(1200, 2), RegionTrainingOptions{}, model, &error)) << error;
  // All four classes must have had samples of their own.
  for (const auto& c : model.classes) EXPECT_GT(c.samples, 0u);
  ASSERT_TRUE(writeRegionModel(folder.path(), model, &error)) << error;
  ASSERT_EQ(openRegionModel(folder.path().c_str()), kRegionModelOk);
  // Another seed than in training, so these samples are new to the model. A rate above 0.99 allows
  // at most 3 errors in 400.
  const RegionEvaluation e = evaluateRegionSamples(syntheticSamples(400, 3));
  EXPECT_EQ(e.all.total, 400u);
  EXPECT_GT(e.all.rate(), 0.99);
}

TEST(RegionModelBuild, ScalingKeepsTheRankingAndShiftsEveryScore) {
  Folder folder;
  RegionModelData model;
  std::string error;
  const auto samples = syntheticSamples(600, 4, 0.1);
  ASSERT_TRUE(trainRegionModel(samples, RegionTrainingOptions{}, model, &error)) << error;
  // Writes and opens a model, scores one sample and closes the model again, so that the next call
  // starts from the files it has just written. It uses EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  auto scoresWith = [&](const RegionModelData& m) {
    EXPECT_TRUE(writeRegionModel(folder.path(), m, &error)) << error;
    EXPECT_EQ(openRegionModel(folder.path().c_str()), kRegionModelOk);
    // A copy, since scoring puts the four class scores into the features themselves, from where
    // they are read below.
    RegionFeatures f = samples[5].features;
    std::int16_t kind = 0;
    double sorted[4];
    std::int32_t order[4];
    EXPECT_EQ(scoreRegionClasses(kind, f, sorted, order), kRegionModelOk);
    closeRegionModel();
    return std::vector<double>(f.begin() + kFeatureScoreFirst, f.begin() + kFeatureScoreFirst + 4);
  };
  const std::vector<double> plain = scoresWith(model);
  RegionModelData scaled = model;
  scaleRegionModel(scaled, std::exp(-2.0));
  const std::vector<double> shifted = scoresWith(scaled);
  // The shift is 2 * 21 * ln(factor). For exp(-2) that is -84 for each of the four classes, and an
  // equal shift leaves their order as it was.
  for (int q = 0; q < 4; ++q) EXPECT_NEAR(shifted[q] - plain[q], 2 * 21 * -2.0, 1e-6) << q;
}

TEST(RegionModelBuild, SparseClassesBorrowTheirSidesSpread) {
  std::vector<RegionSample> samples = syntheticSamples(600, 5);
  // No picture sample on the second network's high side.
  std::erase_if(samples, [](const RegionSample& s) { return regionClassOf(s) == 3; });
  RegionModelData model;
  std::string error;
  ASSERT_TRUE(trainRegionModel(samples, RegionTrainingOptions{}, model, &error)) << error;
  // Class 3 has lost its 100 samples but is still filled in, while the 200 pictures of the low
  // side remain to borrow from.
  EXPECT_TRUE(model.classes[3].borrowed);
  EXPECT_FALSE(model.classes[1].borrowed);
  // Sitting at the picture side's mean with a wider spread.
  for (int k = 0; k < kRegionModelDim; ++k) EXPECT_GT(model.classes[3].variances[k], 0);

  // Without any picture there is nothing left to borrow from, so training has to report failure.
  std::erase_if(samples, [](const RegionSample& s) { return s.picture; });
  EXPECT_FALSE(trainRegionModel(samples, RegionTrainingOptions{}, model, &error));
}

TEST(RegionScreening, GreyLevelsBecomeInkShares) {
  const GreyPicture mid(64, 64, 128);
  SeededRandom rng(1);
  // Runs through the methods by number, so one added within kScreeningCount is tested as well.
  for (int m = 0; m < kScreeningCount; ++m) {
    ScreeningChoice c;
    c.method = static_cast<Screening>(m);
    c.cellPx = 8;
    const BitImage bits = screenPicture(mid, c);
    const double share = double(blackCount(bits)) / (64 * 64);
    if (c.method == Screening::Threshold) {
      EXPECT_EQ(share, 0) << screeningName(c.method);  // 128 is not below 128
    } else {
      // The tolerance of 0.08 is about 327 of the 4096 pixels either way.
      EXPECT_NEAR(share, 0.5, 0.08) << screeningName(c.method);
    }
    // Pure white and pure black must come out exact with every method, without a stray dot.
    EXPECT_EQ(blackCount(screenPicture(GreyPicture(32, 32, 255), c)), 0u) << screeningName(c.method);
    EXPECT_EQ(blackCount(screenPicture(GreyPicture(32, 32, 0), c)), 32u * 32u) << screeningName(c.method);
  }
}

class RegionCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Skipping in SetUp also keeps the test body from running, so the tests can rely on loaded
    // resources.
    if (!loadRegionResources(2, resources, &error)) GTEST_SKIP() << error;
  }
  RegionResources resources;
};

TEST_F(RegionCorpus, SamplesDoNotDependOnTheThreadCount) {
  RegionCorpusOptions options;
  options.seed = 7;
  options.pages = 8;
  options.cropsPerPage = 3;
  // Planned once for both runs, so the thread count is the only difference between them.
  const auto plans = planRegionPages(options, resources);
  options.threads = 1;
  const auto one = buildRegionSamples(plans, resources, options);
  options.threads = 3;
  const auto three = buildRegionSamples(plans, resources, options);
  ASSERT_EQ(one.size(), three.size());
  // Keeps the comparison from passing on empty or nearly empty lists.
  ASSERT_GT(one.size(), 8u);
  // Comparing by index requires the same order too, whichever thread finishes first.
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].rect, three[i].rect);
    EXPECT_EQ(one[i].features, three[i].features);
  }
}

TEST_F(RegionCorpus, HeldOutPagesUseHeldOutPhotographsAndFaces) {
  RegionCorpusOptions options;
  options.pages = 200;
  options.heldOut = true;
  bool heldOutFace = false;
  for (const RegionPagePlan& p : planRegionPages(options, resources)) {
    if (p.source == RegionSource::Photo) {
      EXPECT_TRUE(resources.photoHeldOut[p.photo]);
    }
    // Faces from index trainingFonts on are the held-out ones. A held-out page may still use a
    // training face; one page with a held-out face is enough.
    heldOutFace |= p.font >= resources.trainingFonts;
  }
  // If no held-out face is installed, both sides are false and the check still holds.
  EXPECT_EQ(heldOutFace, resources.fonts.size() > resources.trainingFonts);
  options.heldOut = false;
  for (const RegionPagePlan& p : planRegionPages(options, resources)) {
    if (p.source == RegionSource::Photo) {
      EXPECT_FALSE(resources.photoHeldOut[p.photo]);
    }
    EXPECT_LT(p.font, resources.trainingFonts);
  }
}

// The builder's evaluation applies the second stage to measured features;
// the engine's classifyAreaKind on the page must answer the same.
TEST_F(RegionCorpus, EvaluationAnswersAsTheClassifier) {
  Folder folder;
  RegionModelData model;
  std::string error;
  // The model knows only synthetic samples, so its answers on real pages may be wrong; what counts
  // here is that both ways give the same one.
  ASSERT_TRUE(trainRegionModel(syntheticSamples(800, 8), RegionTrainingOptions{}, model, &error)) << error;
  ASSERT_TRUE(writeRegionModel(folder.path(), model, &error)) << error;
  ASSERT_EQ(openRegionModel(folder.path().c_str()), kRegionModelOk);

  RegionCorpusOptions options;
  options.seed = 3;
  options.pages = 4;
  options.cropsPerPage = 4;
  options.threads = 1;
  const auto plans = planRegionPages(options, resources);
  const auto samples = buildRegionSamples(plans, resources, options);
  ASSERT_FALSE(samples.empty());
  FontCache fonts(resources);
  for (const RegionPagePlan& plan : plans) {
    // Draws the page again from its plan, so the classifier measures the page the samples were
    // taken from.
    const RegionPage page = renderRegionPage(plan, resources, fonts);
    PictureRecord record;
    ASSERT_EQ(bitImageToPicture(page.bits, plan.dpi, *record.get()), 1);
    for (const RegionSample& s : samples) {
      if (s.page != plan.index) continue;
      const RegionEvaluation e = evaluateRegionSamples({s});
      // The thresholds are shared state that classifyAreaKind is not handed, so they are set up
      // and fitted to the page's resolution before each call.
      LayoutThresholdInit();
      normalizeLayoutThreshold(static_cast<std::int16_t>(plan.dpi));
      std::int16_t kind = 0;
      double p1 = 0, p2 = 0;
      ASSERT_EQ(classifyAreaKind(kind, record.get(), s.rect, p1, p2, PageContext{}), kClassifyOk);
      // With a single sample evaluated, its row of the confusion table holds one 1, in the column
      // of the class that was answered; -1 remains if there is none.
      int answered = -1;
      for (int j = 0; j < 4; ++j) {
        if (e.confusion[regionClassOf(s)][j] == 1) answered = j;
      }
      ASSERT_GE(answered, 0);
      EXPECT_EQ(kind, kRegionClassKinds[answered]);
    }
  }
}

}  // namespace
}  // namespace quvel::dictbuild
