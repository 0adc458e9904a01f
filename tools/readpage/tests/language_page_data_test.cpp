// European pages read by the readpage program in their language, with the
// generated data: French and German prose through the multi-language
// engine, as UTF-8; and a language whose Tesseract data is missing, named
// by its package on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dunmarl/fixtures/latin_page.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/readpage/tests/program_run.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;

// Draws pages with Liberation Serif, saves them as 300 dpi PNG files in a scratch folder and runs
// the readpage program on them, judging its exit status, standard error and output. One test holds
// the text read to a character error rate; the other points TESSDATA_PREFIX at a folder without
// French data and expects the package to be named. Both need QUVEL_DATA_DIR and skip where the
// font is missing. The scratch folder goes away with its Folder object, also when an assertion
// leaves the test early.
struct Folder {
  fs::path path = fs::path(testing::TempDir()) / ("readpage-language-" + std::to_string(::getpid()));
  // The process id in the path keeps parallel runs apart; remains of a killed run that had the
  // same id are cleared first.
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
};

TEST(ReadpageLanguage, FrenchAndGermanPagesComeOutAsUtf8) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  auto face = latinpage::openLiberationSerif();
  if (!face) GTEST_SKIP() << "Liberation Serif is not installed (fonts-liberation2)";
  Folder dir;
  for (const latinpage::Prose& prose : latinpage::kProse) {
    latinpage::Page page;
    latinpage::renderPage(*face, *prose.lines, page);
    const fs::path png = dir.path / (std::string(prose.name) + ".png");
    std::string error;
    ASSERT_TRUE(dictbuild::saveBitPng(page.bits, 300, png, &error)) << error;
    const ProgramRun run = runProgram({"--data", data, "--language", prose.name, png.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const double cer = latinpage::characterErrorRate(latinpage::joinedLines(*prose.lines), run.out);
    EXPECT_LT(cer, 0.03) << prose.name << "\n" << run.out;
  }
}

TEST(ReadpageLanguage, AMissingLanguagePackageIsNamed) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  auto face = latinpage::openLiberationSerif();
  if (!face) GTEST_SKIP() << "Liberation Serif is not installed (fonts-liberation2)";
  Folder dir;
  // Tesseract's data without French.
  const fs::path tessdata = dir.path / "tessdata";
  fs::create_directories(tessdata);
  // The link is created even where its target does not exist, so this line does not prove that
  // English data is installed.
  fs::create_symlink("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata", tessdata / "eng.traineddata");
  latinpage::Page page;
  latinpage::renderPage(*face, {latinpage::kFrench[0]}, page);
  const fs::path png = dir.path / "page.png";
  std::string error;
  ASSERT_TRUE(dictbuild::saveBitPng(page.bits, 300, png, &error)) << error;
  const char* saved = std::getenv("TESSDATA_PREFIX");
  // Copied before setenv, because changing the variable may invalidate the pointer getenv
  // returned.
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("TESSDATA_PREFIX", tessdata.c_str(), 1);
  const ProgramRun run = runProgram({"--data", data, "--language", "fra", png.string()});
  if (saved != nullptr) {
    setenv("TESSDATA_PREFIX", savedValue.c_str(), 1);
  } else {
    unsetenv("TESSDATA_PREFIX");
  }
  // The missing package is reported on standard error while the run still counts as a success.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("tesseract-ocr-fra"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("matin"), std::string::npos);
}

}  // namespace
}  // namespace quvel::readpage
