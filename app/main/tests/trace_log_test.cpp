// The program's trace log: named in the user data folder with its header,
// never opened, so a start and an exit leave no trace file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main/tests/app_fixture.h"

namespace quvel::app::test {
namespace {

namespace fs = std::filesystem;

class TraceLog : public AppTest {};

TEST_F(TraceLog, AStartAndAnExitWriteNoTraceFile) {
  ASSERT_TRUE(app().InitInstance());
  const std::string file = app().Trace().FileName();
  EXPECT_TRUE(file.ends_with("/Quorvel PRO User Data/_AppData_/15.0/TraceLog.txt")) << file;
  EXPECT_EQ(app().Trace().Header(), "<<< Quorvel PRO Trace Log. >>>");
  EXPECT_FALSE(app().Trace().isOpen());
  EXPECT_EQ(app().ExitInstance(), 0);
  app_.reset();
  EXPECT_FALSE(fs::exists(file));
  for (const auto& entry : fs::recursive_directory_iterator(home_.root())) {
    EXPECT_NE(entry.path().filename(), "TraceLog.txt") << entry.path();
  }
}

}  // namespace
}  // namespace quvel::app::test
