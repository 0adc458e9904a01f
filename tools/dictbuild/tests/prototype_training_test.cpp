#include "tools/dictbuild/recog/prototype_training.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/dictbuild/recog/evaluation.h"
#include "tools/dictbuild/recog/fine_builder.h"
#include "tools/dictbuild/recog/recognizer_evaluation.h"

namespace quvel::dictbuild::recog {
namespace {

using kestrun::FineClassImage;
using kestrun::FineDictionaryImage;

// A dictionary whose projection reads the transformed raw values 0 and 1 as
// they are: records live in the plane of those two values.
FineDictionaryImage planeDictionary() {
  FineDictionaryImage f;
  f.divisorA = static_cast<float>(std::pow(255.0, 0.9));
  f.divisorB = static_cast<float>(std::pow(255.0, 0.7));
  f.n = 2;
  f.m = 0;
  f.d = static_cast<std::int16_t>(kRawFineBytes);
  f.projection.assign(2 * kRawFineBytes, 0.0f);
  f.projection[0] = 1.0f;
  f.projection[kRawFineBytes + 1] = 1.0f;
  return f;
}

TrainingSample sampleAt(std::uint16_t code, std::uint8_t a, std::uint8_t b) {
  TrainingSample s;
  s.code = code;
  s.shapeMask = 0x01;
  s.fine[0] = a;
  s.fine[1] = b;
  return s;
}

void addRecord(FineDictionaryImage& f, std::uint16_t code, const TrainingSample& at) {
  FineClassImage c;
  c.code = code;
  c.classByte = 0x01;
  c.mean = projectSample(f, at);
  f.classes.push_back(c);
}

// Two codes along one axis, each spread to one side. Their records start
// at means that the rule "nearest record" confuses for the samples between
// them; training moves the boundary to where the classes meet.
TEST(PrototypeTraining, CutsTheErrorsOfTheNearestRecordRule) {
  FineDictionaryImage f = planeDictionary();
  std::vector<TrainingSample> samples;
  for (int i = 0; i < 40; ++i) samples.push_back(sampleAt(0x889F, static_cast<std::uint8_t>(60 + i), 100));
  for (int i = 0; i < 40; ++i) samples.push_back(sampleAt(0x88A0, static_cast<std::uint8_t>(100 + 3 * i), 100));
  addRecord(f, 0x889F, sampleAt(0, 60, 100));   // far left of its samples
  addRecord(f, 0x88A0, sampleAt(0, 120, 100));  // inside the first code's right edge's reach
  const double before = nearestRecordAccuracy(f, samples, 1);
  PrototypeTrainingSettings settings;
  settings.passes = 20;
  settings.rate = 0.1;
  settings.threads = 1;
  FineDictionaryImage trained = f;
  const PrototypeTrainingFigures figures = trainPrototypes(trained, samples, settings);
  EXPECT_EQ(figures.samples, samples.size());
  EXPECT_LT(figures.errorsAfter, figures.errorsBefore);
  EXPECT_GT(nearestRecordAccuracy(trained, samples, 1), before);
  EXPECT_GE(nearestRecordAccuracy(trained, samples, 1), 0.95);

  // The same samples give the same records whatever the thread count.
  FineDictionaryImage again = f;
  settings.threads = 3;
  (void)trainPrototypes(again, samples, settings);
  for (std::size_t c = 0; c < f.classes.size(); ++c) EXPECT_EQ(again.classes[c].mean, trained.classes[c].mean);
}

TEST(PrototypeTraining, RecordsAnotherShapeClassOrNoPassesStayPut) {
  FineDictionaryImage f = planeDictionary();
  std::vector<TrainingSample> samples{sampleAt(0x889F, 100, 100), sampleAt(0x88A0, 101, 100)};
  addRecord(f, 0x889F, sampleAt(0, 90, 100));
  addRecord(f, 0x88A0, sampleAt(0, 110, 100));
  f.classes[1].classByte = 0x08;  // small only: never compared with these full-size boxes
  const FineDictionaryImage original = f;
  PrototypeTrainingSettings settings;
  settings.threads = 1;
  (void)trainPrototypes(f, samples, settings);
  EXPECT_EQ(f.classes[1].mean, original.classes[1].mean);
  settings.passes = 0;
  FineDictionaryImage untouched = original;
  (void)trainPrototypes(untouched, samples, settings);
  EXPECT_EQ(untouched.classes[0].mean, original.classes[0].mean);
}

// A Latin and a Cyrillic letter drawn with the same ink (ｅ and е): their
// samples coincide, and the Cyrillic record starts nearer to them. With
// Cyrillic samples not stepping, the Latin record takes the shared ink;
// a Cyrillic letter of its own shape (Ж) keeps its record.
TEST(PrototypeTraining, LatinRecordsWinInkSharedWithCyrillic) {
  FineDictionaryImage f = planeDictionary();
  std::vector<TrainingSample> samples;
  for (int i = 0; i < 20; ++i) {
    const auto a = static_cast<std::uint8_t>(100 + i % 5);
    samples.push_back(sampleAt(0x8285, a, 100));
    samples.push_back(sampleAt(0x8475, a, 100));
    samples.push_back(sampleAt(0x8447, a, 200));
  }
  addRecord(f, 0x8285, sampleAt(0, 108, 100));
  addRecord(f, 0x8475, sampleAt(0, 104, 100));
  addRecord(f, 0x8447, sampleAt(0, 102, 200));
  PrototypeTrainingSettings settings;
  settings.passes = 10;
  settings.rate = 0.1;
  settings.threads = 1;
  settings.greekCyrillicWeight = 0.0;
  (void)trainPrototypes(f, samples, settings);
  auto nearestCode = [&f](const TrainingSample& s) {
    const std::vector<float> x = projectSample(f, s);
    std::uint16_t best = 0;
    float bestDistance = 0;
    for (const FineClassImage& c : f.classes) {
      const float d = (x[0] - c.mean[0]) * (x[0] - c.mean[0]) + (x[1] - c.mean[1]) * (x[1] - c.mean[1]);
      if (best == 0 || d < bestDistance) best = c.code, bestDistance = d;
    }
    return best;
  };
  EXPECT_EQ(nearestCode(sampleAt(0, 102, 100)), 0x8285);
  EXPECT_EQ(nearestCode(sampleAt(0, 102, 200)), 0x8447);
}

TEST(ShapeClassesOfRecords, ClassesOfEnoughSamplesOrTheMostCommon) {
  struct Case {
    std::vector<std::uint8_t> masks;
    double share;
    std::uint8_t expected;
  };
  const std::vector<Case> cases{
      {{0x08, 0x08, 0x08, 0x09}, 0.3, 0x08},  // one full-size outlier among small kana
      {{0x08, 0x08, 0x09, 0x09}, 0.3, 0x09},  // half and half: both
      {{0x03, 0x01, 0x01}, 0.0, 0x03},        // share 0: the union
      {{0x02, 0x04, 0x04}, 0.9, 0x04},        // none reaches the share: the most common
      {{}, 0.5, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(commonShapeClasses(c.masks, c.share), c.expected) << c.share;
}

TEST(EvaluationCodes, ReadsOfAnotherCodeOfTheSameCharacterCount) {
  EXPECT_TRUE(sameCharacter(0x81BE, 0x81BE));
  EXPECT_TRUE(sameCharacter(0x81BE, 0x879C));  // ∪ in row 2 and in NEC row 13
  EXPECT_TRUE(sameCharacter(0x8795, 0x81E3));  // √
  EXPECT_FALSE(sameCharacter(0x8340, 0x8341));  // ァ and ア
  EXPECT_FALSE(sameCharacter(0x8260, 0x8440));  // Ａ and Cyrillic А
  EXPECT_EQ(characterGroupOf(0x889F), CharacterGroup::KanjiLevel1);
  EXPECT_EQ(characterGroupOf(0x9872), CharacterGroup::KanjiLevel1);
  EXPECT_EQ(characterGroupOf(0x989F), CharacterGroup::KanjiLevel2);
  EXPECT_EQ(characterGroupOf(0x82A0), CharacterGroup::Kana);
  EXPECT_EQ(characterGroupOf(0x8396), CharacterGroup::Kana);
  EXPECT_EQ(characterGroupOf(0x8260), CharacterGroup::LatinDigits);
  EXPECT_EQ(characterGroupOf(0x8440), CharacterGroup::GreekCyrillic);
  EXPECT_EQ(characterGroupOf(0x84A0), CharacterGroup::Symbols);
}

TEST(EvaluationCodes, TheLineStandardSizeIsTheFacesKanjiInkBox) {
  const StoreFont measured{"x", "", 0, FontRole::HeldOut, 950, 900};
  const StoreFont unmeasured{"y", "", 0, FontRole::HeldOut, 0, 0};
  TextLine line{};
  setLineStandardSize(measured, 40, line);
  EXPECT_EQ(line.stdWidth, 38);
  EXPECT_EQ(line.stdHeight, 36);
  setLineStandardSize(unmeasured, 40, line);
  EXPECT_EQ(line.stdWidth, lineStandardSide(40));
  EXPECT_EQ(line.stdHeight, lineStandardSide(40));
}

TEST(EvaluationCodes, TheEngineModeIsChosenOnTheValidationFacesTextSizes) {
  auto figures = [](std::string faces, SampleSet set, int mode, std::size_t right) {
    RecognizerFigures f;
    f.faces = std::move(faces);
    f.set = set;
    f.engineMode = mode;
    f.samples = 100;
    f.top1 = right;
    return f;
  };
  std::vector<RecognizerFigures> all{
      figures("validation", SampleSet::TextSize, 1, 90),    figures("validation", SampleSet::TextDegraded, 1, 80),
      figures("validation", SampleSet::TextSize, 2, 95),    figures("validation", SampleSet::TextDegraded, 2, 85),
      figures("validation", SampleSet::TextSize, 3, 96),    figures("validation", SampleSet::TextDegraded, 3, 84),
      figures("validation", SampleSet::SmallPrint, 3, 100),  // not a text size
      figures("held-out", SampleSet::TextSize, 1, 100),      // never looked at
      figures("held-out", SampleSet::TextDegraded, 1, 100),
  };
  EXPECT_EQ(chooseEngineMode(all), 2);  // 180 right; mode 3 ties at 180 and the lower mode wins
  all[5].top1 = 85;
  EXPECT_EQ(chooseEngineMode(all), 3);
  all.erase(all.begin(), all.begin() + 7);
  EXPECT_EQ(chooseEngineMode(all), 0);  // no validation face
}

}  // namespace
}  // namespace quvel::dictbuild::recog
