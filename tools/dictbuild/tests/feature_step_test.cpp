/*
 * Runs the feature step on a small rendered sample store and checks the bytes it writes, the
 * feature values and the marks on each record. The fixture renders the samples once for the suite;
 * its tests then write feature stores under their own names in the same directory and read them
 * back. The expected feature values come from calling the feature code directly on the same
 * samples. Two tests at the end work without the store: one computes shape masks for made-up
 * sizes, the other measures the kanji ink of a face.
 */
#include "tools/dictbuild/feature_step.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "classify/char_features.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/fixtures/feature_support.h"
#include "recog_jpn/box_normalise.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/feature_store.h"
#include "tools/dictbuild/kanji_ink.h"
#include "tools/dictbuild/render_step.h"
#include "tools/dictbuild/sample_features.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;

// A tiny sample store rendered once for the whole suite: ー (vertical form),
// ∞ (touching pairs), あ, 、 (small), two kanji; IPA Gothic for training and
// the held-out Ume Mincho.
class FeatureStepTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving here keeps dir_ null, which SetUp takes as the sign to skip each test of the
    // fixture.
    if (!testing::openTestFace("ipa-gothic") || !testing::openTestFace("ume-mincho")) return;
    // The process id keeps test runs going on at the same time out of each other's directory.
    dir_ = new fs::path(fs::temp_directory_path() / ("dictbuild_feature_step_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    RenderOptions o = testing::smallRender(*dir_, "8141,815B,8187,82A0,889F,88A0", {"ipa-gothic", "ume-mincho"}, 4);
    o.withHeldOut = true;
    o.pairSamples = 3;
    RenderSummary summary;
    std::string error;
    EXPECT_TRUE(runRender(o, summary, &error)) << error;
  }
  static void TearDownTestSuite() {
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    // The suite can be set up again in the same process, as with --gtest_repeat, and must not find
    // a pointer to the deleted path.
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "IPA Gothic or Ume Mincho is not installed (scripts/install-deps.sh)";
  }

  // Writes the feature store under the given name in the shared directory. Callers choose
  // different names so that no test reads another's output. The error text must stay empty, so a
  // step that returns true but leaves a message also fails the test.
  static bool runStep(const std::string& name, int threads, FeatureSummary& summary) {
    FeatureOptions o;
    o.sampleStore = *dir_ / kSampleStoreName;
    o.output = *dir_ / name;
    o.threads = threads;
    std::string error;
    const bool ok = runFeatures(o, summary, &error);
    EXPECT_EQ(error, "");
    return ok;
  }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static fs::path* dir_;
};

fs::path* FeatureStepTest::dir_ = nullptr;

TEST_F(FeatureStepTest, SameBytesWhateverTheThreadCount) {
  FeatureSummary one, three, again;
  // One thread gives the reference. Three threads run twice, because the order in which they
  // finish may differ from run to run and must not show in the file.
  ASSERT_TRUE(runStep("one.qvf", 1, one));
  ASSERT_TRUE(runStep("three.qvf", 3, three));
  ASSERT_TRUE(runStep("again.qvf", 3, again));
  const std::string bytes = contents(*dir_ / "one.qvf");
  // A file that cannot be opened reads as an empty string, and two of those would compare equal.
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, contents(*dir_ / "three.qvf"));
  EXPECT_EQ(bytes, contents(*dir_ / "again.qvf"));
  EXPECT_EQ(one.samples, three.samples);
  EXPECT_EQ(one.settingsHash, three.settingsHash);
  EXPECT_EQ(one.classes, 6u);
  EXPECT_EQ(one.kinds, kFeatureClassifier | kFeatureFine | kFeatureDirectional);
}

// The product's feature code run directly on a sample: the classifier's
// grid and feature, the recogniser's directional feature, and the fine
// feature the way the common library's tests pin the recogniser's use of it
// (platform/brennick/fixtures/feature_support.h).
struct DirectFeatures {
  bool classifierOk = false;
  // Stays all zero if no grid can be made or no features drawn from it. The test compares it even
  // then, so a record without its classifier bit must hold zeros too.
  std::array<std::uint8_t, kClassifierFeatureSize> classifier{};
  bool directionalOk = false;
  std::array<std::uint8_t, kestrun::kFeatureBytes> directional{};
  brennick::test::FineFeature fine{};
};

