#include "tools/dictbuild/recog/recog_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/brennick/shape_class.h"
#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/recog/katakana_context.h"
#include "tools/dictbuild/recog/coarse_model.h"
#include "tools/dictbuild/recog/kmeans.h"
#include "tools/dictbuild/recog/template_tree.h"
#include "tools/dictbuild/render_step.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild::recog {
namespace {

namespace fs = std::filesystem;
using kestrun::ContextDictionaryImage;

fs::path tempFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("dictbuild_recog_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A MeCab dictionary source: EUC-JP lines "surface,left,right,cost,...".
void writeWordSource(const fs::path& folder) {
  const std::string a = "\xA5\xA2", i = "\xA5\xA4", u = "\xA5\xA6", ka = "\xA4\xAB", bar = "\xA1\xBC";
  std::ofstream out(folder / "Noun.csv", std::ios::binary);
  out << a + i << ",1285,1285,5000,noun\n"
      << a + i + u << ",1285,1285,9000,noun\n"
      << a + i << ",1285,1285,6000,noun\n"  // a duplicate
      << a << ",1285,1285,100,noun\n"       // too short
      << ka + a << ",1285,1285,100,noun\n"  // not katakana only
      << u + bar + u + i + u << ",1285,1285,100,noun\n";
}

TEST(KatakanaContext, WordsOfTheSourcesKatakanaOnlyWithoutDuplicates) {
  const fs::path dir = tempFolder("words");
  writeWordSource(dir);
  std::vector<KatakanaWord> words;
  std::string error;
  ASSERT_TRUE(readKatakanaWords(dir, 3000, words, &error)) << error;
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].codes, (std::vector<std::uint16_t>{0x8341, 0x8343}));
  EXPECT_TRUE(words[0].embedded);  // short
  EXPECT_EQ(words[1].codes, (std::vector<std::uint16_t>{0x8341, 0x8343, 0x8345}));
  EXPECT_EQ(words[2].codes, (std::vector<std::uint16_t>{0x8345, 0x815B, 0x8345, 0x8343, 0x8345}));
  EXPECT_TRUE(words[2].embedded);  // cheap
  EXPECT_FALSE(readKatakanaWords(dir / "missing", 3000, words, &error));
  fs::remove_all(dir);
}

TEST(KatakanaContext, TriesAsTheContextCheckWalksThem) {
  // アイ and アイウ: the forward trie under ア is the one the reader's
  // fixture lays out by hand.
  const ContextDictionaryImage built =
      buildContextDictionary({{{0x8341, 0x8343}, false}, {{0x8341, 0x8343, 0x8345}, true}});
  const ContextDictionaryImage expected = kestrun::testing::smallFixtureSet().context;
  const auto& root = built.index.front();
  ASSERT_EQ(root.code, 0x8341);
  EXPECT_EQ(root.forwardCount, 1);
  const kestrun::TrieNode& i = built.forward[0][root.forwardStart];
  EXPECT_EQ(i.code, static_cast<std::int16_t>(0x8343));
  EXPECT_EQ(i.count, 2);
  const kestrun::TrieNode& end = built.forward[1][i.start];
  const kestrun::TrieNode& u = built.forward[1][i.start + 1];
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(end.count, -1);
  EXPECT_EQ(built.wordList[end.start], 0u);  // アイ
  EXPECT_EQ(u.code, static_cast<std::int16_t>(0x8345));
  EXPECT_EQ(built.forward[2][u.start].code, 0);
  EXPECT_EQ(built.wordList[built.forward[2][u.start].start], 1u);  // アイウ
  EXPECT_EQ(built.words[1].length, expected.words[1].length);
  EXPECT_EQ(built.words[1].flags(), expected.words[1].flags());
  // Backward from ウ: イ, ア, then the end of アイウ.
  const auto& uRoot = built.index.back();
  ASSERT_EQ(uRoot.code, 0x8345);
  const kestrun::TrieNode& bi = built.backward[0][uRoot.backwardStart];
  EXPECT_EQ(bi.code, static_cast<std::int16_t>(0x8343));
  EXPECT_EQ(built.backward[1][bi.start].code, static_cast<std::int16_t>(0x8341));
  // And the reader takes the bytes.
  kestrun::ContextDictionary read;
  EXPECT_EQ(kestrun::parseContextDictionary(kestrun::contextDictionaryBytes(built), read), kRcgOk);
  EXPECT_EQ(read.forwardLevelCount, 3);
}

TEST(KMeans, FindsSeparatedGroupsAndDropsEmptyClusters) {
  std::vector<float> rows;
  for (int g = 0; g < 3; ++g)
    for (int i = 0; i < 5; ++i) rows.insert(rows.end(), {100.0f * g + i, 50.0f * g});
  const Clustering c = kMeans(rows.data(), 15, 2, 3, 20, 7);
  ASSERT_EQ(c.k, 3);
  for (int g = 0; g < 3; ++g)
    for (int i = 1; i < 5; ++i) EXPECT_EQ(c.assignment[g * 5 + i], c.assignment[g * 5]);
  EXPECT_NE(c.assignment[0], c.assignment[5]);
  const std::vector<float> same(8, 1.0f);
  EXPECT_EQ(kMeans(same.data(), 4, 2, 3, 5, 1).k, 1);
}

