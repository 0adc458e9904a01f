// A Latin word in a rendered Japanese line at 8 to 14 pt, read with the
// generated set of the build ($QUVEL_DATA_DIR) and an English distance map
// fitted here: with the field marked as Japanese with European words (the
// English runs read again) no line has more errors, in all and among the
// Latin letters, than the Japanese reading alone, and every line drawn with
// the face's own spacing holds Ｌｉｎｕｘ (the box reader alone reads its x
// as a Cyrillic х at a good distance). In the tight lines (10 and 13 pt)
// は and L, and x and の, share one box, so that no run holds the word
// alone; how many lines hold Ｌｉｎｕｘ either way is printed. Skipped when
// the training face is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/english_map.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/recog/line_test.h"

namespace quvel::dictbuild::recog {
namespace {

namespace fs = std::filesystem;

bool holdsRun(const LineCodes& read, const LineCodes& run) {
  return std::search(read.begin(), read.end(), run.begin(), run.end()) != read.end();
}

TEST(EnglishLineData, LinuxInAJapaneseLineIsReadAsLatinByTheEnglishRuns) {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(d, nullptr) << "QUVEL_DATA_DIR is not set";
  const std::string keys[] = {"ipa-mincho"};
  const FontDiscovery found = discoverFonts(keys, false);
  if (found.found.empty()) GTEST_SKIP() << "IPA Mincho is not installed";
  std::string error;
  auto face = FontFace::open(found.found.front(), &error);
  ASSERT_NE(face, nullptr) << error;

  const fs::path work = fs::temp_directory_path() / ("english_line_" + std::to_string(getpid()));
  fs::create_directories(work);
  EnglishMapOptions mapOptions;
  mapOptions.outputDir = work;
  mapOptions.words = 30;
  std::string report;
  ASSERT_TRUE(buildEnglishMap(mapOptions, report, &error)) << error;
  ASSERT_EQ(openEnglishRecogDic((work / "brevik10english.lin").c_str(), nullptr, 0, "", ""), 1);

  kestrun::DictionarySetPaths paths(std::string(d) + "/");
  paths.userTemplates = (work / "brevik10lrn.lin").string();
  paths.userIndex = (work / "brevik10lrnspl.lin").string();
  ASSERT_EQ(kestrun::openDictionarySet(paths), 1) << getRecogDicMessage();
  {
    // これは Linux の本です, the word in the face's Latin glyphs, at 8 to
    // 14 pt (every third line tight).
    const LineCodes text = proseCodes("これはLinuxの本です", true);
    const DrawnLines lines(*face, std::vector<LineCodes>(7, text));
    ASSERT_EQ(lines.size(), 7u);
    const LineCodes linux{0x826B, 0x8289, 0x828E, 0x8295, 0x8298};  // Ｌｉｎｕｘ
    int withPasses = 0, without = 0, apart = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_TRUE(holdsRun(lines.truth(i), linux));
      const LineCodes english = lines.driverReading(i, true, true);
      const LineCodes japanese = lines.driverReading(i, true, false);
      withPasses += holdsRun(english, linux);
      // Where no boxes are united the English runs find the word whole.
      if (lines.unitedBoxes(i) == 0) {
        ++apart;
        EXPECT_TRUE(holdsRun(english, linux)) << "line " << i;
      }
      without += holdsRun(japanese, linux);
      LineTally withRuns, alone;
      tallyLine(lines.truth(i), english, withRuns);
      tallyLine(lines.truth(i), japanese, alone);
      EXPECT_LE(withRuns.errorCount(), alone.errorCount()) << "line " << i;
      EXPECT_LE(withRuns.errors[kLatinDigitGroup], alone.errors[kLatinDigitGroup]) << "line " << i;
    }
    EXPECT_EQ(apart, 5);  // 8, 9, 11, 12 and 14 pt
    std::printf("Linux read in %d of 7 lines with the English runs, %d without\n", withPasses, without);
  }
  (void)closeRecogDic();
  closeEnglishRecogDic();
  fs::remove_all(work);
}

}  // namespace
}  // namespace quvel::dictbuild::recog
