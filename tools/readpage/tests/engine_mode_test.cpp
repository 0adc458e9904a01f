// The engine mode a data folder names, and the mode a folder without a
// readable choice is read in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "records/engine_mode_file.h"
#include "tools/readpage/page_reader.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;

class EngineModeOf : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("readpage-mode-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& text) { std::ofstream(dir_ / kEngineModeFileName, std::ios::binary) << text; }
  fs::path dir_;
};

TEST_F(EngineModeOf, TheFolderChoiceIsTaken) {
  for (int mode : {1, 2, 3}) {
    write(engineModeFileText(mode));
    EXPECT_EQ(engineModeOf(dir_), mode);
  }
}

TEST_F(EngineModeOf, AFolderWithoutAChoiceIsReadInTheDefaultMode) {
  EXPECT_EQ(engineModeOf(dir_), kDefaultEngineMode);  // no file
  write("engine-mode=7\n");
  EXPECT_EQ(engineModeOf(dir_), kDefaultEngineMode);
  fs::remove(dir_ / kEngineModeFileName);
  fs::create_directory(dir_ / kEngineModeFileName);  // unreadable as a file
  EXPECT_EQ(engineModeOf(dir_), kDefaultEngineMode);
}

}  // namespace
}  // namespace quvel::readpage
