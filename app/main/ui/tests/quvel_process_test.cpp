// The program quvel started as a user starts it, offscreen, in a private
// home: its start-up finishes, SIGTERM ends it normally with its profile
// written and nothing temporary or locked left; a page image named on its
// command line becomes a page, a file of three pages three; without a data
// set it says so, ends with a failure and writes nothing.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main/fixtures/program_run.h"
#include "app/main/fixtures/rendered_form.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using fixtures::fileText;
using fixtures::ProgramRun;

fs::path dataFolder() {
  const char* folder = std::getenv("QUVEL_DATA_DIR");
  return folder != nullptr ? fs::path(folder) : fs::path();
}

void expectNoSanitizerReport(const std::string& errors) {
  for (const char* mark : {"Sanitizer", "runtime error:"}) EXPECT_EQ(errors.find(mark), std::string::npos) << errors;
}

TEST(QuvelProgram, StartsAndEndsNormallyOnSigterm) {
  ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
  ProgramRun run(QUVEL_PROGRAM, dataFolder());
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.waitFor(run.trace(), "Startup finished.", 300)) << fileText(run.errors());
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string trace = fileText(run.trace());
  EXPECT_NE(trace.find("Trace stop."), std::string::npos);
  // The engine starts through the recognition driver, step by step.
  std::size_t at = trace.find("-MainFrame InitEngine start.");
  for (const char* line : {"--InitRecog SetCharspec start.", "--InitRecog initLayoutParam start.",
                           "--InitRecog SetUserPattern start."}) {
    const std::size_t next = trace.find(line);
    ASSERT_NE(next, std::string::npos) << line;
    EXPECT_GT(next, at) << line;
    at = next;
  }

  const fs::path profile = run.home() / ".config/Varnholt/Quorvel PRO/profile.ini";
  EXPECT_NE(fileText(profile).find("[Settings]"), std::string::npos);
  for (const fs::path& file : run.homeFiles()) {
    const std::string name = file.filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << file;
    EXPECT_NE(name.front(), '$') << file;
    if (file.extension() != ".lock") continue;
    // A lock file may stay (the profile's is kept beside it), never held.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file;
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << file;
    ::close(fd);
  }
  expectNoSanitizerReport(fileText(run.errors()));
}

// The readers of other languages (on Tesseract), the PDF encryption (on
// qpdf), the imaging control (on GraphicsMagick) and the event sounds (on
// libcanberra) are loaded at their first use: a start maps none of them.
TEST(QuvelProgram, TheStartMapsNeitherTesseractNorQpdfNorGraphicsMagick) {
  ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
  ProgramRun run(QUVEL_PROGRAM, dataFolder());
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.waitFor(run.trace(), "Startup finished.", 300)) << fileText(run.errors());
  const std::string maps = fileText(fs::path("/proc") / std::to_string(run.pid()) / "maps");
  ASSERT_NE(maps.find("libkestrun"), std::string::npos) << "the recogniser is mapped";
  for (const char* library : {"libtesseract", "libquvel_chinese", "libdunmarl", "libquvel_tessenglish", "libqpdf",
                              "libquvel_pdfencrypt", "libGraphicsMagick", "libimagectl", "libcanberra",
                              "libquvel_sound"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library;
  run.terminate(120);
}

TEST(QuvelProgram, LoadsTheUserPatternFileAtItsStart) {
  ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
  ProgramRun run(QUVEL_PROGRAM, dataFolder());
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.waitFor(run.trace(), "Startup finished.", 300)) << fileText(run.errors());
  // No file yet: the engine's start made the profile's default one, empty.
  const auto files = run.homeFiles();
  const auto made = std::find_if(files.begin(), files.end(),
                                 [](const fs::path& file) { return file.filename() == "USRPAT150.UPT"; });
  ASSERT_NE(made, files.end());
  EXPECT_GT(fs::file_size(*made), 0u);
  // The learning work files lie in the engine's user folder while it runs.
  EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                          [](const fs::path& file) { return file.filename() == "brevik10lrnInfo.lin"; }));
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectNoSanitizerReport(fileText(run.errors()));
}

// A page the data builder renders, in `folder`.
fs::path renderedPage(const fs::path& folder) {
  const fs::path text = folder / "page.txt";
  std::ofstream(text) << "日本語の文字認識のための試験ページです。\n";
  const std::string command = std::string(QUVEL_DICTBUILD) + " page --font ipa-mincho --text '" + text.string() +
                              "' --out '" + (folder / "page").string() + "' --dpi 200 >/dev/null";
  return std::system(command.c_str()) == 0 ? folder / "page.png" : fs::path();
}

TEST(QuvelProgram, OpensThePageImageOnItsCommandLine) {
  ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
  ProgramRun run(QUVEL_PROGRAM, dataFolder());
  const fs::path page = renderedPage(run.home().parent_path());
  ASSERT_FALSE(page.empty());
  ASSERT_TRUE(run.start({page.string()}));
  ASSERT_TRUE(run.waitFor(run.trace(), "Startup finished.", 300)) << fileText(run.errors());
  // The page's work image in the working folder.
  bool workImage = false;
  for (const fs::path& file : run.homeFiles()) workImage = workImage || file.extension() == ".tif";
  EXPECT_TRUE(workImage);
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const profile::ProfileStore stored(run.home() / ".config/Varnholt/Quorvel PRO/profile.ini");
  EXPECT_EQ(stored.getInt("MainBarPos-Summary", "Version", 0), 2);
  for (const fs::path& file : run.homeFiles()) {
    const std::string name = file.filename().string();
    EXPECT_FALSE(name.starts_with("Quv") && file.extension() == ".TMP") << file;
  }
  expectNoSanitizerReport(fileText(run.errors()));
}

// Every page of the form becomes a page with its work image, named by the
// file's title and the page's number.
TEST(QuvelProgram, OpensEveryPageOfAFileOnItsCommandLine) {
  ASSERT_TRUE(fs::exists(dataFolder() / "dict.version")) << "no data set in " << dataFolder();
  ProgramRun run(QUVEL_PROGRAM, dataFolder());
  std::vector<std::pair<int, int>> sizes;
  const fs::path form = fixtures::renderedForm(QUVEL_DICTBUILD, run.home().parent_path() / "in", sizes);
  ASSERT_FALSE(form.empty());
  ASSERT_TRUE(run.start({form.string()}));
  ASSERT_TRUE(run.waitFor(run.trace(), "Startup finished.", 300)) << fileText(run.errors());
  std::vector<std::string> pages;
  for (const fs::path& file : run.homeFiles()) {
    if (file.extension() == ".tif") pages.push_back(file.filename().string());
  }
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<std::string>{"formpage1.tif", "formpage2.tif", "formpage3.tif"}));
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectNoSanitizerReport(fileText(run.errors()));
}

TEST(QuvelProgram, AnEmptyDataFolderIsNamedAndNothingIsWritten) {
  ProgramRun run(QUVEL_PROGRAM, {});
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.waitFor(run.errors(), "認識パターン辞書が見つかりません", 300)) << fileText(run.errors());
  EXPECT_NE(fileText(run.errors()).find(run.data().string()), std::string::npos);
  // The message waits for its OK; a session's end closes it.
  const int status = run.terminate(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_TRUE(run.homeFiles().empty());
  expectNoSanitizerReport(fileText(run.errors()));
}

}  // namespace
}  // namespace quvel::app