// Copies the sample into one bit picture and hands that to all three feature calculations, so that
// a difference from the stored record cannot come from different input.
DirectFeatures computeDirectly(const SampleRecord& s) {
  brennick::test::BitPicture picture(s.width, s.height);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.black(x, y)) picture.set(x, y);
    }
  }
  DirectFeatures d;
  d.fine = brennick::test::recogniserFineFeature(picture);
  auto grid = std::make_unique<wendrill::CharGrid>();
  auto work = std::make_unique<wendrill::CharFeatureWork>();
  const CPICT_INFO page = picture.record();
  // The corners of the box are inclusive, hence the minus one. Extraction runs only if the grid
  // was made.
  d.classifierOk = wendrill::makeCharGrid(page, 0, 0, s.width - 1, s.height - 1, *grid) == wendrill::kCeOk &&
                   wendrill::extractCharFeatures(*grid, *work) == wendrill::kCeOk;
  if (d.classifierOk) std::copy(std::begin(work->features), std::end(work->features), d.classifier.begin());
  (void)setRecogCharZoom(kRecogniserZoomLevel);
  kestrun::BoxWorkRecord box{};
  box.width = s.width;
  box.height = s.height;
  // The box record holds just a pointer, so pcmkwk writes its feature straight into the result.
  box.feature = d.directional.data();
  d.directionalOk = pcmkwk(&page, &box) == kRcgOk;
  return d;
}

