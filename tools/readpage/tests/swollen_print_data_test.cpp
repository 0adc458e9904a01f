// End to end: a page of heavy print whose measures leave the swollen-print
// set in doubt is read by the readpage program with both the data folder's
// templates and the swollen-print set, and comes out as one of the two
// readings, the same in one process as in two.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/tests/test_fonts.h"
#include "tools/dictbuild/text_render.h"
#include "tools/readpage/fax_data.h"
#include "tools/readpage/light_print.h"
#include "tools/readpage/odd_characters.h"
#include "tools/readpage/page_image.h"
#include "tools/readpage/swollen_print.h"
#include "tools/readpage/tests/program_run.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

const char* const kProse =
    "駅前の通りには古い書店と八百屋が並び、朝早くから買い物客でにぎわっている。店の前では季節の野菜が"
    "籠に盛られ、店主が通りがかる人に声をかける。\n"
    "午後になると雨が降り出し、人々は傘を差して足早に家へ帰っていった。夕方には雨も上がり、西の空が"
    "赤く染まって、明日は晴れるだろうと皆が話し合った。";

TEST(SwollenPrintData, APageInDoubtComesOutAsOneOfItsTwoReadings) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  REQUIRE_FACE(face, "ipaex-gothic");
  const fs::path dir = fs::path(::testing::TempDir()) / ("readpage-doubt-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  // Print a weight or two heavier than the face, scanned dark.
  PageSpec pageSetup;
  pageSetup.heightInch = 4.0;
  Degradation heavy;
  heavy.blurTenths = 10;
  heavy.threshold = 90;
  heavy.emboldenX = heavy.emboldenY = 30;
  heavy.seed = 7;
  const RenderedText page = renderPage(*face, codesFromUtf8(kProse), pageSetup, heavy, false);
  std::string error;
  ASSERT_TRUE(saveBitPng(page.bits, pageSetup.dpi, dir / "page.png", &error)) << error;
  fs::copy_file(dir / "page.png", dir / "again.png");

  PagePicture picture;
  ASSERT_FALSE(loadPage((dir / "page.png").string(), 1, 300, picture));
  const StrokeMeasure strokes = measureStrokes(picture.record());
  const HeavySetChoice choice = chooseHeavySet(picture.record(), strokes);
  ASSERT_TRUE(choice.unsure) << "the page measures " << swollenStrokeWidth(picture.record());

  const auto read = [&](const std::string& out, std::vector<std::string> options) {
    options.insert(options.end(), {"--out", (dir / out).string(), (dir / "page.png").string()});
    if (out == "two") options.push_back((dir / "again.png").string());
    const ProgramRun run = runProgram(options);
    EXPECT_EQ(run.status, 0) << out << ": " << run.err;
  };
  read("one", {"--data", data});
  read("two", {"--data", data, "--jobs", "2"});
  read("plain", {"--data", data, "--no-heavy-data"});
  read("heavy", {"--data", (fs::path(data) / kHeavyDataSubfolder).string()});
  const std::string one = fileText(dir / "one" / "page.txt");
  const std::string plain = fileText(dir / "plain" / "page.txt");
  const std::string swollen = fileText(dir / "heavy" / "page.txt");
  ASSERT_GT(plain.size(), 100u);
  ASSERT_GT(swollen.size(), 100u);
  EXPECT_NE(plain, swollen) << "the two sets read the page alike: it shows no choice";
  EXPECT_TRUE(one == plain || one == swollen) << one;
  EXPECT_EQ(fileText(dir / "two" / "page.txt"), one);
  EXPECT_EQ(fileText(dir / "two" / "again.txt"), one);
  // The reading kept is not the more doubtful by far.
  const std::string& other = one == plain ? swollen : plain;
  EXPECT_LE(oddCharacterShare(one), 1.25 * oddCharacterShare(other));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quvel::readpage
