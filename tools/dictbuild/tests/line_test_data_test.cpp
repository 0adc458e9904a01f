// The line test of `dictbuild evaluate --lines` with the generated set of
// the build ($QUVEL_DATA_DIR): prose of the Japanese manual pages in the
// held-out face (Ume Mincho) and a training face (IPA Mincho), read by the
// box reader, by the line driver without and with the context passes, and
// with the text corrector after them. The held-out face's errors must stay
// at or under the floor measured when the passes were built
// (tools/dictbuild/recog/line_accuracy.txt); the floor only comes down. The
// corrector must leave fewer errors than it was given. Its share depends on
// what the passes before it leave: since the passes mend the small kana,
// sign twins and bars themselves, it finds less to mend (it once left about
// half with the full set and 69 % with the reduced set of scripts/test.sh).
// Skipped without the manual pages or the faces.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tools/dictbuild/recog/line_test.h"

namespace quvel::dictbuild::recog {
namespace {

namespace fs = std::filesystem;

// Errors of the held-out face's 200 lines after all passes.
constexpr int kHeldOutFloor = 275;

TEST(LineTestData, HeldOutFaceStaysAtItsFloor) {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(d, nullptr) << "QUVEL_DATA_DIR is not set";
  LineTestOptions options;
  options.set = d;
  if (manualProseLines(options.manuals, 1, options.length).empty())
    GTEST_SKIP() << "no Japanese manual pages in " << options.manuals << " (manpages-ja)";
  std::vector<LineTestFigures> figures;
  std::string error;
  ASSERT_TRUE(runLineTest(options, figures, &error)) << error;
  if (figures.empty() || figures.front().face != "ume-mincho") GTEST_SKIP() << "Ume Mincho is not installed";
  std::fputs(lineTestText(figures).c_str(), stdout);
  const LineTestFigures& held = figures.front();
  EXPECT_GT(held.lines, 150);
  EXPECT_GT(held.unitedBoxes, 0) << "no tight line made neighbours touch";
  const LineTally& boxes = held.readings[kBoxReader];
  const LineTally& chosen = held.readings[kWithoutContext];
  const LineTally& all = held.readings[kAllPasses];
  EXPECT_LE(all.errorCount(), kHeldOutFloor);
  EXPECT_LE(all.errorCount(), chosen.errorCount());
  EXPECT_LT(chosen.errorCount(), boxes.errorCount());
  for (const int g : {kSmallKanaGroup, kLatinDigitGroup, kSymbolGroup})
    EXPECT_LE(all.errors[g], boxes.errors[g]) << lineGroupName(g);
  // The look-alike groups the passes on the chosen lists are for.
  for (const int g : {kKatakanaGroup, kSymbolGroup}) EXPECT_LT(all.errors[g], chosen.errors[g]) << lineGroupName(g);
  // The text corrector (the set's Kanji_ngram and THREAD.DIC) over the
  // chosen lists after all passes.
  const LineTally& corrected = held.readings[kCorrected];
  ASSERT_GT(corrected.charCount(), 0) << "the set has no text corrector";
  EXPECT_LT(corrected.errorCount(), all.errorCount());
}

}  // namespace
}  // namespace quvel::dictbuild::recog