// Every bar normalises to one and the same feature, whatever its class. A
// class with a real share of its samples there gets that feature itself as
// a template (not a centroid pulled off it by its other samples); a class
// that lands there only with a few renderings that lost its other strokes
// gets no template there to crowd the bars out of the coarse list.
TEST(Templates, FeatureSharedByClassesIsATemplateOnlyWhereAClassHasAShareThere) {
  auto sample = [](std::uint16_t code, std::uint8_t value) {
    TrainingSample s;
    s.code = code;
    s.shapeMask = kShapeWide;
    s.directional.fill(value);
    return s;
  };
  constexpr std::uint16_t kBar = 0x815B, kBox = 0x84A8;
  std::vector<TrainingSample> samples;
  for (int i = 0; i < 4; ++i) samples.push_back(sample(kBar, 100));
  for (int i = 0; i < 8; ++i) {
    samples.push_back(sample(kBar, 100));
    samples.back().directional[i] = 140;
  }
  for (int i = 0; i < 2; ++i) samples.push_back(sample(kBox, 100));
  for (int i = 0; i < 23; ++i) {
    samples.push_back(sample(kBox, 10));
    samples.back().directional[i] = 14;
  }
  const std::uint8_t* bar = samples.front().directional.data();
  bool barOnBars = false;
  int boxTemplates = 0;
  TemplateSettings settings;
  settings.sharedShare = 0.1;
  for (const kestrun::CharTemplate& t : buildTemplates(samples, settings)) {
    const std::int32_t d = featureDistance(bar, t.feature);
    if (t.code == kBar && d == 0) {
      barOnBars = true;
      EXPECT_EQ(t.shapeMask, kShapeWide);
    }
    if (t.code == kBox) {
      ++boxTemplates;
      EXPECT_GT(d, 100000) << "a template of the box-drawing class on the bars' feature";
    }
  }
  EXPECT_TRUE(barOnBars) << "no template of the bar class on its bars";
  EXPECT_GT(boxTemplates, 0);
}

// The samples of validation and held-out faces are kept apart from the
// training samples, and a reading-tests-only load skips the training faces.
TEST(RecogSet, ValidationAndHeldOutFacesAreNeverTrainingSamples) {
  if (!testing::openTestFace("ipa-gothic") || !testing::openTestFace("migmix-1p") ||
      !testing::openTestFace("ume-mincho"))
    GTEST_SKIP() << "fonts are not installed (scripts/install-deps.sh)";
  const fs::path dir = tempFolder("roles");
  RenderOptions o = testing::smallRender(dir, "82A0,82A2,82A4", {"ipa-gothic", "migmix-1p", "ume-mincho"}, 2);
  o.withHeldOut = true;
  RenderSummary rendered;
  std::string error;
  ASSERT_TRUE(runRender(o, rendered, &error)) << error;
  TrainingData data;
  ASSERT_TRUE(loadTrainingData(dir / kSampleStoreName, {}, data, &error)) << error;
  auto fontsOf = [](const std::vector<TrainingSample>& samples) {
    std::set<int> fonts;
    for (const TrainingSample& s : samples) fonts.insert(s.font);
    return fonts;
  };
  EXPECT_EQ(fontsOf(data.train), std::set<int>{0});
  EXPECT_EQ(fontsOf(data.validation), std::set<int>{2});  // the catalogue's order
  EXPECT_EQ(fontsOf(data.heldOut), std::set<int>{1});
  EXPECT_EQ(data.validation.size(), 3u * 3u);  // three reading tests per class (no vertical forms)
  SampleLoadOptions readingTests;
  readingTests.readingTestsOnly = true;
  TrainingData tests;
  ASSERT_TRUE(loadTrainingData(dir / kSampleStoreName, readingTests, tests, &error)) << error;
  EXPECT_TRUE(tests.train.empty());
  EXPECT_EQ(tests.validation.size(), data.validation.size());
  EXPECT_EQ(tests.heldOut.size(), data.heldOut.size());
  fs::remove_all(dir);
}

// A set built from glyphs rendered in two faces opens in the recogniser and
// reads its own clean samples back.
TEST(RecogSet, BuiltSetOpensAndReadsItsSamples) {
  if (!testing::openTestFace("ipa-gothic") || !testing::openTestFace("ipa-mincho"))
    GTEST_SKIP() << "IPA fonts are not installed (scripts/install-deps.sh)";
  const fs::path dir = tempFolder("set");
  const RenderOptions o =
      testing::smallRender(dir / "samples", "815B,82A0-82A4,8341-8345,889F-88A3", {"ipa-gothic", "ipa-mincho"}, 3);
  RenderSummary rendered;
  std::string error;
  ASSERT_TRUE(runRender(o, rendered, &error)) << error;
  TrainingData data;
  ASSERT_TRUE(loadTrainingData(o.outputDir / kSampleStoreName, {}, data, &error)) << error;
  ASSERT_FALSE(data.train.empty());

  const fs::path words = dir / "words";
  fs::create_directories(words);
  writeWordSource(words);
  RecogSettings settings;
  settings.wordSources = words;
  settings.tree.red = 4;
  settings.fine.dimensions = 12;
  EvaluationReport built;
  const fs::path set = dir / "set";
  ASSERT_TRUE(buildRecogSet(data, settings, set, built, &error)) << error;
  wendrill::testing::writeFixtureDictionary(set, wendrill::testing::selectionProjection(), {});

  const kestrun::DictionarySetPaths paths(set.string() + "/");
  EXPECT_EQ(kestrun::openDictionarySet(paths), 1) << getRecogDicMessage();
  (void)closeRecogDic();

  EvaluationReport read;
  ASSERT_TRUE(evaluateRecogSet(set, data, read, &error)) << error;
  ASSERT_EQ(read.sets.size(), 2u);
  const SampleSetFigures& clean = read.sets[0];
  EXPECT_EQ(clean.samples, built.sets[0].samples);
  EXPECT_EQ(clean.reached, clean.samples);
  EXPECT_GE(clean.top7Coarse, clean.samples * 9 / 10);
  EXPECT_EQ(read.figures(), built.figures());  // the files hold what was evaluated in memory
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quvel::dictbuild::recog
