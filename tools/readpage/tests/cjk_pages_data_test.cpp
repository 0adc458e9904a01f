// Pages of simplified Chinese, traditional Chinese and Hangul read by the
// readpage program with the matching --language, and a mode whose language
// packs are missing, with the generated data (label "data"). The error
// rates printed here (pagescore's measure) are the figures of
// languages.txt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/chinese/fixtures/cjk_page.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/readpage/page_score.h"
#include "tools/readpage/tests/program_run.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;

constexpr double kMaxErrorRate = 0.03;

// The lines of a script as UTF-8 text.
std::string truthText(const cjkpage::Script& script) {
  std::string out;
  for (const std::u32string& line : script.lines) out += cjkpage::utf8Of(line) + "\n";
  return out;
}

class CjkPages : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::getenv("QUVEL_DATA_DIR") != nullptr ? std::getenv("QUVEL_DATA_DIR") : "";
    ASSERT_FALSE(data_.empty());
    dir_ = fs::path(::testing::TempDir()) / ("readpage-lang-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Draws the page of a script (horizontal lines, a short page) as a PNG.
  fs::path drawPage(const cjkpage::Script& script) {
    std::unique_ptr<dictbuild::FontFace> face = cjkpage::openFace(script);
    EXPECT_NE(face, nullptr) << script.face << " is not installed (fonts-noto-cjk)";
    if (face == nullptr) return {};
    const cjkpage::Page page = cjkpage::renderPage(*face, script.lines, false, 2480, 1500);
    const fs::path png = dir_ / (std::string(script.language) + ".png");
    std::string error;
    EXPECT_TRUE(dictbuild::saveBitPng(page.rendered.bits, cjkpage::kDpi, png, &error)) << error;
    return png;
  }

  std::string data_;
  fs::path dir_;
};

TEST_F(CjkPages, EachLanguageModeReadsItsPage) {
  for (const cjkpage::Script& script : cjkpage::scripts()) {
    SCOPED_TRACE(script.language);
    const fs::path png = drawPage(script);
    ASSERT_FALSE(png.empty());
    const ProgramRun run = runProgram({"--data", data_, "--language", script.language, png.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const PageScore score = scorePage(truthText(script), run.out);
    const double rate = static_cast<double>(score.errors) / static_cast<double>(score.truthChars);
    std::printf("readpage --language %s, %s, clean 300 dpi: character error rate %.2f %%\n%s", script.language, script.face,
                rate * 100, run.out.c_str());
    EXPECT_LT(rate, kMaxErrorRate);
  }
}

TEST_F(CjkPages, AModeWithoutItsPacksNamesThemAndReadsNothing) {
  const fs::path png = drawPage(cjkpage::scripts()[2]);
  const fs::path empty = dir_ / "tessdata";
  fs::create_directories(empty);
  setenv("TESSDATA_PREFIX", empty.c_str(), 1);
  const ProgramRun run = runProgram({"--data", data_, "--language", "kor", png.string()});
  unsetenv("TESSDATA_PREFIX");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tesseract-ocr-kor"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST_F(CjkPages, WithoutTheReadersLibraryTheEngineStartsAndRefusesTheModes) {
  // The build's libraries without the readers' one, found first.
  const fs::path libs = fs::path(READPAGE_PROGRAM).parent_path().parent_path() / "lib";
  const fs::path copy = dir_ / "lib";
  fs::create_directories(copy);
  for (const fs::directory_entry& e : fs::directory_iterator(libs))
    if (e.path().extension() == ".so" && e.path().filename() != "libquvel_chinese.so")
      fs::copy_file(e.path(), copy / e.path().filename());
  const fs::path png = drawPage(cjkpage::scripts()[0]);
  const char* saved = std::getenv("LD_LIBRARY_PATH");
  const std::string savedPath = saved != nullptr ? saved : "";
  setenv("LD_LIBRARY_PATH", copy.c_str(), 1);
  const ProgramRun chinese = runProgram({"--data", data_, "--language", "chi_sim", png.string()});
  const ProgramRun japanese = runProgram({"--data", data_, png.string()});
  if (saved != nullptr) {
    setenv("LD_LIBRARY_PATH", savedPath.c_str(), 1);
  } else {
    unsetenv("LD_LIBRARY_PATH");
  }
  EXPECT_EQ(chinese.status, 1);
  EXPECT_NE(chinese.err.find("libquvel_chinese.so"), std::string::npos) << chinese.err;
  EXPECT_NE(chinese.err.find("libtesseract5"), std::string::npos) << chinese.err;
  // The Japanese recogniser still reads (the page is Chinese: only that it ran).
  EXPECT_EQ(japanese.status, 0) << japanese.err;
}

}  // namespace
}  // namespace quvel::readpage
