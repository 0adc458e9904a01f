// Reads rendered glyphs with the generated dictionary set of the build
// ($QUVEL_DATA_DIR, set to <build>/share/quvel by CTest). Built only where
// the data step runs (QUVEL_DATA_TESTS=ON, scripts/test.sh): a set that is
// missing or does not open fails the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/recog/recog_set.h"
#include "tools/dictbuild/recog/recognizer_evaluation.h"
#include "tools/dictbuild/render_step.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild::recog {
namespace {

namespace fs = std::filesystem;

fs::path dataFolder() {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  return d ? fs::path(d) : fs::path();
}

TEST(GeneratedSet, OpensAndReadsRenderedGlyphs) {
  const fs::path data = dataFolder();
  ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
  for (const char* name : {"dict.version", "brevik10blue.lin", "brevik10gold_ce.lin", "ceNSB.dic", "ceCharTbl.dat"})
    ASSERT_TRUE(fs::exists(data / name)) << (data / name) << " is missing (scripts/build-data.sh)";
  ASSERT_TRUE(testing::openTestFace("ipa-gothic")) << "IPA Gothic is not installed (scripts/install-deps.sh)";

  // The whole engine start: the recogniser's files and the classifier
  // library's, made by their own builder steps.
  {
    const kestrun::DictionarySetPaths paths(data.string() + "/");
    ASSERT_EQ(kestrun::openDictionarySet(paths), 1) << getRecogDicMessage();
    (void)closeRecogDic();
  }

  // 漢 字 認 識 日 本 語 文 書 あ カ ー: clean glyphs of a training face.
  const fs::path dir = fs::temp_directory_path() / ("dictbuild_generated_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const RenderOptions o = testing::smallRender(dir, "8ABF,8E9A,9446,8EAF,93FA,967B,8CEA,95B6,8F91,82A0,834A,815B", {"ipa-gothic"}, 1);
  RenderSummary rendered;
  std::string error;
  ASSERT_TRUE(runRender(o, rendered, &error)) << error;
  TrainingData samples;
  ASSERT_TRUE(loadTrainingData(dir / kSampleStoreName, {}, samples, &error)) << error;
  EvaluationReport report;
  ASSERT_TRUE(evaluateRecogSet(data, samples, report, &error)) << error;
  const SampleSetFigures& clean = report.sets.at(0);
  ASSERT_GE(clean.samples, 12u);
  // Floors that only rise. The misses today are look-alikes that the
  // recogniser tells apart by size and its look-alike table (あ/ぁ, カ/力,
  // ー/ニ), which the builder's search model leaves out.
  EXPECT_GE(clean.top7Coarse, 11u) << report.text();
  EXPECT_GE(std::max(clean.top1Coarse, clean.top1Fine), 10u) << report.text();

  // The same glyphs through recognizeChar. Floors that only rise; the
  // misses are the same look-alikes (日 read as 曰 too).
  std::vector<RecognizerFigures> real;
  ASSERT_TRUE(evaluateWithRecognizer(data, dir / kSampleStoreName, 255, real, &error)) << error;
  ASSERT_EQ(real.size(), 3u);  // engine modes 1, 2 and 3, clean samples only
  for (const RecognizerFigures& f : real) {
    EXPECT_EQ(f.samples, clean.samples);
    EXPECT_GE(f.top7, 12u) << recognizerReportText(real);
    EXPECT_GE(f.top1, 10u) << recognizerReportText(real);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quvel::dictbuild::recog
