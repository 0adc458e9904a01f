/*
 * Checks the classifier's dictionary step from the choice of slots to files that the real library
 * opens. The first tests use small hand-made inputs for slots, rescaling, calibration and
 * training. The fixture then renders a tiny sample store once and builds dictionaries from it, and
 * its tests share that result. Those tests are skipped when the fonts are missing, while the
 * others need no fonts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "classify/ce_dictionary.h"
#include "classify/wendrill.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/classifier/class_slots.h"
#include "tools/dictbuild/classifier/classifier_build.h"
#include "tools/dictbuild/classifier/evaluation.h"
#include "tools/dictbuild/classifier/training.h"
#include "tools/dictbuild/render_step.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;

// Runs the real character set against the real number of slots, where not all classes fit: each
// kanji must get a slot and box drawing has to give way.
TEST(ClassSlotsTest, AllKanjiAndTheMostUsefulNonKanjiFillTheSlots) {
  const std::vector<CharClass> charset = enumerateCharset();
  ASSERT_FALSE(charset.empty());
  const std::vector<ClassSlot> slots = chooseClassSlots(charset, wendrill::kClassCount);
  ASSERT_EQ(slots.size(), std::size_t(wendrill::kClassCount));
  const SlotIndex index(slots);
  for (const CharClass& c : charset)
    if (c.group == CharGroup::Kanji1 || c.group == CharGroup::Kanji2) {
      ASSERT_GE(index.find(c.code, false), 0) << c.code;
    }

  // A character with a vertical form takes two slots with the same code, each flagged as unusable
  // in the other direction. Flags of 0 mean that the slot serves both.
  struct Case {
    std::uint16_t code;
    bool vertical;
    int flags;  // -1: no slot
  } cases[] = {
      {0x82A0, false, 0},                   // あ
      {0x824F, false, 0},                   // ０
      {0x8141, false, kSlotNotVertical},    // 、 has its own vertical slot
      {0x8141, true, kSlotNotHorizontal},
      {0x815B, true, kSlotNotHorizontal},   // ー in vertical text
      {0x82A0, true, -1},                   // あ has no vertical form
      {0x849F, false, -1},                  // box drawing gives way
  };
  for (const Case& c : cases) {
    const int slot = index.find(c.code, c.vertical);
    if (c.flags < 0) {
      EXPECT_LT(slot, 0) << std::hex << c.code;
      continue;
    }
    ASSERT_GE(slot, 0) << std::hex << c.code;
    EXPECT_EQ(slots[std::size_t(slot)].flags, c.flags) << std::hex << c.code;
    EXPECT_EQ(slots[std::size_t(slot)].code, c.code);
  }
  // Equal neighbours are allowed, as a horizontal and a vertical slot share a code. Padding has
  // code 0, so this also fails if padding follows the real slots.
  EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end(), [](const ClassSlot& a, const ClassSlot& b) { return a.code < b.code; }));
}

// Two classes fill three of the five slots, because the first one has a vertical form of its own;
// the last two must be padding.
TEST(ClassSlotsTest, SlotsWithoutAClassArePaddingAtTheEnd) {
  const CharClass few[] = {{0x8141, U'、', CharGroup::NonKanji, true}, {0x889F, U'亜', CharGroup::Kanji1, false}};
  const std::vector<ClassSlot> slots = chooseClassSlots(few, 5);
  ASSERT_EQ(slots.size(), 5u);
  EXPECT_EQ(slots[0].code, 0x8141);
  EXPECT_EQ(slots[0].flags, kSlotNotVertical);
  EXPECT_TRUE(slots[1].vertical);
  EXPECT_EQ(slots[2].code, 0x889F);
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(slots[std::size_t(i)].code, 0);
    EXPECT_EQ(slots[std::size_t(i)].flags, kSlotPadding);
  }
}

TEST(ConfidenceModelTest, RescalingScalesListTwoAndRecombinesListThree) {
  // List 3 is left empty on purpose: the rescaling has to build it from lists 1 and 2.
  ClassifiedSample s;
  s.code = 0x82A0;
  s.count = 2;
  s.codes[0] = {0x82A0, 0x82A2};
  s.dist[0] = {25000, 2500};   // list 1 prefers あ by fine distance / 250: 100 vs 10
  s.codes[1] = {0x82A2, 0x82A0};
  s.dist[1] = {100, 200};
  const ClassifiedSample r = rescaleSubspace(s, 2.0);
  EXPECT_EQ(r.dist[1][0], 200);
  EXPECT_EQ(r.dist[1][1], 400);
  EXPECT_EQ(r.codes[2][0], 0x82A2);  // 10 + 200
  EXPECT_EQ(r.dist[2][0], 210);
  EXPECT_EQ(r.codes[2][1], 0x82A0);  // 100 + 400
  EXPECT_EQ(r.dist[2][1], 500);
}

// The fine parts are 2500 / 250 = 10 and 25000 / 250 = 100. At offset 32550 the second candidate
// has 32750 in list 2, still below the list end of 32767, but 32850 in list 3, so only one
// candidate remains. At 32700 the first already has 32800 and nothing remains.
TEST(ConfidenceModelTest, AnOffsetMovesListsTwoAndThreeAndTheListEndCutsThem) {
  ClassifiedSample s;
  s.code = 0x82A0;
  s.count = 2;
  s.codes[0] = {0x82A0, 0x82A2};
  s.dist[0] = {2500, 25000};
  s.codes[1] = {0x82A0, 0x82A2};
  s.dist[1] = {100, 200};
  struct Case {
    double offset;
    int count;
    std::int32_t list2First, list3First;
  } cases[] = {{50, 2, 150, 160}, {32550, 1, 32650, 32660}, {32700, 0, 32800, 32810}};
  for (const Case& c : cases) {
    const ClassifiedSample r = rescaleSubspace(s, 1.0, c.offset);
    EXPECT_EQ(r.count, c.count) << c.offset;
    // The distances are checked even when the count is 0, since the rescaling fills them in
    // regardless of the cut.
    EXPECT_EQ(r.dist[1][0], c.list2First) << c.offset;
    EXPECT_EQ(r.dist[2][0], c.list3First) << c.offset;
    EXPECT_EQ(r.codes[2][0], 0x82A0);
  }
}

TEST(CalibrationTest, TheMergeTakesOnlyAnswersThatAreRightOftenEnough) {
  // Right answers stand far ahead of their second; wrong ones barely. At
  // scale 1 the merge would take both outright.
  std::vector<ClassifiedSample> samples;
  // Each sample answers 0x889F first, so the true code alone decides whether it is right. The list
  // 1 distances are 0, which makes list 3 equal to list 2.
  auto add = [&](std::size_t n, std::uint16_t truth, std::int32_t second) {
    ClassifiedSample s;
    s.code = truth;
    s.count = 2;
    s.codes[0] = s.codes[1] = {0x889F, 0x88A0};
    s.dist[0] = {0, 0};
    s.dist[1] = {100, second};
    samples.insert(samples.end(), n, s);
  };
  // The right answers lead by 300 and the wrong ones by 30, so a suitable scale can separate them.
  add(300, 0x889F, 400);
  add(100, 0x88A0, 130);
  std::vector<CalibrationPoint> tried;
  const CalibrationPoint p = calibrateSubspaceScale(samples, CalibrationTargets{}, &tried);
  EXPECT_FALSE(tried.empty());
  EXPECT_EQ(p.samples, samples.size());
  EXPECT_EQ(p.sure, 300u);
  // All the right answers and none of the wrong ones: a point that gives up right answers would
  // meet the targets too, but must lose to this one.
  EXPECT_EQ(p.sureRight, 300u);
  EXPECT_GE(p.precision(), 0.99);
  // Cuts do occur in the grid: 400 * 64 + 8000 = 33600 is past the list end. The chosen point must
  // do without them.
  EXPECT_EQ(p.cut, 0u);
  // The exact comparison with 1 works because the factor comes from 2 to the power 0.
  const auto atOne = std::find_if(tried.begin(), tried.end(), [](const CalibrationPoint& t) { return t.factor == 1 && t.offset == 0; });
  ASSERT_NE(atOne, tried.end());
  // Taking all 400 would be right in only 300 / 400 = 75 % of cases, far below the target of 99.5
  // %, so this point has to be rejected.
  EXPECT_EQ(atOne->sure, 400u);
}

// Rows of 40 classes around their own random centres, enough for several
// blocks of the scatter sum, trained on 1, 2, 3 and 8 threads: the model's
// bytes must not depend on the count (the data are built on as many threads
// as the machine has).
TEST(ClassifierTrainingTest, TheModelDoesNotDependOnTheThreadCount) {
  constexpr int kClasses = 40, kRowsPerClass = 37;
  // The model has a fixed number of slots, so those after the first 40 are marked as padding.
  std::vector<ClassSlot> slots(wendrill::kClassCount);
  for (int c = 0; c < wendrill::kClassCount; ++c) {
    slots[std::size_t(c)].code = c < kClasses ? std::uint16_t(0x889F + c) : 0;
    slots[std::size_t(c)].flags = c < kClasses ? 0 : kSlotPadding;
  }
  std::uint32_t seed = 12345;
  // A fixed seed and wrapping 32-bit arithmetic give the same rows on each run.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::vector<std::uint8_t> centre(std::size_t(kClasses) * wendrill::kFeatureCount);
  // Centres lie in 40..199 and the noise added below in -20..20, so features stay within 20..219
  // and never wrap around a byte.
  for (auto& v : centre) v = std::uint8_t(40 + next() % 160);
  TrainingRows rows;
  // The classes take turns, so rows of one class are spread over the whole data instead of lying
  // in one run.
  for (int r = 0; r < kRowsPerClass; ++r)
    for (int c = 0; c < kClasses; ++c) {
      rows.slot.push_back(c);
      rows.validation.push_back(0);
      for (int i = 0; i < wendrill::kFeatureCount; ++i)
        rows.features.push_back(std::uint8_t(centre[std::size_t(c) * wendrill::kFeatureCount + std::size_t(i)] + next() % 41 - 20));
    }
  // Only the thread count differs between the runs; the other settings keep their defaults.
  auto train = [&](int threads) {
    ClassifierTrainingSettings s;
    s.threads = threads;
    return trainClassifier(slots, rows, s);
  };
  const ClassifierModel one = train(1);
  for (int threads : {2, 3, 8}) {
    const ClassifierModel m = train(threads);
    // Exact equality is intended. Floating-point sums depend on the order of addition, so a
    // tolerance would hide a sum whose order changes with the thread count.
    ASSERT_EQ(m.image.projection.matrix, one.image.projection.matrix) << threads << " threads";
    EXPECT_EQ(m.image.projection.offset, one.image.projection.offset) << threads << " threads";
    EXPECT_EQ(m.image.projection.scale, one.image.projection.scale) << threads << " threads";
    for (int c = 0; c < kClasses; ++c) {
      const wendrill::ClassImage& a = m.image.classes[std::size_t(c)];
      const wendrill::ClassImage& b = one.image.classes[std::size_t(c)];
      EXPECT_EQ(a.fineMean, b.fineMean) << threads << " threads, class " << c;
      EXPECT_EQ(a.fineWeight, b.fineWeight) << threads << " threads, class " << c;
      EXPECT_EQ(a.fineConstant, b.fineConstant) << threads << " threads, class " << c;
      EXPECT_EQ(a.coarse, b.coarse) << threads << " threads, class " << c;
      // The subspace is reached through a pointer, so it must be present in both models before its
      // contents are compared.
      ASSERT_TRUE(a.subspace && b.subspace);
      EXPECT_EQ(a.subspace->eigenvectors, b.subspace->eigenvectors) << threads << " threads, class " << c;
      EXPECT_EQ(a.subspace->termWeight, b.subspace->termWeight) << threads << " threads, class " << c;
    }
  }
}

// A tiny store (kana, kanji and a vertical form in two training faces and the
// held-out face), built into dictionaries.
class ClassifierBuildTest : public ::testing::Test {
 protected:
  // Runs once for all tests of the fixture, as rendering and building are the slow part. Returning
  // early leaves dir_ null, which SetUp takes as the sign to skip.
  static void SetUpTestSuite() {
    if (!testing::openTestFace("ipa-gothic") || !testing::openTestFace("ipa-mincho") ||
        !testing::openTestFace("ume-mincho"))
      return;
    // The process id keeps test runs at the same time out of each other's folder.
    dir_ = new fs::path(fs::temp_directory_path() / ("dictbuild_classifier_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    RenderOptions o = testing::smallRender(*dir_ / "store", "815B,82A0,82A2,82A4,82A6,82A8,889F,88A0,88A1",
                                           {"ipa-gothic", "ipa-mincho", "ume-mincho"}, 4);
    o.withHeldOut = true;
    RenderSummary summary;
    std::string error;
    ASSERT_TRUE(runRender(o, summary, &error)) << error;
    // The default options name two validation faces, of which only ipa-mincho is in this store;
    // the build has to cope with the absent one.
    ClassifierBuildOptions b;
    b.store = o.outputDir / kSampleStoreName;
    b.outputDir = *dir_ / "dict";
    report_ = new std::string;
    // The result is kept so that a failed build also fails the later tests in SetUp, before they
    // look for files.
    built_ = runClassifierBuild(b, *report_, &error);
    EXPECT_TRUE(built_) << error;
  }
  // Also runs after a skipped setup, when both pointers are null; deleting a null pointer does
  // nothing.
  static void TearDownTestSuite() {
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    delete report_;
    dir_ = nullptr;
    report_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "IPA and Ume fonts are not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(built_);
  }

  static inline fs::path* dir_ = nullptr;
  static inline std::string* report_ = nullptr;
  static inline bool built_ = false;
};

TEST_F(ClassifierBuildTest, WritesTheThreeFilesAtTheirSizesAndTheReport) {
  const fs::path d = *dir_ / "dict";
  EXPECT_EQ(fs::file_size(d / wendrill::kSubspaceFileName), wendrill::kSubspaceFileSize);
  EXPECT_EQ(fs::file_size(d / wendrill::kCharTableFileName), wendrill::kCharTableSize);
  // The flags are the last part of the file, so their offset plus their size completes the sum.
  EXPECT_EQ(fs::file_size(d / wendrill::kGoldFileName),
            wendrill::kGoldHeaderSize + wendrill::kCoarseSectionSize + wendrill::kFineSectionSize + wendrill::kFlagsOffset +
                wendrill::kFlagsSize);
  EXPECT_TRUE(fs::exists(d / "classifier.version"));
  // Neither the calibration's working folder nor temporary files may remain beside the finished
  // dictionaries.
  EXPECT_FALSE(fs::exists(d / ".classifier-calibration"));
  for (const auto& e : fs::directory_iterator(d)) EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos);
  EXPECT_NE(report_->find("top-1"), std::string::npos);
  // ipa-mincho is a validation face of the default options: the scale is
  // calibrated on it, not on the held-out face.
  EXPECT_NE(report_->find("validation faces (ipa-mincho"), std::string::npos) << *report_;
  EXPECT_TRUE(fs::exists(d / "classifier-calibration.tsv"));
}

// Calibrating on the held-out face would spoil it as an independent measure, so the build must
// refuse, name the face and write no dictionary.
TEST_F(ClassifierBuildTest, TheHeldOutFaceIsNoValidationFace) {
  ClassifierBuildOptions b;
  b.store = *dir_ / "store" / kSampleStoreName;
  b.outputDir = *dir_ / "refused";
  b.validationFonts = {"ume-mincho"};
  std::string report, error;
  EXPECT_FALSE(runClassifierBuild(b, report, &error));
  EXPECT_NE(error.find("ume-mincho"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(b.outputDir / wendrill::kGoldFileName));
}

TEST_F(ClassifierBuildTest, ClassifiesItsOwnTrainingGlyphsFirst) {
  SampleStoreReader reader;
  std::string error;
  ASSERT_TRUE(reader.open(*dir_ / "store" / kSampleStoreName, &error)) << error;
  // The slots must be chosen with the same character set and count as in the build, since the
  // vertical flag of a slot selects the direction mask.
  const std::vector<ClassSlot> slots = chooseClassSlots(enumerateCharset(), wendrill::kClassCount);
  const SlotIndex index(slots);
  std::vector<HeldOutSample> clean;
  SampleBlock block;
  // The slot is looked up before the sample is moved, because braced initialisers are evaluated
  // from left to right.
  while (reader.next(block, &error))
    for (SampleRecord& s : block.samples)
      if (s.variant == 0 && reader.fonts()[s.font].role == FontRole::Training)
        clean.push_back({index.find(s.code, (s.flags & kSampleVertical) != 0), std::move(s)});
  // The loop also ends on a read error, which only the error text reveals.
  ASSERT_TRUE(error.empty()) << error;
  // Nine character codes in two training faces give 18 samples, even before the extra vertical
  // form is counted.
  ASSERT_GE(clean.size(), 18u);
  // Pointers are collected only once the vector is complete, as growing it would move the samples.
  std::vector<const HeldOutSample*> pointers;
  for (const HeldOutSample& h : clean) pointers.push_back(&h);
  std::vector<ClassifiedSample> out;
  ASSERT_TRUE(classifySamples(*dir_ / "dict", pointers, slots, out, &error)) << error;
  std::size_t classified = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A thin bar (ー) has no contour long enough for the feature code; such
    // glyphs are left out of training too.
    if (out[i].count == wendrill::kCeNoLongContour) continue;
    ++classified;
    ASSERT_GT(out[i].count, 0) << std::hex << out[i].code;
    EXPECT_EQ(out[i].codes[0][0], out[i].code) << "list 1, sample " << i;
    EXPECT_EQ(out[i].codes[2][0], out[i].code) << "list 3, sample " << i;
  }
  // Eight codes other than the bar in two faces give 16, so the skip above cannot quietly empty
  // the test.
  EXPECT_GE(classified, 16u);
}

// Uses the library's own entry points without the builder's wrapper. The dictionaries are opened
// for the whole process, so they are closed again for the tests that follow.
TEST_F(ClassifierBuildTest, OpenKwDicCEOpensTheFiles) {
  const std::string prefix = (*dir_ / "dict").string() + "/";
  SetKwDicPathCE(prefix.c_str());
  EXPECT_EQ(OpenKwDicCE(), 1);
  CloseKwDicCE();
}

// Stands outside the fixture, so it runs without the fonts too.
TEST(ClassifierBuildErrorsTest, AMissingStoreIsReported) {
  ClassifierBuildOptions b;
  b.store = fs::temp_directory_path() / "no-such-store.qvs";
  b.outputDir = fs::temp_directory_path() / ("dictbuild_classifier_none_" + std::to_string(::getpid()));
  std::string report, error;
  EXPECT_FALSE(runClassifierBuild(b, report, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(b.outputDir / wendrill::kGoldFileName));
  // The build may or may not have created the folder before failing; removing a missing one is no
  // error.
  fs::remove_all(b.outputDir);
}

}  // namespace
}  // namespace quvel::dictbuild