TEST_F(FeatureStepTest, FeaturesReadBackEqualThoseComputedDirectly) {
  FeatureSummary summary;
  ASSERT_TRUE(runStep("direct.qvf", 2, summary));
  SampleStoreReader samples;
  FeatureStoreReader features;
  std::string error;
  ASSERT_TRUE(samples.open(*dir_ / kSampleStoreName, &error)) << error;
  ASSERT_TRUE(features.open(*dir_ / "direct.qvf", &error)) << error;
  // The header ties the features to the settings of the sample store and to the versions of the
  // feature code that made them.
  EXPECT_EQ(features.header().sampleSettingsHash, samples.settingsHash());
  EXPECT_EQ(features.header().classifierVersion, static_cast<std::uint32_t>(wendrill::kCharFeatureVersion));
  EXPECT_EQ(features.header().recogniserVersion, brennick::kFeatureVersion);
  EXPECT_EQ(features.header().settingsHash, summary.settingsHash);

  SampleBlock sampleBlock;
  FeatureBlock featureBlock;
  std::size_t compared = 0, zoomed = 0;
  // The two stores are read in step: each sample block has its feature block at the same place,
  // and record i in it belongs to sample i. A block left out or put in another order shows up as a
  // code that differs.
  while (samples.next(sampleBlock, &error)) {
    ASSERT_TRUE(features.next(featureBlock, &error)) << error;
    ASSERT_EQ(featureBlock.code, sampleBlock.code);
    ASSERT_EQ(featureBlock.records.size(), sampleBlock.samples.size());
    for (std::size_t i = 0; i < sampleBlock.samples.size(); ++i) {
      const SampleRecord& s = sampleBlock.samples[i];
      const FeatureRecord& f = featureBlock.records[i];
      EXPECT_EQ(f.code, s.code);
      EXPECT_EQ(f.font, s.font);
      EXPECT_EQ(f.variant, s.variant);
      // The step carries the sample's flags over and adds only the held-out mark, which is masked
      // off before comparing.
      EXPECT_EQ(f.flags & ~kFeatureHeldOut, s.flags);
      EXPECT_EQ(f.emPx, s.emPx);
      EXPECT_EQ(f.width, s.width);
      EXPECT_EQ(f.height, s.height);
      const DirectFeatures d = computeDirectly(s);
      // A feature that cannot be computed must be missing from the valid bits, not merely differ
      // in its bytes.
      EXPECT_EQ((f.valid & kFeatureClassifier) != 0, d.classifierOk);
      EXPECT_EQ(f.classifier, d.classifier) << std::hex << s.code << " variant " << int{s.variant};
      EXPECT_EQ((f.valid & kFeatureDirectional) != 0, d.directionalOk);
      EXPECT_EQ(f.directional, d.directional) << std::hex << s.code << " variant " << int{s.variant};
      EXPECT_TRUE(f.valid & kFeatureFine);
      EXPECT_TRUE(std::equal(f.fine.begin(), f.fine.end(), d.fine.begin())) << std::hex << s.code;
      // One short side is enough to count as a small box. The checks after the loop want some
      // samples below the limit and some above it, so that both ways are compared.
      zoomed += (s.width < kestrun::kZoomBelowSide || s.height < kestrun::kZoomBelowSide) ? 1 : 0;
      ++compared;
    }
  }
  // The loop ends both at the end of the store and on a read error; only an empty error text tells
  // that all samples were seen.
  EXPECT_EQ(error, "");
  EXPECT_FALSE(features.next(featureBlock, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(compared, summary.samples);
  EXPECT_GT(zoomed, 0u);  // the small-box path was taken
  EXPECT_LT(zoomed, compared);
}

TEST_F(FeatureStepTest, HeldOutSamplesAndShapeMasksAreMarked) {
  FeatureSummary summary;
  ASSERT_TRUE(runStep("marks.qvf", 2, summary));
  FeatureStoreReader reader;
  std::string error;
  ASSERT_TRUE(reader.open(*dir_ / "marks.qvf", &error)) << error;
  // The font number in a record is an index into this list, which has the training face first and
  // the held-out one second.
  const auto& fonts = reader.header().fonts;
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].role, FontRole::Training);
  EXPECT_EQ(fonts[1].role, FontRole::HeldOut);
  std::uint64_t heldOut = 0;
  std::map<std::uint16_t, int> total, horizontalOnly, verticalOnly, small, plain;
  FeatureBlock block;
  while (reader.next(block, &error)) {
    for (const FeatureRecord& r : block.records) {
      EXPECT_EQ((r.flags & kFeatureHeldOut) != 0, fonts[r.font].role == FontRole::HeldOut);
      heldOut += (r.flags & kFeatureHeldOut) ? 1 : 0;
      EXPECT_EQ((r.shapeMask & kShapeVerticalOnly) != 0, (r.flags & kSampleVertical) != 0);
      EXPECT_FALSE((r.shapeMask & kShapeVerticalOnly) && (r.shapeMask & kShapeHorizontalOnly));
      EXPECT_NE(r.shapeMask & kShapeAll, 0) << std::hex << r.code;
      ++total[r.code];
      horizontalOnly[r.code] += (r.shapeMask & kShapeHorizontalOnly) ? 1 : 0;
      verticalOnly[r.code] += (r.shapeMask & kShapeVerticalOnly) ? 1 : 0;
      small[r.code] += (r.shapeMask & kShapeSmall) ? 1 : 0;
      // A clean kanji is full size (a degraded one may have lost strokes).
      if (r.variant == 0 && r.code >= 0x889F) {
        // Compared as a whole mask, so a direction mark or a second shape would fail as well.
        // 0x889F is the first kanji in Shift_JIS, and in this store only the two kanji reach it.
        EXPECT_EQ(r.shapeMask, kShapeSquare) << std::hex << r.code;
      }
      // Counts the samples marked neither way; for a class with a vertical form this must stay 0.
      plain[r.code] += (r.shapeMask & (kShapeVerticalOnly | kShapeHorizontalOnly)) ? 0 : 1;
    }
  }
  ASSERT_EQ(error, "");
  EXPECT_GT(heldOut, 0u);
  EXPECT_EQ(heldOut, summary.heldOut);
  // ー has vertical forms in both faces: every sample is marked one way.
  EXPECT_GT(verticalOnly[0x815B], 0);
  EXPECT_GT(horizontalOnly[0x815B], 0);
  EXPECT_EQ(plain[0x815B], 0);
  // あ and the kanji have no vertical form; touching pairs are never marked.
  for (std::uint16_t code : {0x82A0, 0x889F, 0x88A0, 0x8187}) {
    EXPECT_EQ(horizontalOnly[code] + verticalOnly[code], 0) << std::hex << code;
  }
  // 、 is small against the line's standard size.
  EXPECT_GT(total[0x8141], 0);
  // With no samples this would hold as 0 == 0, which is why the total is checked first.
  EXPECT_EQ(small[0x8141], total[0x8141]);
}

