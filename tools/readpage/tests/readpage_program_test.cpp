// The readpage program as a user runs it: its help, its options and a
// missing data folder, without recognition data.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/readpage/tests/program_run.h"

namespace quvel::readpage {
namespace {

TEST(ReadpageProgram, HelpAndBadOptions) {
  const ProgramRun help = runProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: readpage"), std::string::npos);
  EXPECT_NE(help.out.find("chi_sim"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "no image given"},
      {{"--jobs", "0", "a.png"}, "--jobs takes a number"},
      {{"--jobs", "many", "a.png"}, "--jobs takes a number"},
      {{"--colour", "a.png"}, "unknown option --colour"},
      {{"a.png", "--out"}, "--out needs a value"},
      {{"--language", "klingon", "a.png"}, "--language does not know \"klingon\""},
  };
  for (const Case& c : cases) {
    const ProgramRun r = runProgram(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(ReadpageProgram, AMissingDataFolderIsNamedAndNothingIsRead) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("readpage-no-data-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const ProgramRun r = runProgram({"--data", (dir / "missing").string(), "--out", (dir / "out").string(), "page.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((dir / "missing").string() + " does not exist"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

}  // namespace
}  // namespace quvel::readpage
