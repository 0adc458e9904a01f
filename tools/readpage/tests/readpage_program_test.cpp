// The readpage program as a user runs it: its help, its options, a missing
// data folder and files that are no pages, without recognition data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "SysCharSpec.csp").put('\n');
  const std::string missing = (dir / "missing").string(), data = (dir / "data").string();
  // The recognition data, and the second set for faxes that lost their
  // horizontal strokes.
  const std::vector<std::vector<std::string>> runs = {{"--data", missing}, {"--data", data, "--fax-data", missing}};
  for (std::vector<std::string> args : runs) {
    args.insert(args.end(), {"--out", (dir / "out").string(), "page.png"});
    const ProgramRun r = runProgram(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing + " does not exist"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
}

// The data folder's fax-look, heavy-fax and swollen-print sets are looked
// at unless a fax folder is named or they are switched off; an unfinished
// one is named and the run goes on with the main set.
TEST(ReadpageProgram, TheFaxLookSetsAreFoundOrNamedOrSwitchedOff) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("readpage-fax-set-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "SysCharSpec.csp").put('\n');
  for (const char* set : {"fax", "faxheavy", "heavy"}) {
    fs::create_directories(dir / "data" / set);
    fs::create_symlink("../SysCharSpec.csp", dir / "data" / set / "SysCharSpec.csp");  // no stamp: unfinished
  }
  const std::string data = (dir / "data").string(), page = (dir / "missing.png").string();
  struct Case {
    std::vector<std::string> args;
    bool faxWarned, heavyWarned, swollenWarned;
  };
  const Case cases[] = {
      {{"--data", data, page}, true, true, true},
      {{"--data", data, "--no-fax-data", page}, false, true, true},
      {{"--no-fax-data", "--data", data, page}, false, true, true},
      {{"--data", data, "--fax-data", data + "/fax", page}, false, true, true},
      {{"--data", data, "--no-heavy-fax-data", page}, true, false, true},
      {{"--no-heavy-fax-data", "--no-fax-data", "--data", data, page}, false, false, true},
      {{"--data", data, "--no-heavy-data", page}, true, true, false},
  };
  for (const Case& c : cases) {
    const ProgramRun r = runProgram(c.args);
    EXPECT_EQ(r.status, 1) << r.err;  // the page is missing; the options are good
    EXPECT_NE(r.err.find(page + ": does not exist"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(data + "/fax is unfinished") != std::string::npos, c.faxWarned) << r.err;
    EXPECT_EQ(r.err.find(data + "/faxheavy is unfinished") != std::string::npos, c.heavyWarned) << r.err;
    EXPECT_EQ(r.err.find(data + "/heavy is unfinished") != std::string::npos, c.swollenWarned) << r.err;
  }
  const std::string help = runProgram({"--help"}).out;
  EXPECT_NE(help.find("--no-fax-data"), std::string::npos);
  EXPECT_NE(help.find("--no-heavy-fax-data"), std::string::npos);
  EXPECT_NE(help.find("--no-heavy-data"), std::string::npos);
  fs::remove_all(dir);
}

// Files that cannot be pages are named with the reason before any page is
// read; a data folder that is a file says so.
TEST(ReadpageProgram, FilesThatAreNoPagesAreNamedWithTheReason) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("readpage-no-page-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "folder.png");
  std::ofstream(dir / "data" / "SysCharSpec.csp").put('\0');  // passes the folder check only
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  std::ofstream(dir / "locked.png") << "\x89PNG";
  fs::permissions(dir / "locked.png", fs::perms::none);
  // Root opens every file: there is no permission to be denied.
  const bool root = ::geteuid() == 0;

  const ProgramRun r = runProgram({"--data", (dir / "data").string(), (dir / "folder.png").string(),
                                   (dir / "pipe.png").string(), (dir / "missing.png").string(),
                                   (dir / "locked.png").string()});
  EXPECT_EQ(r.status, 1);
  const std::pair<const char*, const char*> said[] = {
      {"folder.png", ": is a folder, not an image file"},
      {"pipe.png", ": is a FIFO (named pipe), not a regular file"},
      {"missing.png", ": does not exist"},
      {"locked.png", root ? ": " : ": cannot be opened: permission denied"},
  };
  for (const auto& [name, reason] : said) {
    EXPECT_NE(r.err.find((dir / name).string() + reason), std::string::npos) << r.err;
  }

  const ProgramRun file = runProgram({"--data", (dir / "locked.png").string(), (dir / "folder.png").string()});
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.err.find((dir / "locked.png").string() + " is not a folder"), std::string::npos) << file.err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quvel::readpage