TEST_F(FeatureStepTest, DamagedOrMissingSampleStoreIsReported) {
  FeatureOptions o;
  o.sampleStore = *dir_ / "none.qvs";
  o.output = *dir_ / "none.qvf";
  FeatureSummary summary;
  std::string error;
  EXPECT_FALSE(runFeatures(o, summary, &error));
  EXPECT_NE(error, "");
  // A store cut inside its blocks: the error names the offset and no
  // feature store is left behind.
  std::string bytes = contents(*dir_ / kSampleStoreName);
  // Half the length leaves the start of the store readable, so the failure comes while blocks are
  // being read and not on opening.
  bytes.resize(bytes.size() / 2);
  std::ofstream(*dir_ / "cut.qvs", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  o.sampleStore = *dir_ / "cut.qvs";
  EXPECT_FALSE(runFeatures(o, summary, &error));
  EXPECT_NE(error.find("sample store, byte "), std::string::npos) << error;
  // The output name is still the one from the missing store above, so this covers both failed
  // runs.
  EXPECT_FALSE(fs::exists(o.output));
  // Finds partly written files too, if their names begin with that of the output: rfind from
  // position 0 matches only at the start.
  for (const auto& entry : fs::directory_iterator(*dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind("none.qvf", 0), std::string::npos) << entry.path();
  }
}

TEST(SampleShapeMaskTest, StandardSizeFollowsTheFacesKanji) {
  const StoreFont measured{"x", "", 0, FontRole::Training, 900, 880};
  const StoreFont unknown{"y", "", 0, FontRole::Training, 0, 0};
  // The kanji ink of a face is in thousandths of the em, and the result is rounded: 40 x 900 /
  // 1000 is 36, and 40 x 880 / 1000 is 35.2, so 35.
  EXPECT_EQ(lineStandardSize(measured, 40).width, 36);
  EXPECT_EQ(lineStandardSize(measured, 40).height, 35);
  // A face with 0 for its ink has not been measured and gets the default share of the em.
  EXPECT_EQ(lineStandardSize(unknown, 50).width, (50 * kDefaultKanjiInk + 500) / 1000);
  EXPECT_EQ(lineStandardSize(measured, 1).width, 1);

  // One sample size with its marks and the mask wanted for it. Against 36 x 35, a box of 4 x 30 is
  // narrow but nearly full in height, so tall; 9 x 9 is about a quarter on both sides, so small;
  // and 60 x 33 is wider than one character but keeps the square bit as well.
  struct Case {
    int width, height;
    std::uint8_t flags;
    bool faceHasVertical;
    std::uint8_t expect;
  };
  // Em 40 px: standard size 36 x 35.
  const Case cases[] = {
      {34, 34, 0, false, kShapeSquare},                                    // a kanji
      {34, 34, 0, true, kShapeSquare | kShapeHorizontalOnly},              // horizontal form of a vertical-form class
      {4, 30, kSampleVertical, true, kShapeTall | kShapeVerticalOnly},     // ー set vertically
      {30, 4, 0, true, kShapeWide | kShapeHorizontalOnly},                 // ー set horizontally
      {9, 9, 0, true, kShapeSmall | kShapeHorizontalOnly},                 // 、
      {60, 33, kSampleTouchingPair, false, kShapeSquare | kShapeWide},     // two touching characters
  };
  for (const Case& c : cases) {
    // No pixels are set, since the mask follows from the size, the em and the flags.
    SampleRecord s;
    s.emPx = 40;
    s.width = static_cast<std::uint16_t>(c.width);
    s.height = static_cast<std::uint16_t>(c.height);
    s.flags = c.flags;
    EXPECT_EQ(sampleShapeMask(s, measured, c.faceHasVertical), c.expect) << c.width << "x" << c.height;
  }
}

TEST(KanjiInkTest, MeasuredFromTheFacesOutlines) {
  REQUIRE_FACE(face, "ipa-gothic");
  const std::vector<CharClass> all = enumerateCharset();
  const KanjiInk ink = measureKanjiInk(*face, all);
  // In thousandths of the em again, so the kanji of this face should fill between 85 and 96
  // percent of it.
  EXPECT_GT(ink.width, 850);
  EXPECT_LT(ink.width, 960);
  EXPECT_GT(ink.height, 850);
  // The first 600 classes hold too few kanji, and the width comes back as 0, the value that
  // lineStandardSize replaces with its default.
  EXPECT_LT(ink.height, 960);
  // Too few kanji to tell.
  EXPECT_EQ(measureKanjiInk(*face, std::span(all).first(600)).width, 0);
}

}  // namespace
}  // namespace quvel::dictbuild
